#include "window/WindowManager.h"

namespace brimbel {

// Windows keeps a window of fixed size at that size itself: it neither maximizes it nor lets its
// frame be dragged, so there is nothing to take back.
void AskWindowManagerForNormalState(const QWidget&) {}

}  // namespace brimbel

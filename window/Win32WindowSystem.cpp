#include "window/WindowSystem.h"

namespace brimbel {

// Windows has one window system; the manifest built into the program declares it aware of each
// monitor's DPI, as Qt expects.
void ChooseWindowSystem() {}

}  // namespace brimbel

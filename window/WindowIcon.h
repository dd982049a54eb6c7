#pragma once

#include <QIcon>

namespace brimbel {

// The window's icon in every size compiled into the program, so the window has its icon
// wherever the program runs from.
QIcon WindowIcon();

}  // namespace brimbel

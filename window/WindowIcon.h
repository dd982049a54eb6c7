#pragma once

#include <QIcon>

namespace brimbel {

// The program's icon in every size it is drawn in, from the pictures compiled into the program,
// so the window has its icon wherever the program runs from.
QIcon WindowIcon();

}  // namespace brimbel

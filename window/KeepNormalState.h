#pragma once

#include <QWidget>

namespace brimbel {

// Keeps a fixed-size window out of the maximized and full-screen states. A window manager that
// puts it there anyway, as weston's does with an X11 window whatever its size hints say, stretches
// it over the screen around its fixed contents; the window asks at once to be put back.
void KeepNormalState(QWidget& window);

}  // namespace brimbel

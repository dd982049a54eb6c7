#pragma once

#include <QWidget>

namespace brimbel {

// Keeps a fixed-size window at its size and out of the maximized and full-screen states, which a
// window manager may impose whatever the window's size hints say: weston's maximizes an X11
// window on request, and its title bar, keys and frame drags resize it directly, without a word
// of a state. The window asks at once to be put back; while a frame is being dragged, once the
// drag stops. A window manager that undoes the request at once every time is let be after a few
// tries, until it resizes the window again of its own accord.
void KeepFixedSize(QWidget& window);

}  // namespace brimbel

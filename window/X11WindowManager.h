#pragma once

#include <QWidget>

namespace brimbel {

// Asks the X11 window manager to take the window out of the maximized and full-screen states,
// whatever Qt believes them to be: weston's maximizes an X11 window from a double-click on its
// title bar without a word in _NET_WM_STATE, and will not let it be moved until asked back.
// Asking for a state the window is not in changes nothing. Does nothing on other window systems.
void AskX11WindowManagerForNormalState(const QWidget& window);

}  // namespace brimbel

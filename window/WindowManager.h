#pragma once

#include <QWidget>

namespace brimbel {

// Asks the desktop's window manager to take the window out of the maximized and full-screen
// states, whatever Qt believes them to be: weston's maximizes an X11 window from a double-click on
// its title bar without a word in _NET_WM_STATE, and will not let it be moved until asked back.
// Asking for a state the window is not in changes nothing. One implementation per window system:
// X11WindowManager.cpp on Linux, which does nothing when Qt runs on Wayland or offscreen, and
// Win32WindowManager.cpp on Windows.
void AskWindowManagerForNormalState(const QWidget& window);

}  // namespace brimbel

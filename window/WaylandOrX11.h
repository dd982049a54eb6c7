#pragma once

#include <functional>
#include <string>

namespace brimbel {

// What the program knows of the session it starts in, from its environment.
struct Session {
  std::string chosenPlatform;  // QT_QPA_PLATFORM: the user's own choice, when set
  bool wayland = false;        // a Wayland compositor runs the desktop
  bool x11 = false;            // an X server is there too (on Wayland, the desktop's XWayland)
  bool waylandSocketHandedOver = false;  // WAYLAND_SOCKET: a connection only Qt may take
};

Session SessionFromEnvironment();

// The Qt platform the window runs on, or "" for Qt's own choice. On a Wayland desktop whose
// compositor does not decorate windows itself (GNOME's mutter, weston), Qt 6.4 draws the title
// bar itself and offers maximize and minimize on a fixed window; maximizing ends the program
// under weston. There the window goes through XWayland, where the desktop's window manager
// decorates it like any X11 window and honours its fixed size. Where the compositor decorates
// (KDE Plasma, sway), it stays a Wayland client. The user's own choice always wins. The
// compositor is asked only when that can matter.
std::string PlatformFor(const Session& session, const std::function<bool()>& compositorDecorates);

// Asks the Wayland compositor of the environment whether it offers to decorate windows
// (xdg-decoration). False when there is none to ask.
bool CompositorDecoratesWindows();

}  // namespace brimbel

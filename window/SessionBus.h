#pragma once

namespace brimbel {

// Outside a desktop session no session bus is set, and libdbus then starts one of its own the
// first time Qt asks for it, as Qt's screen-reader bridge does while the window is built: it
// runs dbus-launch, which leaves a bus daemon running and writes ~/.dbus/session-bus. Where no
// session bus can be found without that, this tells D-Bus there is none. An accessibility bus
// that the X server names is then handed to Qt directly: Qt looks for that one only once it has
// a session bus. Call before the QApplication is made. Windows has no session bus.
#ifdef _WIN32
inline void StartNoSessionBus() {}
#else
void StartNoSessionBus();
#endif

}  // namespace brimbel

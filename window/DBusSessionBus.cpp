#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "window/SessionBus.h"

namespace brimbel {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Where libdbus looks when no address is set, before it starts a bus: the user's bus of the
// login, a socket of this user's in the runtime folder.
bool UserBusRuns() {
  if (!IsSet("XDG_RUNTIME_DIR")) return false;
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
  struct stat found {};
  return lstat(socket.c_str(), &found) == 0 && S_ISSOCK(found.st_mode) && found.st_uid == getuid();
}

// The AT_SPI_BUS property of the X server's root window, which the accessibility bus's launcher
// sets so that programs of another user, or of none, reach the screen reader. "" without one.
std::string AccessibilityBusOfX11() {
  if (!IsSet("DISPLAY")) return "";
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(connection.get()) != 0) return "";
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
  constexpr const char* kName = "AT_SPI_BUS";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection.get(),
                            xcb_intern_atom(connection.get(), 1, std::strlen(kName), kName),
                            nullptr),
      &std::free);
  if (screen == nullptr || atom == nullptr || atom->atom == XCB_ATOM_NONE) return "";
  constexpr std::uint32_t kLongestInWords = 1024;
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(connection.get(),
                             xcb_get_property(connection.get(), 0, screen->root, atom->atom,
                                              XCB_ATOM_STRING, 0, kLongestInWords),
                             nullptr),
      &std::free);
  if (property == nullptr || property->format != 8) return "";
  return std::string(static_cast<const char*>(xcb_get_property_value(property.get())),
                     xcb_get_property_value_length(property.get()));
}

}  // namespace

void StartNoSessionBus() {
  if (IsSet("DBUS_SESSION_BUS_ADDRESS") || UserBusRuns()) return;
  // An address of no transport: every connection to it fails at once, and nothing is started.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  if (IsSet("AT_SPI_BUS_ADDRESS")) return;
  const std::string accessibilityBus = AccessibilityBusOfX11();
  if (!accessibilityBus.empty()) setenv("AT_SPI_BUS_ADDRESS", accessibilityBus.c_str(), 1);
}

}  // namespace brimbel

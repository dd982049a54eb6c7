/*
 * Works out a Qt platform list from environment variables and, if they leave it open, one query to
 * the compositor, then hands it to Qt through QT_QPA_PLATFORM. Qt reads that variable when the
 * application object is created, so ChooseWindowSystem() has to run before that. The query is
 * passed in as a function, which lets PlatformFor() return without connecting to anything.
 */
#include "window/WaylandOrX11.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

#include "window/WindowSystem.h"

namespace brimbel {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset.
  return value != nullptr && *value != '\0';
}

void NoteDecorationGlobal(void* found, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(found) = true;
}

void IgnoreRemovedGlobal(void*, wl_registry*, uint32_t) {}

}  // namespace

Session SessionFromEnvironment() {
  Session session;
  if (IsSet("QT_QPA_PLATFORM")) session.chosenPlatform = std::getenv("QT_QPA_PLATFORM");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  session.wayland =
      IsSet("WAYLAND_DISPLAY") || (type != nullptr && std::strcmp(type, "wayland") == 0);
  session.x11 = IsSet("DISPLAY");
  session.waylandSocketHandedOver = IsSet("WAYLAND_SOCKET");
  return session;
}

std::string PlatformFor(const Session& session, const std::function<bool()>& compositorDecorates) {
  if (!session.chosenPlatform.empty()) return session.chosenPlatform;
  // wl_display_connect() would use up a handed-over socket and leave Qt none, so this returns
  // before the query.
  if (!session.wayland || !session.x11 || session.waylandSocketHandedOver) return "";
  if (compositorDecorates()) return "wayland;xcb";
  // Should the X server not answer, Qt goes on to the compositor itself.
  return "xcb;wayland";
}

bool CompositorDecoratesWindows() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool found = false;
  static const wl_registry_listener listener = {NoteDecorationGlobal, IgnoreRemovedGlobal};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &found);
  // The compositor's globals are announced during this round trip; without it `found` would still
  // be false.
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return found;
}

void ChooseWindowSystem() {
  const Session session = SessionFromEnvironment();
  const std::string platform = PlatformFor(session, CompositorDecoratesWindows);
  // With no preference the variable is left as it was, and Qt picks its default.
  if (session.chosenPlatform.empty() && !platform.empty()) {
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  }
}

}  // namespace brimbel

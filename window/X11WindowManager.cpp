/*
 * Asks the X11 window manager, by client messages to the root window, to drop a window's maximized
 * and full-screen states. Data flows one way through a single function: queries go out, their
 * replies yield the root window and the atoms, and the messages are built from these. It borrows
 * Qt's connection and keeps nothing between calls.
 */
#include "window/WindowManager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace brimbel {
namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb allocates replies with malloc and leaves freeing to the caller. A null reply is fine here,
// as unique_ptr then skips the deleter.
template <typename Reply>
ReplyPointer<Reply> Owned(Reply* reply) {
  return ReplyPointer<Reply>(reply, &std::free);
}

// Indexes both kAtomNames and the fetched atoms, so the order must match the names; kAtomCount
// stays last.
enum Atom { kState, kMaximizedVertically, kMaximizedHorizontally, kFullScreen, kAtomCount };
constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN"};

constexpr std::uint32_t kRemove = 0;
constexpr std::uint32_t kFromApplication = 1;

}  // namespace

void AskWindowManagerForNormalState(const QWidget& window) {
  // Qt's offscreen platform answers as X11 too, without a connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  // winId() creates the native window if there is none yet.
  const auto id = static_cast<xcb_window_t>(window.winId());

  // All asked at once, for one round trip.
  const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection, id);
  std::array<xcb_intern_atom_cookie_t, kAtomCount> atomsAsked;
  for (int atom = 0; atom < kAtomCount; ++atom) {
    atomsAsked[atom] =
        xcb_intern_atom(connection, 0, std::strlen(kAtomNames[atom]), kAtomNames[atom]);
  }
  const auto geometry = Owned(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
  std::array<xcb_atom_t, kAtomCount> atoms{};
  for (int atom = 0; atom < kAtomCount; ++atom) {
    const auto reply = Owned(xcb_intern_atom_reply(connection, atomsAsked[atom], nullptr));
    // A failed reply leaves the entry at zero, which is XCB_ATOM_NONE.
    if (reply != nullptr) atoms[atom] = reply->atom;
  }
  if (geometry == nullptr || atoms[kState] == XCB_ATOM_NONE) return;

  // One request per state: weston reads a request that names full screen as about that alone.
  const std::array<std::array<xcb_atom_t, 2>, 2> requests = {
      {{atoms[kMaximizedVertically], atoms[kMaximizedHorizontally]},
       {atoms[kFullScreen], XCB_ATOM_NONE}}};
  for (const auto& states : requests) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms[kState];
    message.data.data32[0] = kRemove;
    message.data.data32[1] = states[0];
    message.data.data32[2] = states[1];
    message.data.data32[3] = kFromApplication;
    // Window managers listen on the root with these masks; the window concerned is named inside
    // the message.
    xcb_send_event(connection, 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
  // xcb buffers requests, and no reply is awaited after these that would push them out.
  xcb_flush(connection);
}

}  // namespace brimbel

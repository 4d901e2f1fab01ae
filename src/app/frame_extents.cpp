#include "frame_extents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply* reply) {
    return {reply, &std::free};
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit items of a window's property; empty when it has none.
std::vector<std::uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t property, xcb_atom_t type) {
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

std::optional<QMargins> frameBeforeShowing(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto native = static_cast<xcb_window_t>(window.winId());
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, native), nullptr));
    if (!tree) return std::nullopt;

    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    // A window manager lists what it answers on the root; without one (or
    // with one that does not offer the request) nobody would reply.
    const std::vector<std::uint32_t> supported =
        cardinals(connection, tree->root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (request == XCB_ATOM_NONE ||
        std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = native;
    message.type = request;
    xcb_send_event(connection, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property on the window; Qt's event thread reads the
    // connection's events, so the window asks for the property until it is
    // there rather than wait for its notification.
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 250ms;
    do {
        const std::vector<std::uint32_t> frame =
            cardinals(connection, native, extents, XCB_ATOM_CARDINAL);
        if (frame.size() == 4) {
            // left, right, top, bottom in the screen's pixels.
            const qreal ratio = window.devicePixelRatioF();
            // Rounded as Qt rounds the frame it reports once the window is
            // shown, so that the two agree and the window keeps its size.
            auto logical = [ratio](std::uint32_t pixels) { return qRound(qreal(pixels) / ratio); };
            return QMargins(logical(frame[0]), logical(frame[2]), logical(frame[1]),
                            logical(frame[3]));
        }
        std::this_thread::sleep_for(2ms);
    } while (std::chrono::steady_clock::now() < giveUp);
    return std::nullopt;
}

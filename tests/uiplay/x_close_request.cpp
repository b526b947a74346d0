/*
 * Asks an X window to close by sending it the client message a window manager would send. Each
 * call opens its own connection, looks up two atoms, sends one event, waits for the server's
 * verdict and disconnects.
 */
#include "tests/uiplay/x_close_request.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vxtest {
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr);
    // No reply means the request failed; an unknown name would have been created, since
    // only_if_exists is 0.
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

bool SendDeleteWindow(unsigned long window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns an object even on failure, and it still has to be released.
        xcb_disconnect(connection);
        return false;
    }
    const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    bool sent = false;
    if (protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window);
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t cookie =
            xcb_send_event_checked(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char*>(&event));
        // Waits until the server has handled the event, so disconnecting cannot lose it; a null
        // error means it was accepted.
        xcb_generic_error_t* error = xcb_request_check(connection, cookie);
        sent = error == nullptr;
        std::free(error);
    }
    xcb_disconnect(connection);
    return sent;
}

} // namespace vxtest

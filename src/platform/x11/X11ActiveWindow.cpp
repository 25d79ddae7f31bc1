// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11ActiveWindow.h"

#include "platform/x11/XcbHelpers.h"

#include <xcb/res.h>
#include <xcb/xcb.h>

namespace snipwell::X11ActiveWindow {

std::uint32_t rootWindow(xcb_connection_t* connection) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : std::uint32_t{XCB_WINDOW_NONE};
}

std::optional<std::uint32_t> read(xcb_connection_t* connection, std::uint32_t activeWindowAtom) {
    const xcb_window_t root = rootWindow(connection);
    if (activeWindowAtom == XCB_ATOM_NONE || root == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, activeWindowAtom, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const auto window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

std::optional<WindowClass> windowClass(xcb_connection_t* connection, std::uint32_t window) {
    constexpr std::uint32_t maxLongs = 256;
    const auto reply = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, maxLongs),
        nullptr));
    if (!reply || reply->format != 8)
        return std::nullopt;
    // Two NUL-terminated texts: the instance name, then the class name.
    const std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                            static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const auto separator = value.find('\0');
    WindowClass result;
    result.instanceName = value.substr(0, separator);
    if (separator != std::string::npos)
        result.className =
            value.substr(separator + 1, value.find('\0', separator + 1) - separator - 1);
    if (result.instanceName.empty() && result.className.empty())
        return std::nullopt;
    return result;
}

std::optional<std::uint32_t> clientProcess(xcb_connection_t* connection, std::uint32_t window) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return std::nullopt;
    xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto reply = owned(xcb_res_query_client_ids_reply(
        connection, xcb_res_query_client_ids(connection, 1, &wanted), nullptr));
    if (!reply)
        return std::nullopt;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem;
         xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(ids.data) >= 1)
            return *xcb_res_client_id_value_value(ids.data);
    }
    return std::nullopt;
}

Identity identify(xcb_connection_t* connection, std::uint32_t window) {
    return {window, clientProcess(connection, window), windowClass(connection, window)};
}

} // namespace snipwell::X11ActiveWindow

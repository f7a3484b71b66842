/*
 * Asks the X server about other programs' windows over xcb, with a fresh connection for each
 * public call that closes when the call returns. Every query waits for its reply in place, and a
 * failed one comes back as a null reply, which ends in an empty title, list or image instead of an
 * error. Window ids from topWindows() are what requestClose() and grab() take; no state is kept
 * between calls, so a window may be gone by then.
 */
#include "XWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace xtest {
namespace {

// xcb_connect gives an object even when it fails, so ok() must be asked before use, and the
// destructor disconnects in either case.
struct Connection {
    xcb_connection_t* c = nullptr;
    Connection() : c(xcb_connect(nullptr, nullptr)) {}
    ~Connection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
};

// xcb allocates replies with malloc and leaves them to the caller to free.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply)
{
    return {reply, &std::free};
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 0 lets the server create a missing atom, so XCB_ATOM_NONE means that the request failed.
    auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString titleOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8)
{
    // The UTF-8 title wins; a property that is absent or of another type yields no value bytes,
    // and the loop falls through to WM_NAME.
    for (const auto& [property, type] : {std::pair<xcb_atom_t, xcb_atom_t>{netName, utf8}, {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        // The length counts 32-bit units: 1024 reads at most 4096 bytes of title.
        auto reply = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get()));
    }
    return {};
}

} // namespace

std::vector<TopWindow> topWindows()
{
    std::vector<TopWindow> found;
    Connection x;
    if (!x.ok())
        return found;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    const xcb_atom_t netName = atom(x.c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(x.c, "UTF8_STRING");
    auto tree = owned(xcb_query_tree_reply(x.c, xcb_query_tree(x.c, screen->root), nullptr));
    if (!tree)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // A window destroyed since the tree was read gives null replies, stays not viewable and is
    // left out.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        TopWindow window;
        window.id = children[i];
        auto attributes = owned(xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, children[i]), nullptr));
        window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        auto geometry = owned(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, children[i]), nullptr));
        if (geometry)
            window.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        window.title = titleOf(x.c, children[i], netName, utf8);
        if (window.viewable && !window.title.isEmpty())
            found.push_back(window);
    }
    return found;
}

// True means the request was written to the server, not that the window exists or has closed.
bool requestClose(std::uint32_t window)
{
    Connection x;
    if (!x.ok())
        return false;
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(x.c, "WM_PROTOCOLS");
    event.data.data32[0] = atom(x.c, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(x.c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // The event is only buffered until flushed, and disconnecting would drop it.
    return xcb_flush(x.c) > 0;
}

QImage grab(std::uint32_t window)
{
    Connection x;
    if (!x.ok())
        return {};
    // Read from the screen where the window lies: the window's own depth may
    // carry an alpha channel, the screen's does not.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data;
    // The position is relative to the parent, so it is a screen position only for a direct child
    // of the root.
    auto geometry = owned(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, window), nullptr));
    if (!geometry || screen->root_depth != 24)
        return {};
    // The server refuses an area reaching outside the root: a window at x = -10, 100 wide, is read
    // from 0, 90 wide.
    const QRect area = QRect(geometry->x, geometry->y, geometry->width, geometry->height)
                           .intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (area.isEmpty())
        return {};
    auto image = owned(xcb_get_image_reply(x.c,
                                           xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                                         std::int16_t(area.x()), std::int16_t(area.y()),
                                                         std::uint16_t(area.width()), std::uint16_t(area.height()), ~0u),
                                           nullptr));
    if (!image)
        return {};
    const int bytes = xcb_get_image_data_length(image.get());
    // A 90 by 50 area needs 18000 bytes; fewer would let QImage read past the reply.
    if (bytes < area.width() * area.height() * 4)
        return {};
    // 24-bit depth comes as 32 bits a pixel, rows without padding.
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(), area.width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

} // namespace xtest

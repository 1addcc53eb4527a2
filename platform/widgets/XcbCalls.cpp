/*
 * Opens libxcb at run time and builds small window and property queries on Qt's own X connection.
 * Everything rests on the table from calls(): connection() returns a connection only when that
 * table is complete, so the helpers that take a connection use the table unchecked. Callers
 * therefore get a non-null connection first and pass it on. The queries wait for the server's
 * answer, and a failed one comes back as null, 0 or an empty list.
 */
#include "platform/widgets/XcbCalls.h"

#ifdef ZV_HAVE_XCB
#include "platform/SharedLibrary.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace platform::xcb {

// Fills the table once, on the first call, and keeps the outcome, null included, for the rest of
// the run.
const Calls* calls()
{
    static const Calls* const found = []() -> const Calls* {
        void* library = openSharedLibrary({"libxcb.so.1", "libxcb.so"});
        if (library == nullptr)
            return nullptr;
        static Calls x;
        findSymbol(library, x.queryTree, "xcb_query_tree");
        findSymbol(library, x.queryTreeReply, "xcb_query_tree_reply");
        findSymbol(library, x.children, "xcb_query_tree_children");
        findSymbol(library, x.childrenLength, "xcb_query_tree_children_length");
        findSymbol(library, x.getAttributes, "xcb_get_window_attributes");
        findSymbol(library, x.getAttributesReply, "xcb_get_window_attributes_reply");
        findSymbol(library, x.changeAttributes, "xcb_change_window_attributes");
        findSymbol(library, x.configure, "xcb_configure_window");
        findSymbol(library, x.flush, "xcb_flush");
        findSymbol(library, x.map, "xcb_map_window");
        findSymbol(library, x.unmap, "xcb_unmap_window");
        findSymbol(library, x.getGeometry, "xcb_get_geometry");
        findSymbol(library, x.getGeometryReply, "xcb_get_geometry_reply");
        findSymbol(library, x.internAtom, "xcb_intern_atom");
        findSymbol(library, x.internAtomReply, "xcb_intern_atom_reply");
        findSymbol(library, x.getProperty, "xcb_get_property");
        findSymbol(library, x.getPropertyReply, "xcb_get_property_reply");
        findSymbol(library, x.propertyValue, "xcb_get_property_value");
        findSymbol(library, x.propertyValueLength, "xcb_get_property_value_length");
        findSymbol(library, x.changeProperty, "xcb_change_property");
        findSymbol(library, x.sendEvent, "xcb_send_event");
        findSymbol(library, x.getInputFocus, "xcb_get_input_focus");
        findSymbol(library, x.getInputFocusReply, "xcb_get_input_focus_reply");
        findSymbol(library, x.setInputFocus, "xcb_set_input_focus");
        findSymbol(library, x.getSelectionOwner, "xcb_get_selection_owner");
        findSymbol(library, x.getSelectionOwnerReply, "xcb_get_selection_owner_reply");
        findSymbol(library, x.getSetup, "xcb_get_setup");
        findSymbol(library, x.roots, "xcb_setup_roots_iterator");
        // A function added to Calls needs both a findSymbol line above and a term here; without
        // the term, a library lacking it would still pass and leave a null pointer to be called.
        const bool complete = x.queryTree && x.queryTreeReply && x.children && x.childrenLength && x.getAttributes &&
                              x.getAttributesReply && x.changeAttributes && x.configure && x.flush && x.internAtom &&
                              x.internAtomReply && x.getProperty && x.getPropertyReply && x.getGeometry &&
                              x.getGeometryReply && x.map && x.unmap && x.propertyValue && x.propertyValueLength &&
                              x.changeProperty && x.sendEvent && x.getInputFocus && x.getInputFocusReply &&
                              x.setInputFocus && x.getSelectionOwner && x.getSelectionOwnerReply && x.getSetup && x.roots;
        return complete ? &x : nullptr;
    }();
    return found;
}

xcb_connection_t* connection()
{
    // The table is tested here so that a non-null connection also vouches for calls().
    if (calls() == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Sends the request and blocks for its reply. The null error argument drops the error details, so
// a window that has gone shows only as a null result, which callers must test.
ReplyPtr<xcb_query_tree_reply_t> treeOf(xcb_connection_t* c, xcb_window_t window)
{
    const Calls& x = *calls();
    return ReplyPtr<xcb_query_tree_reply_t>(x.queryTreeReply(c, x.queryTree(c, window), nullptr));
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    const Calls& x = *calls();
    // The 0 is "only if exists" turned off: the server creates an unknown atom, so a result of 0
    // means that the request failed, not that the name is new. The length excludes the terminating
    // null.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        x.internAtomReply(c, x.internAtom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

std::vector<quint32> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    const Calls& x = *calls();
    // The length limit counts 32-bit units, so at most 4096 values (16384 bytes) are read and a
    // longer property is cut there. The first 0 leaves the property in place after reading.
    const ReplyPtr<xcb_get_property_reply_t> reply(
        x.getPropertyReply(c, x.getProperty(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
    // A property that the window lacks comes back as a reply with format 0, so this test covers it
    // as well as 8-bit and 16-bit data.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(x.propertyValue(reply.get()));
    // The length is in bytes: 12 bytes give 3 values. They are copied out before the reply that
    // owns them is freed.
    return std::vector<quint32>(values, values + x.propertyValueLength(reply.get()) / 4);
}

xcb_window_t nativeWindowOf(const QWidget& widget)
{
    const QWindow* handle = widget.windowHandle();
    // Without a window handle this falls back to winId(), which makes Qt create a native window if
    // the widget has none yet, so the call can have a side effect.
    return static_cast<xcb_window_t>(handle != nullptr ? handle->winId() : widget.winId());
}

xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window)
{
    // Climbs from parent to parent until the parent is the root. For a window inside a frame, the
    // first pass moves to the frame and the second returns it. The root itself has parent 0, which
    // ends the loop with 0; so does a chain of more than 8 levels, which bounds the round trips.
    for (int depth = 0; depth < 8 && window != 0; ++depth) {
        const auto tree = treeOf(c, window);
        if (!tree)
            return 0;
        if (tree->parent == tree->root)
            return window;
        window = tree->parent;
    }
    return 0;
}

bool managerRuns(xcb_connection_t* c, xcb_window_t root)
{
    // Atoms keep their value as long as the server runs, so one lookup serves all later calls.
    static const xcb_atom_t check = atomNamed(c, "_NET_SUPPORTING_WM_CHECK");
    return !property32(c, root, check).empty();
}

} // namespace platform::xcb
#endif

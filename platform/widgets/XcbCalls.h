#pragma once

// The calls the window-stacking and keyboard helpers make on Qt's own connection to the X
// server. Qt's X11 platform has libxcb loaded; the program neither links it nor needs it
// elsewhere. Only for the files of this folder built with ZV_HAVE_XCB.
#ifdef ZV_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

class QWidget;

namespace platform::xcb {

struct Calls {
    decltype(&xcb_query_tree) queryTree = nullptr;
    decltype(&xcb_query_tree_reply) queryTreeReply = nullptr;
    decltype(&xcb_query_tree_children) children = nullptr;
    decltype(&xcb_query_tree_children_length) childrenLength = nullptr;
    decltype(&xcb_get_window_attributes) getAttributes = nullptr;
    decltype(&xcb_get_window_attributes_reply) getAttributesReply = nullptr;
    decltype(&xcb_change_window_attributes) changeAttributes = nullptr;
    decltype(&xcb_configure_window) configure = nullptr;
    decltype(&xcb_flush) flush = nullptr;
    decltype(&xcb_map_window) map = nullptr;
    decltype(&xcb_unmap_window) unmap = nullptr;
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_property) getProperty = nullptr;
    decltype(&xcb_get_property_reply) getPropertyReply = nullptr;
    decltype(&xcb_get_property_value) propertyValue = nullptr;
    decltype(&xcb_get_property_value_length) propertyValueLength = nullptr;
    decltype(&xcb_change_property) changeProperty = nullptr;
    decltype(&xcb_send_event) sendEvent = nullptr;
    decltype(&xcb_get_input_focus) getInputFocus = nullptr;
    decltype(&xcb_get_input_focus_reply) getInputFocusReply = nullptr;
    decltype(&xcb_set_input_focus) setInputFocus = nullptr;
    decltype(&xcb_get_selection_owner) getSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) getSelectionOwnerReply = nullptr;
    decltype(&xcb_get_setup) getSetup = nullptr;
    decltype(&xcb_setup_roots_iterator) roots = nullptr;
};

// The calls, or null where libxcb cannot be opened.
const Calls* calls();
// Qt's connection, or null off X11.
xcb_connection_t* connection();

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

ReplyPtr<xcb_query_tree_reply_t> treeOf(xcb_connection_t* c, xcb_window_t window);
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name);
// The 32-bit values of a window's property (windows, atoms, cardinals); empty when it has none.
std::vector<quint32> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property);
// The X window of a widget's window: Qt makes its native window anew when the window's flags
// change after it was first shown, and the widget's own id may still name the first one.
xcb_window_t nativeWindowOf(const QWidget& widget);
// The window among the screen's top-level windows that holds this one: its manager's frame, or
// the window itself where no manager frames it. 0 when it has gone.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window);
// Whether a manager that follows the desktop conventions runs (it names its check window).
bool managerRuns(xcb_connection_t* c, xcb_window_t root);

} // namespace platform::xcb
#endif

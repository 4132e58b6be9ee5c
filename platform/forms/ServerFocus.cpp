#include "platform/forms/ServerFocus.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Events go out as the protocol's fixed 32 bytes.
constexpr std::size_t kEventSize = 32;
static_assert(sizeof(xcb_key_press_event_t) == kEventSize);

// The top-level window the display knows by this id, if it is one of ours.
QWindow* WindowOf(xcb_window_t id)
{
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() && window->winId() == id)
            return window;
    return nullptr;
}

// The same, while it is shown.
QWindow* ShownWindow(xcb_window_t id)
{
    QWindow* window = WindowOf(id);
    return window && window->isVisible() ? window : nullptr;
}

// A menu's popup, a list's or a tip: windows that come and go with a grab of their own.
bool IsPopup(const QWindow* window)
{
    return window->type() == Qt::Popup || window->type() == Qt::ToolTip;
}

// A shown window of ours that takes the keyboard when the window system gives it: not a menu's
// popup or a tip, which come and go with a grab of their own.
QWindow* KeyboardWindow(xcb_window_t id)
{
    QWindow* window = ShownWindow(id);
    return window && !IsPopup(window) ? window : nullptr;
}

// Whether the toolkit believes no shown window of the program active.
bool NoShownWindowActive()
{
    const QWindow* active = QGuiApplication::focusWindow();
    return !active || !active->isVisible();
}

// Tells the toolkit, through the display, that the window system gave the keyboard to this window:
// a focus event for it, delivered to this program behind everything the display sent before.
void SendFocusIn(xcb_connection_t* connection, xcb_window_t window)
{
    char focus[kEventSize] = {};
    xcb_focus_in_event_t in {};
    in.response_type = XCB_FOCUS_IN;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = window;
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    std::memcpy(focus, &in, sizeof in);
    // No event mask: the display delivers to the window's own client, this program.
    xcb_send_event(connection, false, window, XCB_EVENT_MASK_NO_EVENT, focus);
}

class TServerFocusWatch : public QObject, public QAbstractNativeEventFilter {
public:
    xcb_connection_t* DisplayConnection() const { return Connection; }
    explicit TServerFocusWatch(xcb_connection_t* connection)
        : Connection(connection)
    {
        QObject::connect(
            qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) { Check(now); });
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            auto* focus = static_cast<xcb_focus_in_event_t*>(message);
            if (QWindow* window = WindowOf(focus->event); window && IsPopup(window)) {
                // A popup grabs the keyboard as it opens and lets it go as it closes. It gets its
                // keys through the window it opened from, without ever being active itself; the
                // toolkit took the grab for an activation, and when it served that after the popup
                // had closed again (a completion list that came and went while the user typed), the
                // closed popup stayed the active window and the field typed into had lost the
                // keyboard. The window it opened from keeps the keyboard instead.
                if (kind == XCB_FOCUS_OUT || !KeyboardWindow(Holder))
                    return true;
                focus->event = Holder;
            } else if (kind == XCB_FOCUS_IN && window && !KeyboardWindow(focus->event)) {
                // The keyboard given to a window the program has hidden meanwhile is old news: the
                // window system moves it on by itself, and the toolkit would take it for an
                // activation of the hidden window.
                return true;
            }
            Follow(kind, focus);
            return false;
        }
        // The window the toolkit believes active is gone from the screen: where the window system
        // gave the keyboard to another window before (a modal window's owner, while it stood), no
        // focus event will come.
        if (kind == XCB_UNMAP_NOTIFY) {
            QWindow* active = QGuiApplication::focusWindow();
            if (active
                && active == WindowOf(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window))
                Check(active);
            return false;
        }
        // Keys sent by a client (the keys handed on below among them) pass as they are.
        if ((kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) || (event->response_type & 0x80))
            return false;
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // Keys go to the window the toolkit follows, or with none to the one they came to, but
        // Alt+letter and the shortcuts only work in the window it believes active.
        const bool astray = Believed == XCB_NONE ? NoShownWindowActive() : !ShownWindow(Believed);
        if (!astray || Believed == key->event || QApplication::activePopupWidget()
            || !KeyboardWindow(key->event))
            return false;
        // The window system gave the keyboard to the window this key came to: tell the toolkit so,
        // then hand it this key again behind that news. Both come back in the order sent, so no key
        // passes another.
        SendFocusIn(Connection, key->event);
        char again[kEventSize];
        std::memcpy(again, key, kEventSize);
        xcb_send_event(Connection, false, key->event, XCB_EVENT_MASK_NO_EVENT, again);
        xcb_flush(Connection);
        return true;
    }

private:
    // The window the toolkit sends the keys to, as it follows the focus events it takes: each of
    // them reaches this filter just before the toolkit. A focus event for a window that a modal
    // window blocks passes the activation on to the modal window and leaves the keys where they were.
    void Follow(uint8_t kind, const xcb_focus_in_event_t* focus)
    {
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return;
        if (kind == XCB_FOCUS_OUT) {
            Believed = XCB_NONE;
            return;
        }
        if (KeyboardWindow(focus->event))
            Holder = focus->event;
        QWindow* modal = QGuiApplication::modalWindow();
        QWindow* window = WindowOf(focus->event);
        if (modal && window && window != modal && !modal->isAncestorOf(window, QWindow::IncludeTransients))
            return;
        Believed = focus->event;
    }

    // The toolkit came to believe no window, or a hidden one, active: where the display has the
    // keyboard at one of the program's shown windows, the toolkit hears so at once rather than at
    // the next key. While a menu is open its popup holds the keyboard.
    void Check(QWindow* now)
    {
        if ((now && now->isVisible()) || QApplication::activePopupWidget())
            return;
        xcb_get_input_focus_reply_t* reply
            = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        if (focus == XCB_NONE || !KeyboardWindow(focus))
            return;
        SendFocusIn(Connection, focus);
        xcb_flush(Connection);
    }

    xcb_connection_t* Connection;
    xcb_window_t Believed = XCB_NONE;
    // The shown window of ours that the window system gave the keyboard to last.
    xcb_window_t Holder = XCB_NONE;
};

TServerFocusWatch* Watch = nullptr;

} // namespace

void StartServerFocusWatch()
{
    if (Watch || !qApp)
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    Watch = new TServerFocusWatch(connection);
    qApp->installNativeEventFilter(Watch);
}

void AwaitWithdrawn(QWindow* window)
{
    if (!Watch || !window || !window->handle())
        return;
    xcb_connection_t* connection = Watch->DisplayConnection();
    static xcb_atom_t wmState = XCB_NONE;
    if (wmState == XCB_NONE) {
        const char name[] = "WM_STATE";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return;
        wmState = atom->atom;
        std::free(atom);
    }
    // The window manager's answer comes from its own process; a loaded machine may keep it a while,
    // and a window manager that never marks windows withdrawn must not hold the program.
    constexpr auto Limit = std::chrono::seconds(2);
    const auto deadline = std::chrono::steady_clock::now() + Limit;
    for (;;) {
        xcb_get_property_reply_t* state = xcb_get_property_reply(connection,
            xcb_get_property(
                connection, 0, static_cast<xcb_window_t>(window->winId()), wmState, wmState, 0, 2),
            nullptr);
        // Withdrawn: no state, or the state 0, and out of the window manager's frame again.
        bool withdrawn = !state || state->type == XCB_NONE || xcb_get_property_value_length(state) < 4
            || *static_cast<const std::uint32_t*>(xcb_get_property_value(state)) == 0;
        std::free(state);
        if (withdrawn) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
                connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window->winId())), nullptr);
            withdrawn = !tree || tree->parent == tree->root;
            std::free(tree);
        }
        if (withdrawn || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void StopServerFocusWatch()
{
    if (!Watch)
        return;
    if (qApp)
        qApp->removeNativeEventFilter(Watch);
    delete Watch;
    Watch = nullptr;
}

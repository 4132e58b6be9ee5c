// Activation of forms on a desktop with a window manager, where the window manager maps and
// activates a window some time after the program asked for it. These tests run through
// tests/support/with-window-manager; the memory-only platform of the other runs activates every
// window at once, so there they have nothing to check.

#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Serves the program's events until the condition holds; false after the bound, which only keeps a
// fault from hanging the test.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

QWindow* WindowOf(TForm& form)
{
    return form.Impl()->Widget->windowHandle();
}

// The program's own connection to the display.
xcb_connection_t* Display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Sends one of the protocol's events through the display to a window of this program itself; it
// goes out with the next flush, behind everything sent before.
template <typename Event> void SendToOwnWindow(const Event& event, xcb_window_t window)
{
    static_assert(sizeof(Event) <= 32);
    char bytes[32] = {};
    std::memcpy(bytes, &event, sizeof event);
    xcb_send_event(Display(), false, window, XCB_EVENT_MASK_NO_EVENT, bytes);
}

// A focus event for the window (XCB_FOCUS_IN or XCB_FOCUS_OUT), as the display delivers one late on
// a busy machine.
void DeliverLateFocus(uint8_t kind, QWindow* window)
{
    ASSERT_TRUE(Display());
    xcb_focus_in_event_t in {};
    in.response_type = kind;
    in.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    in.event = static_cast<xcb_window_t>(window->winId());
    in.mode = XCB_NOTIFY_MODE_NORMAL;
    SendToOwnWindow(in, in.event);
    xcb_flush(Display());
}

// The window that has the keyboard as the display has it.
WId ServerFocus()
{
    xcb_connection_t* connection = Display();
    if (!connection)
        return 0;
    xcb_get_input_focus_reply_t* reply
        = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const WId focus = reply ? reply->focus : 0;
    std::free(reply);
    return focus;
}

// Waits until the window manager has dealt with everything the program asked of it before: a move of
// the window, asked for now, reaches the window manager behind those requests, and the program hears
// of it once the window manager has carried it out.
bool WindowManagerCaughtUp(QWindow* window)
{
    xcb_connection_t* connection = Display();
    if (!connection)
        return false;
    const QPoint before = window->position();
    const uint32_t place[] = {static_cast<uint32_t>(before.x() + 16), static_cast<uint32_t>(before.y() + 16)};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
    return PumpUntil([&] { return window->position() != before; });
}

// Where the toolkit and the display have the keyboard, for a failure's message.
std::string KeyboardReport()
{
    const auto title = [](const QWindow* w) {
        return w ? w->title().toStdString() + (w->isVisible() ? "" : " (hidden)") : std::string("none");
    };
    const QWidget* active = QApplication::activeWindow();
    std::string server = "another client's window";
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && w->winId() == ServerFocus())
            server = title(w);
    return "the toolkit believes " + title(QGuiApplication::focusWindow())
        + " active (widgets: " + (active ? title(active->windowHandle()) : std::string("none"))
        + "), the display has the keyboard at " + server;
}

// A control of the form, where the form shows it.
template <typename Control> Control* AddControl(TForm& form, int left, int top, int width, int height)
{
    auto* control = new Control(&form);
    control->SetParent(&form);
    control->SetBounds(left, top, width, height);
    return control;
}

// A top-level form of the given caption and place, not shown yet.
void PlaceForm(TForm& form, const char* caption, int left, int top, int width, int height)
{
    form.SetCaption(caption);
    form.SetBounds(left, top, width, height);
}

// A main window with a text field that has the keyboard.
struct MainWithField {
    TForm main {nullptr};
    TEdit* field = nullptr;

    MainWithField()
    {
        PlaceForm(main, "Main", 50, 50, 600, 400);
        field = AddControl<TEdit>(main, 10, 10, 200, 24);
        main.Show();
        field->SetFocus();
    }
};

TEST(DesktopActivation, AWindowWithNothingToTypeIntoLeavesTheKeyboardWhereItIs)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    MainWithField m;
    ASSERT_TRUE(HasKeyboard(&m.main)) << KeyboardReport();
    // The wait window around a file's loading: a text, nothing to type into or press.
    TForm wait(nullptr);
    wait.SetBorderStyle(bsSingle);
    PlaceForm(wait, "Information", 200, 200, 220, 80);
    auto* text = new TStaticText(&wait);
    text->SetParent(&wait);
    text->SetCaption("Loading the file. Please wait.");
    int moves = 0;
    QObject watch;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watch, [&] { ++moves; });
    for (int round = 0; round < 3; ++round) {
        wait.Show();
        // Until the window manager has put it on the screen, where it would activate it.
        ASSERT_TRUE(PumpUntil([&] { return WindowOf(wait) && WindowOf(wait)->isExposed(); }));
        EXPECT_EQ(ServerFocus(), WindowOf(m.main)->winId()) << "round " << round;
        Application->ProcessMessages();
        wait.Hide();
        EXPECT_TRUE(HasKeyboard(&m.main)) << "round " << round;
    }
    EXPECT_EQ(moves, 0) << "the keyboard went to the wait window and back";
}

TEST(DesktopActivation, KeysGoWhereTheWindowSystemSendsThemWhateverFocusEventsComeLate)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    MainWithField m;
    ASSERT_TRUE(HasKeyboard(&m.main));
    // A window that needs the keyboard, shown and gone again.
    TForm dialog(nullptr);
    PlaceForm(dialog, "Device recognition", 150, 150, 300, 200);
    auto* other = AddControl<TEdit>(dialog, 10, 10, 200, 24);
    dialog.Show();
    ASSERT_TRUE(HasKeyboard(&dialog));
    QWindow* gone = WindowOf(dialog);
    dialog.Hide();
    ASSERT_TRUE(HasKeyboard(&m.main));
    // Its activation arrives late, after the window system gave the keyboard back to the main
    // window, and no focus event will come from the window system after it. The main window's field
    // keeps the keyboard throughout, not only in the end: a field that loses it for a moment while
    // the user types loses what its dialog does for a typed text (the file dialog then takes the
    // name for one picked from its list).
    int fieldMoves = 0;
    QObject fieldWatch;
    QObject::connect(qApp, &QApplication::focusChanged, &fieldWatch, [&] { ++fieldMoves; });
    // The user types at once, before the program has served the late event.
    DeliverLateFocus(XCB_FOCUS_IN, gone);
    ASSERT_EQ(std::system("xdotool type --delay 5 abc"), 0);
    EXPECT_TRUE(PumpUntil([&] { return m.field->Text() == "abc"; }))
        << "the main window's field holds \"" << m.field->Text().str() << "\", the hidden one's \""
        << other->Text().str() << "\"";
    EXPECT_TRUE(HasKeyboard(&m.main));
    // Or the program serves it first: the keyboard is with the main window again without a key.
    DeliverLateFocus(XCB_FOCUS_IN, gone);
    EXPECT_TRUE(HasKeyboard(&m.main));
    ASSERT_EQ(std::system("xdotool type --delay 5 de"), 0);
    EXPECT_TRUE(PumpUntil([&] { return m.field->Text() == "abcde"; })) << m.field->Text().str();
    EXPECT_EQ(fieldMoves, 0) << "the keyboard went to the hidden window and back";
    // A late loss of the keyboard: the toolkit believes no window active, where Alt+letter and the
    // shortcuts go nowhere, though the window system has the keyboard at the main window.
    // Served first: once the toolkit has given up waiting for the focus to come back, it is back.
    bool lost = false;
    QObject watch;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watch, [&](QWindow* now) { lost |= !now; });
    DeliverLateFocus(XCB_FOCUS_OUT, WindowOf(m.main));
    ASSERT_TRUE(PumpUntil([&] { return lost; }));
    EXPECT_TRUE(HasKeyboard(&m.main));
    // Or typed into at once.
    DeliverLateFocus(XCB_FOCUS_OUT, WindowOf(m.main));
    ASSERT_EQ(std::system("xdotool type --delay 5 f"), 0);
    EXPECT_TRUE(PumpUntil([&] { return m.field->Text() == "abcdef"; })) << m.field->Text().str();
    EXPECT_TRUE(HasKeyboard(&m.main));
}

// The key code the display gives to a key symbol (0 when none).
xcb_keycode_t KeyCodeOf(xcb_keysym_t symbol)
{
    xcb_connection_t* connection = Display();
    if (!connection)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    xcb_keycode_t code = 0;
    if (map) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
        const int perCode = map->keysyms_per_keycode;
        for (int i = 0; i < count * perCode && !code; ++i)
            if (symbols[i] == symbol)
                code = static_cast<xcb_keycode_t>(setup->min_keycode + i / perCode);
        std::free(map);
    }
    return code;
}

// A key pressed in the window, as the display delivers it; it goes out with the next flush.
void DeliverKeyPress(xcb_keycode_t code, QWindow* window)
{
    ASSERT_TRUE(Display());
    xcb_key_press_event_t key {};
    key.response_type = XCB_KEY_PRESS;
    key.detail = code;
    key.root = xcb_setup_roots_iterator(xcb_get_setup(Display())).data->root;
    key.event = static_cast<xcb_window_t>(window->winId());
    key.same_screen = 1;
    SendToOwnWindow(key, key.event);
}

// A list that pops up under a field and closes again while the user types (a file name's
// completions): the keyboard the window system gave the popup as it grabbed it reaches the program
// only after the key that closed it. The field keeps the keyboard all the while; a field that loses
// it for a moment loses what its dialog does for a typed text.
TEST(DesktopActivation, APopupClosedBeforeItsFocusEventIsServedLeavesTheKeyboardWithTheField)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    MainWithField m;
    ASSERT_TRUE(HasKeyboard(&m.main)) << KeyboardReport();
    const xcb_keycode_t escape = KeyCodeOf(0xff1b);
    ASSERT_NE(escape, 0);
    QMenu list;
    list.addAction("recording.csv");
    list.addAction("refused.csv");
    // The main window stays the active one while the popup opens and closes.
    struct TDeactivations : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            Count += event->type() == QEvent::WindowDeactivate;
            return false;
        }
    } deactivations;
    m.main.Impl()->Widget->installEventFilter(&deactivations);
    for (int round = 0; round < 3; ++round) {
        list.popup(m.field->Impl()->Widget->mapToGlobal(QPoint(0, 24)));
        ASSERT_TRUE(PumpUntil([&] { return list.windowHandle() && list.windowHandle()->isExposed(); }));
        // The key that closes it, then the focus event for it, both before the program serves either.
        DeliverKeyPress(escape, list.windowHandle());
        DeliverLateFocus(XCB_FOCUS_IN, list.windowHandle());
        ASSERT_TRUE(PumpUntil([&] { return !list.isVisible(); })) << "round " << round;
        // A key typed next reaches the field once the program has served both.
        const std::string typed = std::string(m.field->Text().str()) + "x";
        ASSERT_EQ(std::system("xdotool type x"), 0);
        EXPECT_TRUE(PumpUntil([&] { return m.field->Text().str() == typed; }))
            << "round " << round << ": the field holds \"" << m.field->Text().str() << "\"; "
            << KeyboardReport();
        EXPECT_TRUE(HasKeyboard(&m.main)) << "round " << round << ": " << KeyboardReport();
    }
    m.main.Impl()->Widget->removeEventFilter(&deactivations);
    EXPECT_EQ(deactivations.Count, 0) << "the closed popup took the keyboard from the main window";
}

// A window shown right after another, before the window manager has even put the first on the
// screen, as a dialog that comes up with the main window: once the dialog has the keyboard, it keeps
// it. The activation the program asked for the main window must not reach the window manager after
// it gave the keyboard to the dialog, where it would take the keyboard back to the main window for a
// moment and a Return typed then would go there.
TEST(DesktopActivation, AWindowShownRightAfterAnotherKeepsTheKeyboardOnceItHasIt)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    for (int round = 0; round < 3; ++round) {
        MainWithField m;
        TForm dialog(nullptr);
        dialog.SetBorderStyle(bsDialog);
        PlaceForm(dialog, "Device recognition", 150, 150, 300, 200);
        // Something to press, so that the dialog takes the keyboard.
        auto* ok = AddControl<TButton>(dialog, 110, 160, 75, 25);
        ok->SetCaption("OK");
        // Where the toolkit sends the keys, from the moment the dialog has them.
        std::string moves;
        QObject watch;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watch, [&](QWindow* now) {
            if (!moves.empty() || now == WindowOf(dialog))
                moves += " " + (now ? now->title().toStdString() : std::string("none"));
        });
        dialog.Show();
        ASSERT_TRUE(HasKeyboard(&dialog)) << "round " << round << ": " << KeyboardReport();
        ASSERT_TRUE(WindowManagerCaughtUp(WindowOf(dialog))) << "round " << round;
        EXPECT_TRUE(HasKeyboard(&dialog)) << "round " << round << ": " << KeyboardReport();
        EXPECT_EQ(ServerFocus(), WindowOf(dialog)->winId()) << "round " << round << ": " << KeyboardReport();
        EXPECT_EQ(moves, " Device recognition")
            << "round " << round << ": where the toolkit sent the keys once the dialog had them";
    }
}

TEST(DesktopActivation, AWindowShownAndHiddenWhileTheProgramIsBusyLeavesTheKeyboardWithTheMainWindow)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    TForm main(nullptr);
    PlaceForm(main, "Main", 50, 50, 600, 400);
    main.Show();
    ASSERT_TRUE(HasKeyboard(&main));

    // As after File > Open: a modal dialog closes, then a wait window stands around work that
    // serves no events (the file's loading), for loads of several lengths: from none, where the
    // window goes before the window manager has even mapped it, to longer than the window manager
    // takes.
    struct TUsersOwnDialogs {
        TModalHandler* Saved = SetModalHandler(nullptr);
        ~TUsersOwnDialogs() { SetModalHandler(Saved); }
    } usersOwnDialogs;
    TForm dialog(nullptr);
    dialog.SetBorderStyle(bsDialog);
    PlaceForm(dialog, "Open", 150, 150, 300, 200);
    TForm wait(nullptr);
    wait.SetBorderStyle(bsSingle);
    PlaceForm(wait, "Information", 200, 200, 220, 80);
    for (int round = 0; round < 5; ++round) {
        for (int busyMs : {0, 2, 10, 30, 100}) {
            // The user answers the dialog once it has the keyboard.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QApplication::activeWindow() == dialog.Impl()->Widget)
                    dialog.SetModalResult(mrOk);
            });
            answer.start(20);
            dialog.ShowModal();
            answer.stop();
            wait.Show();
            std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
            wait.Hide();
            ASSERT_TRUE(HasKeyboard(&main))
                << "after a wait window of " << busyMs << " ms: " << KeyboardReport();
        }
    }
}

// Return typed by the user presses the button that has the focus, as in the device recognition window
// (a dialog that stays on top, its OK enabled and focused once the device has answered).
TEST(DesktopKeys, ReturnPressesTheFocusedButton)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    MainWithField m;
    TForm dialog(nullptr);
    dialog.SetBorderStyle(bsDialog);
    dialog.SetFormStyle(fsStayOnTop);
    PlaceForm(dialog, "Device recognition", 150, 150, 360, 170);
    auto* memo = AddControl<TMemo>(dialog, 8, 8, 340, 97);
    memo->SetReadOnly(true);
    auto* ok = AddControl<TButton>(dialog, 277, 136, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetCancel(true);
    ok->SetEnabled(false);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    dialog.Show();
    ASSERT_TRUE(HasKeyboard(&dialog)) << KeyboardReport();
    ok->SetEnabled(true);
    ok->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return ok->Focused(); }));
    for (const char* key : {"Return", "KP_Enter"}) {
        const int before = clicks;
        ASSERT_EQ(std::system((std::string("xdotool key ") + key).c_str()), 0);
        EXPECT_TRUE(PumpUntil([&] { return clicks == before + 1; })) << key << ": " << KeyboardReport();
    }
}

// An atom of the display, by name.
xcb_atom_t Atom(const char* name)
{
    xcb_connection_t* connection = Display();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, false, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a property of the window; none where it has not got it.
std::vector<uint32_t> Property32(QWindow* window, const char* name)
{
    xcb_connection_t* connection = Display();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection,
        xcb_get_property(connection, false, static_cast<xcb_window_t>(window->winId()), Atom(name),
            XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// Asks the window manager to minimise the window, as its title bar's button or its window list does.
void AskToMinimise(QWindow* window)
{
    xcb_connection_t* connection = Display();
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = Atom("WM_CHANGE_STATE");
    message.data.data32[0] = 3; // IconicState
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, false, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Whether the window manager has taken the window itself off the screen (minimising unmaps it),
// recorded as the display's event arrives. The toolkit's window state is no witness of it: the
// toolkit reads the window's state property when it comes to the event, and for a window that is
// back by then it was never minimised.
class TUnmapWatch : public QAbstractNativeEventFilter {
public:
    explicit TUnmapWatch(QWindow* window)
        : FWindow(static_cast<xcb_window_t>(window->winId()))
    {
        qApp->installNativeEventFilter(this);
    }
    ~TUnmapWatch() override { qApp->removeNativeEventFilter(this); }
    TUnmapWatch(const TUnmapWatch&) = delete;
    TUnmapWatch& operator=(const TUnmapWatch&) = delete;

    bool Seen() const { return FSeen; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_UNMAP_NOTIFY) {
            const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(message);
            FSeen = FSeen || (unmap->event == FWindow && unmap->window == FWindow);
        }
        return false;
    }

private:
    xcb_window_t FWindow;
    bool FSeen = false;
};

// A window whose border icons are empty (the device recognition window: a dialog border; the serial
// number prompt: a single border) holds the program until it is answered. The window manager is told
// it has no minimise, maximise or close and may not be resized (the hints of the usual window
// managers); openbox reads only the size of them and offers minimising whatever a window asks. A
// window minimised all the same comes back at once: the program would otherwise wait on an answer
// that nothing in sight can give.
TEST(DesktopFrame, AWindowWithoutBorderIconsIsOfferedNoneOfTheirActionsAndComesBackWhenMinimised)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    constexpr uint32_t MwmHintsFunctions = 1;
    constexpr uint32_t MwmFuncAll = 1, MwmFuncMinimize = 8, MwmFuncMaximize = 16, MwmFuncClose = 32;
    struct Case {
        TFormBorderStyle border;
        bool holdsInput;
    };
    // A window shown without holding the program's input has no minimise button either.
    for (const Case& c : {Case {bsDialog, true}, Case {bsSingle, true}, Case {bsDialog, false}}) {
        const TFormBorderStyle border = c.border;
        SCOPED_TRACE(std::string(border == bsDialog ? "dialog border" : "single border")
            + (c.holdsInput ? "" : ", shown without holding the input"));
        MainWithField m;
        ASSERT_TRUE(HasKeyboard(&m.main)) << KeyboardReport();
        TForm dialog(nullptr);
        dialog.SetBorderIcons(TBorderIcons {});
        dialog.SetBorderStyle(border);
        dialog.SetFormStyle(fsStayOnTop);
        PlaceForm(dialog, "Device recognition", 150, 150, 360, 170);
        AddControl<TButton>(dialog, 277, 136, 75, 25)->SetCaption("OK");
        if (c.holdsInput)
            dialog.ShowHoldingInput();
        else
            dialog.Show();
        ASSERT_TRUE(HasKeyboard(&dialog)) << KeyboardReport();
        QWindow* window = WindowOf(dialog);
        // The toolkit may take the window for active before the window manager has given it the
        // keyboard. The main window's loss of the keyboard that follows makes the toolkit ask for
        // the window that holds the input once more; asked for after the minimise below, that
        // brings the window back before the program has seen it minimised, and its own way back
        // would go untried.
        ASSERT_TRUE(PumpUntil([&] { return ServerFocus() == window->winId(); })) << KeyboardReport();
        ASSERT_TRUE(WindowManagerCaughtUp(window));

        const std::vector<uint32_t> hints = Property32(window, "_MOTIF_WM_HINTS");
        ASSERT_GE(hints.size(), 2u);
        EXPECT_TRUE(hints[0] & MwmHintsFunctions);
        EXPECT_EQ(hints[1] & (MwmFuncAll | MwmFuncMinimize | MwmFuncMaximize | MwmFuncClose), 0u);
        std::vector<uint32_t> allowed;
        ASSERT_TRUE(
            PumpUntil([&] { return !(allowed = Property32(window, "_NET_WM_ALLOWED_ACTIONS")).empty(); }));
        for (const char* action :
            {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            EXPECT_EQ(std::count(allowed.begin(), allowed.end(), Atom(action)), 0) << action;
        }

        TUnmapWatch unmapped(window);
        AskToMinimise(window);
        ASSERT_TRUE(PumpUntil([&] { return unmapped.Seen(); })) << "the window manager did not minimise it";
        EXPECT_TRUE(PumpUntil([&] {
            const std::vector<uint32_t> state = Property32(window, "WM_STATE");
            return window->isVisible() && window->windowState() == Qt::WindowNoState && !state.empty()
                && state[0] == 1; // NormalState
        })) << "the window stays minimised";
        EXPECT_TRUE(HasKeyboard(&dialog)) << KeyboardReport();
        dialog.Hide();
    }
}

// The file dialogs hold the program until they are answered. Minimised by the window manager (openbox
// offers it on every window with a title bar), such a dialog comes back in front with the keyboard:
// nothing else in sight could answer it, and the main window takes no input meanwhile. Minimising the
// main window under the dialog leaves the dialog in sight.
TEST(DesktopModal, AMinimisedFileDialogComesBackInFrontWithTheKeyboard)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    struct Case {
        const char* title;
        bool save;
        bool mainMinimised; // the main window under the dialog, instead of the dialog itself
    };
    const Case cases[] = {
        {"Open data file", false, false}, {"Save data file", true, false}, {"Open data file", false, true}};
    struct TUsersOwnDialogs {
        TModalHandler* Saved = SetModalHandler(nullptr);
        ~TUsersOwnDialogs() { SetModalHandler(Saved); }
    } usersOwnDialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.mainMinimised ? ", the main window minimised" : ""));
        MainWithField m;
        ASSERT_TRUE(HasKeyboard(&m.main)) << KeyboardReport();
        const std::unique_ptr<TOpenDialog> dialog
            = c.save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
        dialog->Title = c.title;
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QWidget* shown = nullptr;
            // The user waits for the dialog to come up with the keyboard.
            const bool up = PumpUntil([&] {
                shown = QApplication::activeModalWidget();
                return shown && QApplication::activeWindow() == shown && shown->windowHandle()
                    && QGuiApplication::focusWindow() == shown->windowHandle();
            });
            // The display has the keyboard there too: an activation still under way would bring the
            // dialog back by itself.
            const bool settled = up
                && PumpUntil([&] { return ServerFocus() == shown->windowHandle()->winId(); })
                && WindowManagerCaughtUp(shown->windowHandle());
            EXPECT_TRUE(settled) << "the dialog did not come up: " << KeyboardReport();
            if (!shown)
                return;
            if (settled) {
                QWindow* minimised = c.mainMinimised ? WindowOf(m.main) : shown->windowHandle();
                TUnmapWatch unmapped(minimised);
                AskToMinimise(minimised);
                EXPECT_TRUE(PumpUntil([&] { return unmapped.Seen(); }))
                    << "the window manager did not minimise it";
                EXPECT_TRUE(PumpUntil([&] {
                    const std::vector<uint32_t> state = Property32(shown->windowHandle(), "WM_STATE");
                    return shown->isVisible() && !shown->isMinimized() && !state.empty()
                        && state[0] == 1 // NormalState
                        && QApplication::activeWindow() == shown
                        && QGuiApplication::focusWindow() == shown->windowHandle();
                })) << "the dialog is not back in front with the keyboard: "
                    << KeyboardReport();
            }
            answered = true;
            static_cast<QDialog*>(shown)->reject();
        });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(answered);
        m.main.Hide();
    }
}

} // namespace

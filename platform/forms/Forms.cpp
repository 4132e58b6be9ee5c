#include "platform/forms/Forms.h"

#include "platform/forms/ActnList.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/CaretRest.h"
#include "platform/forms/CheckLst.h"
#include "platform/forms/ColorBox.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms/FormImpl.h"
#include "platform/forms/Grids.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/MinimiseGuard.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/ServerFocus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/ViewControls.h"
#include "platform/rtl/Resources.h"
#include "platform/system/Threads.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <future>
#include <map>
#include <set>
#include <vector>

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

std::set<TForm*>& AliveForms()
{
    static std::set<TForm*>* forms = new std::set<TForm*>();
    return *forms;
}

bool gOwnQApplication = false;

} // namespace

// ---------------------------------------------------------------------------------------------------
// TForm

namespace {
// Only these borders let the user drag the window's size.
bool UserSizeable(TFormBorderStyle style)
{
    return style == bsSizeable || style == bsSizeToolWin;
}

// A tool window shown beside the main window (a palette): the user goes on typing where he was
// when the program shows it, and clicks into it to use it.
bool IsPalette(const TForm* form)
{
    return (form->BorderStyle() == bsToolWindow || form->BorderStyle() == bsSizeToolWin) && !form->IsModal()
        && !form->Parent();
}

// Whether another window of the program stands on the screen, one that can keep the keyboard.
bool OtherWindowShown(const QWidget* frame)
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != frame && window->isVisible()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            return true;
    return false;
}

// A window with nothing to type into or press, shown beside the program's other windows while it
// works (the wait window around a file's loading, the title display): it takes no keyboard, so the
// user goes on typing where he was, and the window system has no activation to deliver to it after
// it is gone again. The main window, and a window alone on the screen, take the keyboard whatever
// they hold.
bool NeedsNoKeyboard(const TForm* form)
{
    const TFormImpl* fi = form->FormImpl();
    QWidget* body = fi ? fi->Body.data() : nullptr;
    if (!body || form->IsModal() || form->Parent() || form->Menu()
        || (form->FormStyle() != fsNormal && form->FormStyle() != fsStayOnTop)
        || (Application && Application->MainForm() == form) || !OtherWindowShown(body))
        return false;
    for (const QWidget* child : body->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus && child->isEnabled() && child->isVisibleTo(body))
            return false;
    return true;
}

// Palettes and windows that need no keyboard are shown without taking it from the active window.
bool ShownWithoutActivating(const TForm* form)
{
    return IsPalette(form) || NeedsNoKeyboard(form);
}

// The memory-only platform of the tests activates every window it shows; a window manager leaves
// the keyboard where it was for a window shown without activating. Stand in for it there.
void KeepActiveWindow(QWidget* before)
{
    if (before && before->isVisible() && QGuiApplication::platformName() == "offscreen")
        before->activateWindow();
}

// How long a window that is about to go waits for the activation the program asked for. A window
// manager answers within milliseconds; one that refuses the activation never does.
constexpr int kActivationWaitMs = 2000;

// Waits until the window system has activated the window the program asked it to, before the
// window goes. A window shown and hidden again while the program is busy (a wait window around a
// file's loading) would otherwise be hidden before the window manager mapped and activated it: the
// late activation then leaves the toolkit with the keyboard at the hidden window while the window
// manager has given it back to the main window, and Alt+letter and the shortcuts go nowhere until
// the user clicks into a window.
void SettleActivation(TFormImpl* fi)
{
    QWidget* frame = fi->Frame();
    if (!fi->ActivationPending || !frame || !frame->isVisible() || !qApp
        || QGuiApplication::platformName() == "offscreen") {
        fi->ActivationPending = false;
        return;
    }
    const auto settled = [&] {
        return !frame->isVisible() || QApplication::activeWindow() == frame
            || (frame->windowHandle() && QGuiApplication::focusWindow() == frame->windowHandle());
    };
    if (!settled()) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &loop, [&] {
            if (settled())
                loop.quit();
        });
        deadline.start(kActivationWaitMs);
        loop.exec();
    }
    fi->ActivationPending = false;
}

// The activations the program asked for other windows that the window system has not carried out
// yet (a main window shown just before), carried out first. The toolkit asks for an activation
// when the window manager has put the window on the screen; a window manager that gives the keyboard
// to each new window as it maps it would otherwise give it to the window shown now, then carry out
// the earlier window's activation, and only then this one's: keys typed into this window
// meanwhile went to the earlier one.
void SettleOtherActivations(const TFormImpl* showing)
{
    std::vector<TForm*> pending;
    for (TForm* form : AliveForms())
        if (form->FormImpl() != showing && form->FormImpl() && form->FormImpl()->ActivationPending)
            pending.push_back(form);
    for (TForm* form : pending)
        // Serving events while waiting may have released an earlier one.
        if (AliveForms().count(form) && form->FormImpl())
            SettleActivation(form->FormImpl());
}

// Shows the frame in a window state. Without a window manager nothing acts on the maximised
// state, so a top-level window takes the screen's work area itself first; a window manager then
// maximises it as usual. The place it had before is the one it is restored to (see TFormWidget).
void ShowFrameInState(TFormImpl* fi, TWindowState state)
{
    QWidget* frame = fi->Frame();
    if (!frame)
        return;
    switch (state) {
    case wsMaximized:
        if (!fi->Sub) {
            QScreen* s = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
            if (s) {
                if (!frame->isMaximized())
                    fi->NormalGeometry = frame->geometry();
                const bool setting = fi->SettingGeometry;
                fi->SettingGeometry = true;
                frame->setGeometry(s->availableGeometry());
                fi->SettingGeometry = setting;
            }
        }
        frame->showMaximized();
        break;
    case wsMinimized: frame->showMinimized(); break;
    default:
        if (frame->isVisible())
            frame->showNormal();
        else
            frame->show();
        break;
    }
}
} // namespace

void SettlePendingActivations()
{
    SettleOtherActivations(nullptr);
}

namespace {
const char* const kFormStyleNames[] = {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const TEnumInfo kFormStyleInfo {kFormStyleNames, 4};
const char* const kBorderStyleNames[]
    = {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const TEnumInfo kBorderStyleInfo {kBorderStyleNames, 6};
const char* const kBorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const TEnumInfo kBorderIconInfo {kBorderIconNames, 4};
const char* const kWindowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};
const TEnumInfo kWindowStateInfo {kWindowStateNames, 3};
const char* const kPositionNames[] = {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
const TEnumInfo kPositionInfo {kPositionNames, 8};
const char* const kTileModeNames[] = {"tbHorizontal", "tbVertical"};
const TEnumInfo kTileModeInfo {kTileModeNames, 2};
} // namespace

const TEnumInfo& BorderStyleEnumInfo()
{
    return kBorderStyleInfo;
}

KELVANOR_PUBLISHED(TForm)
{
    p.Property("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle, &kFormStyleInfo).Default(fsNormal);
    p.Property("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, &kBorderStyleInfo)
        .Default(bsSizeable);
    p.Property("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons, &kBorderIconInfo);
    p.Property("WindowState", &TForm::WindowState, &TForm::SetWindowState, &kWindowStateInfo)
        .Default(wsNormal);
    p.Property("Position", &TForm::Position, &TForm::SetPosition, &kPositionInfo).Default(poDesigned);
    p.Property("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
    p.Property("Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true);
    p.Property("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch).Stored(false);
    p.Property("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(false);
    p.Property("Menu", &TForm::Menu, &TForm::SetMenu);
    p.Property("WindowMenu", &TForm::WindowMenu, &TForm::SetWindowMenu);
    p.Property("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl);
    p.Property("TileMode", &TForm::TileMode, &TForm::SetTileMode, &kTileModeInfo).Default(tbHorizontal);
    p.Property("ModalResult", &TForm::ModalResult, &TForm::SetModalResult).Stored(false);
    p.Event("OnCreate", &TForm::OnCreate);
    p.Event("OnDestroy", &TForm::OnDestroy);
    p.Event("OnShow", &TForm::OnShow);
    p.Event("OnHide", &TForm::OnHide);
    p.Event("OnActivate", &TForm::OnActivate);
    p.Event("OnDeactivate", &TForm::OnDeactivate);
    p.Event("OnPaint", &TForm::OnPaint);
    p.Event("OnClose", &TForm::OnClose);
    p.Event("OnCloseQuery", &TForm::OnCloseQuery);
}

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner)
{
    TControl::SetVisible(false);
    SetBounds(0, 0, 320, 240);
    AliveForms().insert(this);
    if (Screen)
        Screen->AddForm(this);
}

TForm::~TForm()
{
    Destroying();
    if (FCreated)
        Guarded([&] { OnDestroy(this); });
    // Components go while the form (and the derived class's members) still exist.
    DestroyComponents();
    AliveForms().erase(this);
    if (Screen)
        Screen->RemoveForm(this);
    if (Application && Application->FMainForm == this)
        Application->FMainForm = nullptr;
    for (TForm* f : AliveForms())
        if (f->FFormImpl && f->FFormImpl->ActiveChild == this)
            f->FFormImpl->ActiveChild = nullptr;
    if (FFormImpl) {
        FFormImpl->Form = nullptr;
        if (FFormImpl->Sub) {
            QMdiSubWindow* sub = FFormImpl->Sub;
            if (FFormImpl->Body) {
                FFormImpl->Body->hide();
                FFormImpl->Body->setParent(nullptr);
            }
            delete sub;
            TForm* frame = MDIFrame();
            if (frame && frame != this && AliveForms().count(frame))
                frame->MDIChildrenChanged();
        }
    }
}

void TForm::CreatePeer()
{
    FFormImpl = std::make_unique<TFormImpl>();
    FFormImpl->Form = this;
    auto impl = std::make_unique<TControlImpl>(this);
    auto* body = new TFormWidget(impl.get(), FFormImpl.get());
    body->setAttribute(Qt::WA_DeleteOnClose, false);
    body->setAutoFillBackground(true);
    auto* client = new TPeer<QWidget>(impl.get(), body);
    client->setAutoFillBackground(true);
    FFormImpl->Body = body;
    FFormImpl->Client = client;
    impl->Widget = body;
    impl->Client = client;
    impl->SynthesizeClick = true;
    SetImpl(std::move(impl));
    ApplyStyle();
    if (FFormStyle == fsMDIChild)
        AttachToFrame();
    if (FFormStyle == fsMDIForm)
        CreateMdiArea();
    LayoutBody();
    ConstraintsChanged();
}

void TForm::LayoutBody()
{
    if (!FFormImpl || !FFormImpl->Body)
        return;
    QWidget* body = FFormImpl->Body;
    int mh = FFormImpl->MenuHeight();
    if (FFormImpl->MenuBar)
        FFormImpl->MenuBar->setGeometry(0, 0, body->width(), mh);
    if (FFormImpl->Client)
        FFormImpl->Client->setGeometry(0, mh, body->width(), std::max(0, body->height() - mh));
}

int TForm::ClientWidth() const
{
    if (FFormImpl && FFormImpl->Sub && FFormImpl->Body)
        return FFormImpl->Body->width();
    return Width();
}

int TForm::ClientHeight() const
{
    int mh = FFormImpl ? FFormImpl->MenuHeight() : 0;
    if (FFormImpl && FFormImpl->Sub && FFormImpl->Body)
        return std::max(0, FFormImpl->Body->height() - mh);
    return std::max(0, Height() - mh);
}

TRect TForm::AlignRect() const
{
    return Rect(0, 0, ClientWidth(), ClientHeight());
}

void TForm::AlignControls(TRect& rect)
{
    TWinControl::AlignControls(rect);
    if (!FFormImpl || !FFormImpl->MdiArea)
        return;
    QMdiArea* area = FFormImpl->MdiArea;
    area->setGeometry(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    // Graphic controls of the frame (a background picture) are painted on the frame itself, beneath
    // the child windows' area; windowed controls keep their place above it.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* graphic = dynamic_cast<TGraphicControl*>(Controls(i)))
            if (graphic->Impl() && graphic->Impl()->Widget)
                graphic->Impl()->Widget->stackUnder(area);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!FFormImpl) {
        TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    ++FFormImpl->GeometryChanges;
    FFormImpl->SettingGeometry = true;
    // The base class moves the body; the frame window of an MDI child is what must move instead.
    QWidget* frame = FFormImpl->Frame();
    // A fixed-size window takes the program's new size: its limits follow below.
    const bool fixedSize = frame && !FFormImpl->Sub && frame->minimumSize() == frame->maximumSize();
    if (fixedSize) {
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    try {
        TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    } catch (...) {
        FFormImpl->SettingGeometry = false;
        throw;
    }
    if (FFormImpl->Sub) {
        FFormImpl->Sub->setGeometry(Left(), Top(), Width(), Height());
    } else if (frame && frame->isWindow()) {
        frame->setGeometry(Left(), Top(), Width(), Height());
    }
    FFormImpl->SettingGeometry = false;
    if (fixedSize || !UserSizeable(FBorderStyle))
        ConstraintsChanged();
    LayoutBody();
    Realign();
}

void TForm::SetFormStyle(TFormStyle value)
{
    if (value == FFormStyle)
        return;
    if (FFormImpl && FFormStyle == fsMDIChild)
        DetachFromFrame();
    FFormStyle = value;
    if (!FFormImpl)
        return;
    ApplyStyle();
    if (value == fsMDIChild)
        AttachToFrame();
    if (value == fsMDIForm)
        CreateMdiArea();
}

void TForm::CreateMdiArea()
{
    if (!FFormImpl || FFormImpl->MdiArea)
        return;
    {
        auto* area = new QMdiArea(FFormImpl->Client);
        area->setObjectName("MDIClient");
        area->setBackground(QBrush(ToQColor(clAppWorkSpace)));
        area->show();
        FFormImpl->MdiArea = area;
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
            if (!FFormImpl)
                return;
            TForm* now = nullptr;
            if (auto* child = dynamic_cast<TMdiChildWindow*>(sub))
                now = child->FForm ? child->FForm->Form : nullptr;
            TForm* before = FFormImpl->ActiveChild;
            MDIChildrenChanged();
            if (!sub || now == before)
                return;
            FFormImpl->ActiveChild = now;
            if (before && AliveForms().count(before))
                before->Deactivated();
            if (now)
                now->Activated();
        });
        Realign();
    }
}

TForm* TForm::MDIFrame() const
{
    if (Application && Application->MainForm() && Application->MainForm()->FormStyle() == fsMDIForm)
        return Application->MainForm();
    if (Screen)
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->FormStyle() == fsMDIForm)
                return Screen->Forms(i);
    return nullptr;
}

namespace {
// Every key the items of a menu tree hold.
void CollectMenuKeys(const QList<QAction*>& actions, QList<QKeySequence>& keys)
{
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu())
            CollectMenuKeys(menu->actions(), keys);
        for (const QKeySequence& key : action->shortcuts())
            if (!key.isEmpty())
                keys.append(key);
    }
}

// The frame of an MDI child gives its commands the window system's keys: its Close has Ctrl+W
// besides Ctrl+F4 here. A key that an item of the frame window's menu holds too runs neither (the
// toolkit takes it for ambiguous), so the child's frame gives up every key of that menu.
void GiveUpMenuKeys(QMdiSubWindow* sub, const QMenuBar* bar)
{
    QMenu* commands = sub ? sub->systemMenu() : nullptr;
    if (!commands || !bar)
        return;
    QList<QKeySequence> taken;
    CollectMenuKeys(bar->actions(), taken);
    for (QAction* action : commands->actions()) {
        QList<QKeySequence> keys = action->shortcuts();
        if (keys.removeIf([&](const QKeySequence& key) { return taken.contains(key); }) > 0)
            action->setShortcuts(keys);
    }
}
} // namespace

void TForm::AttachToFrame()
{
    TForm* frame = MDIFrame();
    if (!frame || frame == this)
        throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    frame->EnsurePeer();
    auto* sub = new TMdiChildWindow(FFormImpl.get());
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setObjectName(ToQ(Name()));
    sub->setWidget(FFormImpl->Body);
    frame->FFormImpl->MdiArea->addSubWindow(sub);
    GiveUpMenuKeys(sub, frame->FFormImpl->MenuBar);
    QObject::connect(
        sub, &QMdiSubWindow::windowStateChanged, sub, [frame](Qt::WindowStates before, Qt::WindowStates now) {
            const Qt::WindowStates states = Qt::WindowMaximized | Qt::WindowMinimized;
            if ((before & states) != (now & states) && AliveForms().count(frame))
                frame->MDIChildrenChanged();
        });
    FFormImpl->Sub = sub;
    FFormImpl->SettingGeometry = true;
    sub->setGeometry(Left(), Top(), Width(), Height());
    FFormImpl->SettingGeometry = false;
    sub->setWindowTitle(ToQ(FText));
}

void TForm::DetachFromFrame()
{
    if (!FFormImpl || !FFormImpl->Sub)
        return;
    QMdiSubWindow* sub = FFormImpl->Sub;
    FFormImpl->Sub = nullptr;
    sub->setWidget(nullptr);
    FFormImpl->Body->setParent(nullptr);
    delete sub;
    if (TForm* frame = MDIFrame())
        frame->MDIChildrenChanged();
}

void TForm::MDIChildrenChanged()
{
    // Told once the change has settled: a child that goes is out of the area's list by then.
    if (!FFormImpl || !FFormImpl->MdiArea || FFormImpl->ChildrenChangeQueued)
        return;
    FFormImpl->ChildrenChangeQueued = true;
    QMetaObject::invokeMethod(
        FFormImpl->MdiArea.data(),
        [this] {
            FFormImpl->ChildrenChangeQueued = false;
            if (OnMDIChildrenChange)
                Guarded([&] { OnMDIChildrenChange(this); });
        },
        Qt::QueuedConnection);
}

void TForm::ApplyStyle()
{
    // A form placed inside another control is a child there: window flags would lift it out.
    if (!FFormImpl || !FFormImpl->Body || FFormImpl->Sub || FFormStyle == fsMDIChild || Parent())
        return;
    QWidget* body = FFormImpl->Body;
    Qt::WindowFlags flags = Qt::Window;
    // The buttons of the title bar are the border icons, and told exactly so (without the
    // customisation hint the toolkit adds its own): the window manager then offers neither a button
    // nor the action of one the form has not. Without the system menu there are none; a dialog
    // border has no minimise and no maximise.
    const bool systemMenu = FBorderIcons.Contains(biSystemMenu);
    switch (FBorderStyle) {
    case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint; break;
    default:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (systemMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (FBorderIcons.Contains(biMinimize))
                flags |= Qt::WindowMinimizeButtonHint;
            if (FBorderIcons.Contains(biMaximize))
                flags |= Qt::WindowMaximizeButtonHint;
        }
        break;
    }
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    bool visible = body->isVisible();
    body->setWindowFlags(flags);
    if (visible)
        body->show();
}

namespace {
// Stay-on-top windows keep above the program's other windows, but not above a modal window: a
// dialog opened under one could be answered with the keyboard only. While a modal window is open
// they are ordinary windows; the window manager then puts the dialog, shown after, above them.
void ApplyStayOnTop(TFormImpl* fi)
{
    TForm* form = fi ? fi->Form : nullptr;
    QWidget* body = fi ? fi->Body.data() : nullptr;
    if (!form || !body || fi->Sub || !body->isWindow() || form->FormStyle() != fsStayOnTop)
        return;
    QWindow* window = body->windowHandle();
    if (!window)
        return;
    const bool onTop = ModalDepth() == 0 || form->IsModal();
    if (window->flags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    window->setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Out of the top layer it stays in sight above the program's other windows, just below the
    // modal one. The memory-only platform of the tests has no window stack.
    if (!onTop && body->isVisible() && QGuiApplication::platformName() != "offscreen")
        window->raise();
}
} // namespace

namespace {
// Whether the control uses the key itself (an edit its text, editing and clipboard keys), as it
// tells the window system before a shortcut may take the key.
bool ControlWantsKey(QWidget* control, const QKeyEvent* key)
{
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->nativeScanCode(),
        key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
    probe.ignore();
    QCoreApplication::sendEvent(control, &probe);
    return probe.isAccepted();
}

// Keys that move about in a window or answer it: the palette's own, whatever the main window's menu
// holds.
bool WindowKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// The item of the menu bar's tree that the keys run, as long as the user could reach it there.
QAction* ShortcutAction(const QList<QAction*>& actions, const QKeySequence& keys)
{
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        if (QMenu* menu = action->menu()) {
            if (QAction* found = ShortcutAction(menu->actions(), keys))
                return found;
        } else if (action->shortcut() == keys) {
            return action;
        }
    }
    return nullptr;
}
} // namespace

bool PassKeyToMainWindow(TForm* form, QWidget* control, const QKeyEvent* key)
{
    // A window with a menu of its own keeps its keys.
    if (!form || !IsPalette(form) || form->Menu() || !Application || ModalDepth() > 0)
        return false;
    TForm* main = Application->MainForm();
    TFormImpl* fi = main && main != form ? main->FormImpl() : nullptr;
    QMenuBar* bar = fi ? fi->MenuBar.data() : nullptr;
    if (!bar || !bar->isVisible() || !bar->isEnabled())
        return false;
    if (key->key() == 0 || key->key() == Qt::Key_unknown || WindowKey(key->key())
        || (control && ControlWantsKey(control, key)))
        return false;
    const Qt::KeyboardModifiers held
        = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QKeySequence typed(QKeyCombination(held, static_cast<Qt::Key>(key->key())));
    if (QAction* action = ShortcutAction(bar->actions(), typed)) {
        action->trigger();
        return true;
    }
    // Alt and a letter: the main window's menu of that letter.
    if (held != Qt::AltModifier)
        return false;
    const QKeySequence wanted(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key->key())));
    for (QAction* action : bar->actions())
        if (action->isVisible() && action->isEnabled() && QKeySequence::mnemonic(action->text()) == wanted) {
            bar->setActiveAction(action);
            return true;
        }
    return false;
}

void ModalDepthChanged()
{
    for (TForm* form : AliveForms())
        ApplyStayOnTop(form->FormImpl());
}

void TForm::SetBorderStyle(TFormBorderStyle value)
{
    FBorderStyle = value;
    ApplyStyle();
    ConstraintsChanged();
}

void TForm::SetParent(TWinControl* AParent)
{
    TWinControl::SetParent(AParent);
    // Taken out again, it is a window with its own frame.
    if (!AParent)
        ApplyStyle();
    ConstraintsChanged();
}

bool TForm::FrameMinimizes() const
{
    return FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin
        && FBorderIcons.Contains(biSystemMenu) && FBorderIcons.Contains(biMinimize);
}

void TForm::SetBorderIcons(TBorderIcons value)
{
    FBorderIcons = value;
    ApplyStyle();
}

TWindowState TForm::WindowState() const
{
    if (FFormImpl && Visible()) {
        QWidget* frame = FFormImpl->Frame();
        if (frame) {
            if (frame->isMinimized())
                return wsMinimized;
            if (frame->isMaximized())
                return wsMaximized;
            return wsNormal;
        }
    }
    return FWindowState;
}

void TForm::SetWindowState(TWindowState value)
{
    FWindowState = value;
    if (!FFormImpl || !Visible())
        return;
    ++FFormImpl->GeometryChanges;
    QWidget* frame = FFormImpl->Frame();
    ShowFrameInState(FFormImpl.get(), value);
    if (!FFormImpl->Sub) {
        QRect g = frame->geometry();
        BoundsChangedByPeer(g.x(), g.y(), g.width(), g.height());
        LayoutBody();
    }
}

void TForm::SetPosition(TPosition value)
{
    FPosition = value;
}

void TForm::SetMenu(TMainMenu* value)
{
    if (FMenu)
        FMenu->FForm = nullptr;
    FMenu = value;
    if (FMenu)
        FMenu->FForm = this;
    MenuChanged();
}

void TForm::SetWindowMenu(TMenuItem* value)
{
    FWindowMenu = value;
    MenuChanged();
}

void TForm::MenuChanged()
{
    EnsurePeer();
    if (!FMenu) {
        if (FFormImpl->MenuBar)
            delete FFormImpl->MenuBar.data();
    } else {
        if (!FFormImpl->MenuBar) {
            auto* bar = new QMenuBar(FFormImpl->Body);
            bar->setNativeMenuBar(false);
            // The menu bar has the system's menu colour, not the colour of the form under it.
            QPalette pal = bar->palette();
            pal.setColor(QPalette::Window, ToQColor(clMenu));
            pal.setColor(QPalette::Button, ToQColor(clMenu));
            bar->setPalette(pal);
            bar->setAutoFillBackground(true);
            FFormImpl->MenuBar = bar;
            bar->show();
        }
        BuildMenuBar(FFormImpl->MenuBar, FMenu->Items());
        // Child windows made before the menu keep none of its keys either.
        if (FFormImpl->MdiArea)
            for (QMdiSubWindow* sub : FFormImpl->MdiArea->subWindowList())
                GiveUpMenuKeys(sub, FFormImpl->MenuBar);
    }
    LayoutBody();
    Realign();
}

void TForm::SetActiveControl(TWinControl* value)
{
    FActiveControl = value;
}

bool TForm::Active() const
{
    if (FFormImpl && FFormImpl->Sub) {
        TForm* frame = MDIFrame();
        return frame && frame->ActiveMDIChild() == this;
    }
    return Screen && Screen->ActiveForm() == this;
}

TCanvas* TForm::Canvas()
{
    EnsurePeer();
    TControlImpl* impl = Impl();
    if (!impl->BackBuffer)
        impl->BackBuffer = std::make_unique<TBitmap>();
    int w = std::max(1, ClientWidth()), h = std::max(1, ClientHeight());
    if (impl->BackBuffer->Width() != w || impl->BackBuffer->Height() != h)
        impl->BackBuffer->SetSize(w, h);
    return impl->BackBuffer->Canvas();
}

void TForm::ConstraintsChanged()
{
    if (!FFormImpl || !FFormImpl->Frame())
        return;
    QWidget* w = FFormImpl->Frame();
    // A window with a fixed border keeps its size against the user: told so, the window manager
    // draws no resize handle along its bottom edge either.
    // A form embedded in another control (an editor page) follows its parent's alignment instead.
    if (!FFormImpl->Sub && !Parent() && !UserSizeable(FBorderStyle) && FFormStyle != fsMDIForm
        && FFormStyle != fsMDIChild) {
        w->setFixedSize(std::max(1, Width()), std::max(1, Height()));
        return;
    }
    // The window manager keeps the user's resizing within the limits too.
    TSizeConstraints* c = Constraints();
    w->setMinimumSize(c->MinWidth(), c->MinHeight());
    w->setMaximumSize(c->MaxWidth() > 0 ? c->MaxWidth() : QWIDGETSIZE_MAX,
        c->MaxHeight() > 0 ? c->MaxHeight() : QWIDGETSIZE_MAX);
}

void TForm::TextChanged()
{
    if (!FFormImpl)
        return;
    if (FFormImpl->Body)
        FFormImpl->Body->setWindowTitle(ToQ(FText));
    if (FFormImpl->Sub)
        FFormImpl->Sub->setWindowTitle(ToQ(FText));
}

void TForm::SetVisible(bool value)
{
    if (value)
        Show();
    else
        Hide();
}

void TForm::ApplyPosition()
{
    QRect area;
    TForm* center = nullptr;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        break;
    case poMainFormCenter: center = Application ? Application->MainForm() : nullptr; break;
    case poOwnerFormCenter: center = dynamic_cast<TForm*>(Owner()); break;
    default: return;
    }
    if (center == this)
        center = nullptr;
    if (center)
        area = QRect(center->Left(), center->Top(), center->Width(), center->Height());
    else if (area.isNull()) {
        if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
    }
    if (FFormStyle == fsMDIChild)
        return;
    SetBounds(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2, Width(),
        Height());
}

void TForm::Show()
{
    if (FReleasing)
        return;
    EnsurePeer();
    bool wasVisible = Visible();
    if (!FShownOnce) {
        FShownOnce = true;
        ApplyPosition();
    }
    TControl::SetVisible(true);
    if (!wasVisible)
        DoShow();
    if (!FFormImpl || !Visible())
        return;
    QWidget* frame = FFormImpl->Frame();
    const bool quiet = ShownWithoutActivating(this);
    QPointer<QWidget> active = QApplication::activeWindow();
    if (!FFormImpl->Sub)
        frame->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    const bool mapping = !frame->isVisible();
    if (mapping && !FFormImpl->Sub)
        AwaitWithdrawn(frame->windowHandle());
    if (mapping && !quiet && !FFormImpl->Sub)
        SettleOtherActivations(FFormImpl.get());
    if (mapping)
        FFormImpl->OpeningFocus = !quiet;
    ShowFrameInState(FFormImpl.get(), FWindowState);
    ApplyStayOnTop(FFormImpl.get());
    if (quiet && mapping && active != frame)
        KeepActiveWindow(active);
    if (!FFormImpl->Sub) {
        QRect g = frame->geometry();
        BoundsChangedByPeer(g.x(), g.y(), g.width(), g.height());
    }
    LayoutBody();
    Realign();
    BringToFront();
}

void TForm::ShowHoldingInput()
{
    if (FReleasing || FModalLevel > 0)
        return;
    EnsurePeer();
    QWidget* frame = FFormImpl->Frame();
    // The window system takes a window's modality as it maps it.
    if (frame->windowModality() != Qt::ApplicationModal) {
        if (Visible())
            Hide();
        frame->setWindowModality(Qt::ApplicationModal);
    }
    Show();
}

void TForm::Hide()
{
    if (!Visible())
        return;
    TControl::SetVisible(false);
    if (FFormImpl && FFormImpl->Frame()) {
        SettleActivation(FFormImpl.get());
        FFormImpl->Frame()->hide();
        // Shown again by Show, the window holds the program's input no more.
        if (FModalLevel == 0)
            FFormImpl->Frame()->setWindowModality(Qt::NonModal);
    }
    DoHide();
}

void TForm::DoShow()
{
    Guarded([&] { OnShow(this); });
}

void TForm::DoHide()
{
    Guarded([&] { OnHide(this); });
}

void TForm::BringToFront()
{
    if (!FFormImpl)
        return;
    if (FFormImpl->Sub) {
        TForm* frame = MDIFrame();
        if (frame && frame->FFormImpl && frame->FFormImpl->MdiArea)
            frame->FFormImpl->MdiArea->setActiveSubWindow(FFormImpl->Sub);
        FFormImpl->Sub->raise();
    } else if (FFormImpl->Body && FFormImpl->Body->isVisible()) {
        // The memory-only platform of the tests has no window stack.
        if (QGuiApplication::platformName() != "offscreen")
            FFormImpl->Body->raise();
        if (!ShownWithoutActivating(this)) {
            FFormImpl->ActivationPending = QApplication::activeWindow() != FFormImpl->Body;
            FFormImpl->Body->activateWindow();
        }
    }
}

void TForm::Activate()
{
    if (!Visible())
        Show();
    BringToFront();
    if (!FFormImpl->Sub) {
        if (FFormImpl->Body && IsPalette(this))
            FFormImpl->Body->activateWindow();
        Activated();
    }
}

void TForm::SetFocus()
{
    Activate();
}

void TForm::Activated()
{
    if (Screen)
        Screen->SetActiveForm(this);
    Guarded([&] { OnActivate(this); });
}

void TForm::Deactivated()
{
    Guarded([&] { OnDeactivate(this); });
}

bool TForm::CloseQuery()
{
    if (FFormStyle == fsMDIForm)
        for (int i = 0; i < MDIChildCount(); ++i)
            if (!MDIChildren(i)->CloseQuery())
                return false;
    bool canClose = true;
    if (OnCloseQuery) {
        bool ok = Application ? Application->Guard([&] { OnCloseQuery(this, canClose); })
                              : (OnCloseQuery(this, canClose), true);
        if (!ok)
            return false;
    }
    return canClose;
}

void TForm::DoClose(TCloseAction& action)
{
    Guarded([&] { OnClose(this, action); });
}

void TForm::Close()
{
    if (FModalLevel > 0) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    if (FFormStyle == fsMDIChild)
        action = FBorderIcons.Contains(biMinimize) ? caMinimize : caNone;
    DoClose(action);
    if (action == caNone)
        return;
    bool mainForm = Application && Application->MainForm() == this;
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
    }
    if (mainForm)
        Application->MainFormClosed();
}

void TForm::PeerClosed()
{
    Guarded([&] { Close(); });
}

void TForm::SetModalResult(TModalResult value)
{
    FModalResult = value;
}

void TForm::Release()
{
    if (FReleasing)
        return;
    FReleasing = true;
    if (Visible()) {
        TControl::SetVisible(false);
        if (FFormImpl && FFormImpl->Frame()) {
            SettleActivation(FFormImpl.get());
            FFormImpl->Frame()->hide();
        }
    }
    TForm* self = this;
    QTimer::singleShot(0, qApp, [self] {
        if (AliveForms().count(self))
            delete self;
    });
}

TModalResult TForm::ShowModal()
{
    if (Visible() && FModalLevel == 0)
        throw EInvalidOperation("Cannot make a visible window modal");
    FModalResult = mrNone;
    const TModalScope modal;
    if (TModalHandler* handler = ModalHandler()) {
        TModalRequest request;
        request.Kind = TModalKind::Form;
        request.ClassName = ClassName();
        request.Caption = Caption();
        if (auto msg = dynamic_cast<TLabel*>(FindComponent("Message")))
            request.Text = msg->Caption();
        request.Form = this;
        ++FModalLevel;
        DoShow();
        TModalAnswer answer;
        try {
            answer = handler->Answer(request);
        } catch (...) {
            --FModalLevel;
            throw;
        }
        --FModalLevel;
        FModalResult = answer.Result;
        DoHide();
        return FModalResult;
    }

    // The program is on its way out (Application->Terminate): no question is asked any more.
    if (Application && Application->Terminated()) {
        FModalResult = mrCancel;
        return FModalResult;
    }
    ++FModalLevel;
    EnsurePeer();
    QWidget* frame = FFormImpl->Frame();
    frame->setWindowModality(Qt::ApplicationModal);
    Show();
    while (FModalResult == mrNone && Application && !Application->Terminated()) {
        Application->HandleMessage();
        if (FModalResult != mrNone) {
            // The form may refuse to close (OnCloseQuery); then the loop goes on.
            if (!CloseQuery()) {
                FModalResult = mrNone;
                continue;
            }
            TCloseAction action = caHide;
            DoClose(action);
            if (action == caNone)
                FModalResult = mrNone;
            else if (action == caFree)
                FReleasing = true;
        }
    }
    TModalResult result = FModalResult;
    --FModalLevel;
    if (FFormImpl && FFormImpl->Frame()) {
        SettleActivation(FFormImpl.get());
        FFormImpl->Frame()->hide();
        FFormImpl->Frame()->setWindowModality(Qt::NonModal);
    }
    TControl::SetVisible(false);
    DoHide();
    if (FReleasing) {
        FReleasing = false;
        Release();
    }
    return result;
}

int TForm::MDIChildCount() const
{
    if (!FFormImpl || !FFormImpl->MdiArea)
        return 0;
    return static_cast<int>(FFormImpl->MdiArea->subWindowList().size());
}

namespace {
TForm* FormOfSub(QMdiSubWindow* sub)
{
    auto* child = dynamic_cast<TMdiChildWindow*>(sub);
    return child && child->FForm ? child->FForm->Form : nullptr;
}
} // namespace

TForm* TForm::MDIChildren(int index) const
{
    if (!FFormImpl || !FFormImpl->MdiArea)
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    // Index 0 is the front-most child, as the toolkit's z-order lists them.
    QList<QMdiSubWindow*> list = FFormImpl->MdiArea->subWindowList(QMdiArea::StackingOrder);
    if (index < 0 || index >= list.size())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return FormOfSub(list[list.size() - 1 - index]);
}

TForm* TForm::ActiveMDIChild() const
{
    if (!FFormImpl || !FFormImpl->MdiArea)
        return nullptr;
    if (QMdiSubWindow* sub = FFormImpl->MdiArea->currentSubWindow())
        return FormOfSub(sub);
    return nullptr;
}

void TForm::Cascade()
{
    if (FFormImpl && FFormImpl->MdiArea)
        FFormImpl->MdiArea->cascadeSubWindows();
}

void TForm::Tile()
{
    if (!FFormImpl || !FFormImpl->MdiArea)
        return;
    QMdiArea* area = FFormImpl->MdiArea;
    std::vector<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !s->isMinimized())
            subs.push_back(s);
    if (subs.empty())
        return;
    QRect r = area->viewport()->rect();
    int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        subs[i]->showNormal();
        if (FTileMode == tbHorizontal) {
            int h = r.height() / n;
            subs[i]->setGeometry(0, i * h, r.width(), h);
        } else {
            int w = r.width() / n;
            subs[i]->setGeometry(i * w, 0, w, r.height());
        }
    }
}

void TForm::ArrangeIcons()
{
    if (!FFormImpl || !FFormImpl->MdiArea)
        return;
    QMdiArea* area = FFormImpl->MdiArea;
    int x = 0;
    int bottom = area->viewport()->height();
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!s->isMinimized())
            continue;
        s->move(x, bottom - s->height());
        x += s->width();
    }
}

void TForm::MinimizeAllChildren()
{
    if (!FFormImpl || !FFormImpl->MdiArea)
        return;
    for (QMdiSubWindow* s : FFormImpl->MdiArea->subWindowList())
        s->showMinimized();
}

void TForm::Next()
{
    if (FFormImpl && FFormImpl->MdiArea)
        FFormImpl->MdiArea->activateNextSubWindow();
}

void TForm::Previous()
{
    if (FFormImpl && FFormImpl->MdiArea)
        FFormImpl->MdiArea->activatePreviousSubWindow();
}

void TForm::AfterConstruction()
{
    if (FCreated)
        return;
    FCreated = true;
    Guarded([&] { OnCreate(this); });
}

void TForm::LoadFormResource()
{
    EnsurePeer();
    ReadFormResource(this, ClassName());
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    LayoutBody();
    Realign();
    if (FFormStyle == fsMDIChild && !FReleasing)
        Show();
}

bool TForm::DoKeyDown(unsigned short& key, TShiftState shift)
{
    if (key && OnKeyDown)
        OnKeyDown(this, key, shift);
    return key != 0;
}

bool TForm::DoKeyPress(char& key)
{
    if (key && OnKeyPress)
        OnKeyPress(this, key);
    return key != 0;
}

bool TForm::DoKeyUp(unsigned short& key, TShiftState shift)
{
    if (key && OnKeyUp)
        OnKeyUp(this, key, shift);
    return key != 0;
}

// The screen's active form is the form whose window the toolkit has active.
TForm* TScreen::ActiveForm() const
{
    if (QWidget* w = QApplication::activeWindow()) {
        for (TForm* f : FForms)
            if (f->FormImpl() && f->FormImpl()->Body == w)
                return f;
    }
    return FActiveForm;
}

// ---------------------------------------------------------------------------------------------------
// Start-up and shut-down

void RegisterFormsClasses()
{
    RegisterClassesOf<TForm>();
}

void FinalizePrinter();
void FinalizeClipboard();
void ClearCustomCursors();

void InitializeForms()
{
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "kelvanor";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        gOwnQApplication = true;
    }
    QFont font(ToQ(MapFontFaceName("MS Sans Serif")));
    font.setPixelSize(11);
    QApplication::setFont(font);
    SetHandOffServer([] { RunHandedOverSteps(); });
    StartCaretRest();
    StartServerFocusWatch();
    StartMinimiseGuard();
    if (!Screen)
        Screen = new TScreen(nullptr);
    if (!Application)
        Application = new TApplication(nullptr);
    RegisterControlsClasses();
    RegisterFormsClasses();
    RegisterStdCtrlsClasses();
    RegisterExtCtrlsClasses();
    RegisterComCtrlsClasses();
    RegisterMenusClasses();
    RegisterActnListClasses();
    RegisterImgListClasses();
    RegisterDialogsClasses();
    RegisterMaskClasses();
    RegisterColorBoxClasses();
    RegisterButtonsClasses();
    RegisterViewControlClasses();
    RegisterCheckLstClasses();
    RegisterGridsClasses();
}

void FinalizeForms()
{
    SetHandOffServer(nullptr);
    StopCaretRest();
    StopServerFocusWatch();
    StopMinimiseGuard();
    delete Application;
    Application = nullptr;
    // Forms owned by no one go with the toolkit.
    while (!AliveForms().empty())
        delete *AliveForms().begin();
    delete Screen;
    Screen = nullptr;
    FinalizePrinter();
    FinalizeClipboard();
    ClearCustomCursors();
    if (gOwnQApplication) {
        delete QApplication::instance();
        gOwnQApplication = false;
    }
}

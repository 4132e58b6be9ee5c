/*
 * Ties each control to a toolkit widget and keeps the two in step. A control gets its peer (a
 * TControlImpl holding the widget) lazily through EnsurePeer and CreatePeer, SyncPeer copies the
 * control's state onto a new peer, and the setters then mirror bounds, visibility, enabled state,
 * font, colour, hint and cursor as they change. Native events enter at TControlImpl::HandleEvent
 * and become the control's mouse, key, focus, hint and popup-menu calls, with its handlers run
 * inside Guarded. Custom-drawn controls draw through a canvas onto a back buffer that
 * PaintCustomControl copies to the screen. Font, colour and hint pass from parent to children
 * while the Parent flags are set, and one global records the control holding the mouse.
 */
#include "platform/forms/Controls.h"

#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Forms/FormImpl.h"
#include "platform/forms/Menus.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

QCursor CursorFor(TCursor id); // Forms.cpp

// ---------------------------------------------------------------------------------------------------
// Native events -> control events.

TControlImpl::~TControlImpl()
{
    // Owner is cleared before the widget is deleted, so an event the widget sends while it goes
    // finds no control in HandleEvent and is passed over.
    Owner = nullptr;
    if (Widget)
        delete Widget.data();
}

namespace {
TBitmap* SizedBackBuffer(TControl* c)
{
    TControlImpl* impl = c->Impl();
    if (!impl->BackBuffer)
        impl->BackBuffer = std::make_unique<TBitmap>();
    // A buffer is never smaller than 1 by 1: a control 0 wide and 40 high gets a 1 by 40 buffer.
    // It is resized only when the control's size differs, so its pixels last from one paint to the
    // next.
    int w = std::max(1, c->Width()), h = std::max(1, c->Height());
    if (impl->BackBuffer->Width() != w || impl->BackBuffer->Height() != h)
        impl->BackBuffer->SetSize(w, h);
    return impl->BackBuffer.get();
}

// The back buffer's pixels as they stand, without a copy: a 32-bit row of blue-green-red-unused bytes
// is what a QImage of Format_RGB32 holds. The lines in progress are drawn first; the buffer's painter
// stays for the next drawing, as its pixels are written at once. A buffer of palette indexes ends its
// drawing, as reading a scan line does.
const QImage& BackBufferPixels(TBitmap* bmp)
{
    TBitmapImage& img = bmp->Image();
    if (img.Paletted())
        bmp->ScanLine(0);
    else
        bmp->FinishPendingDrawing();
    img.SyncSurface();
    return img.surface;
}

// The canvas of a custom-drawn control. It draws on the back buffer (sized to the control when a
// drawing begins), which keeps its pixels between paints; drawing outside Paint asks for an update,
// so what a program draws between two paints is shown and never lost.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* control)
        : control_(control)
    {
    }

protected:
    void PrepareHandle() override
    {
        TControlImpl* impl = control_->Impl();
        // The buffer's own canvas selects its attributes once; afterwards only this canvas selects
        // into the buffer's context, so what a caller set on the context directly stays in force.
        HDC dc = SizedBackBuffer(control_)->Canvas()->Handle();
        if (dc != bound_) {
            bound_ = dc;
            SetHandle(dc);
        }
        // During a paint the buffer reaches the screen when PaintCustomControl finishes, so no
        // further update is asked for then.
        if (!impl->Painting && impl->Widget)
            impl->Widget->update();
    }

public:
    TBitmap* PaintBuffer() override { return SizedBackBuffer(control_); }

private:
    TControl* control_;
    HDC bound_ = nullptr;
};
} // namespace

// Picks the graphic or custom-drawn side of a control by its dynamic type; for a control of
// neither kind Canvas gives null and PaintCustomControl draws nothing.
struct TPaintBridge {
    static void Erase(TControl* c)
    {
        if (auto cc = dynamic_cast<TCustomControl*>(c)) {
            cc->EraseBackground();
        } else if (auto g = dynamic_cast<TGraphicControl*>(c)) {
            TCanvas* canvas = g->Canvas();
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(c->Color());
            canvas->FillRect(Rect(0, 0, c->Width(), c->Height()));
        }
    }
    static TCanvas* Canvas(TControl* c)
    {
        if (auto g = dynamic_cast<TGraphicControl*>(c))
            return g->Canvas();
        if (auto cc = dynamic_cast<TCustomControl*>(c))
            return cc->Canvas();
        return nullptr;
    }
    static void Paint(TControl* c)
    {
        if (auto g = dynamic_cast<TGraphicControl*>(c))
            g->Paint();
        else if (auto cc = dynamic_cast<TCustomControl*>(c))
            cc->Paint();
    }
    static void MouseLeave(TControl* c)
    {
        if (auto cc = dynamic_cast<TCustomControl*>(c))
            cc->MouseLeave();
    }
    static bool MouseWheel(TControl* c, TShiftState shift, int delta, const TPoint& pos)
    {
        auto cc = dynamic_cast<TCustomControl*>(c);
        // Only custom-drawn controls take the wheel; false leaves the event unconsumed.
        return cc && cc->DoMouseWheel(shift, delta, pos);
    }
};

void PaintCustomControl(TControlImpl* impl, QWidget* w, const QRect& area)
{
    TControl* c = impl->Owner;
    TCanvas* canvas = TPaintBridge::Canvas(c);
    if (!canvas)
        return;
    impl->Painting = true;
    // Each paint starts by filling the whole buffer with the control's colour and taking on the
    // control's current font; the control's own Paint then draws on top.
    Guarded([&] {
        TPaintBridge::Erase(c);
        canvas->Font()->Assign(c->Font());
        TPaintBridge::Paint(c);
    });
    if (!impl->Owner)
        return;
    impl->Painting = false;
    TBitmap* bmp = SizedBackBuffer(c);
    QPainter p(w);
    // Only the part the window system asks for goes to the screen, straight from the buffer's pixels.
    p.drawImage(area, BackBufferPixels(bmp), area);
}

namespace {

// Runs the key through the form's preview and the control's own handlers; true when consumed.
bool DispatchKey(TWinControl* wc, QWidget* w, QKeyEvent* k, bool down)
{
    TShiftState shift = ShiftFromQt(k->modifiers());
    unsigned short key = VirtualKeyFromQt(k->key());
    bool consumed = false;
    if (key) {
        // DoKeyDown and DoKeyUp return false once the key has been taken, hence the negation; a
        // toolkit key with no virtual key code, 0, skips this step.
        consumed = down ? !wc->DoKeyDown(key, shift) : !wc->DoKeyUp(key, shift);
        if (consumed)
            return true;
    }
    if (down && PassKeyToMainWindow(GetParentForm(wc), w, k))
        return true;
    if (down && !k->text().isEmpty()) {
        // A typed character goes on as one byte: the first code point is mapped to code page 1252,
        // and a result of 0 sends no key press.
        char32_t u = k->text().toUcs4().value(0);
        char ch = static_cast<char>(UnicodeToCp1252(u));
        if (ch != 0 && !wc->DoKeyPress(ch))
            return true;
    }
    if (down && (key == VK_RETURN || key == VK_ESCAPE)) {
        // The form's default and cancel buttons.
        if (TForm* f = GetParentForm(wc)) {
            // Return clicks the button that has the focus, as the window system's buttons do.
            if (auto* focused = dynamic_cast<TButton*>(wc); focused && key == VK_RETURN) {
                // With the focus on a button, Return clicks that button, or does nothing if it is
                // disabled; the form's default button is not looked for.
                if (!focused->Enabled())
                    return false;
                focused->Click();
                return true;
            }
            // A memo keeps Return for itself, so no default button is looked for.
            if (key == VK_RETURN && wc->ClassNameIs("TMemo"))
                return false;
            // Depth first in child order, a button before anything inside it; the first visible,
            // enabled button marked Default (for Return) or Cancel (for Escape) is clicked, also
            // when it sits inside a panel.
            std::function<TButton*(TWinControl*)> find = [&](TWinControl* p) -> TButton* {
                for (int i = 0; i < p->ControlCount(); ++i) {
                    TControl* c = p->Controls(i);
                    if (auto b = dynamic_cast<TButton*>(c)) {
                        if (b->Visible() && b->Enabled() && (key == VK_RETURN ? b->Default() : b->Cancel()))
                            return b;
                    }
                    if (auto w = dynamic_cast<TWinControl*>(c))
                        if (TButton* b = find(w))
                            return b;
                }
                return nullptr;
            };
            if (TButton* b = find(f)) {
                b->Click();
                return true;
            }
        }
    }
    return false;
}

} // namespace

namespace {
// The one control holding the mouse: set by a press, cleared by that control's destructor or by a
// release that leaves no button down over it.
TControl* CaptureControl = nullptr;

// The field that has the keyboard as its window opens holds its whole text selected, as a field
// entered from the keyboard does: what the user types replaces the text it was given (a prompt
// filled with "00000" takes the number typed into it). A click places the caret where it went.
void TakeOpeningFocus(TForm* form, QWidget* w, Qt::FocusReason reason)
{
    TFormImpl* fi = form->FormImpl();
    if (!fi || !fi->OpeningFocus)
        return;
    // The flag goes even on a mouse focus, so a later keyboard focus in the same window does not
    // select the text.
    fi->OpeningFocus = false;
    if (reason == Qt::MouseFocusReason)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->selectAll();
}

// A press that the control under the mouse left alone travels on to its parents: the capture stays
// with the control it went down on.
bool CaptureHeldWithin(const TControl* c)
{
    // True when c is the capture control or one of its parents.
    for (const TControl* p = CaptureControl; p; p = p->Parent())
        if (p == c)
            return true;
    return false;
}
} // namespace

bool TControlImpl::HandleEvent(QWidget* w, QEvent* e)
{
    TControl* c = Owner;
    // Without a live control the event is left wholly to the toolkit.
    if (!c || (c->ComponentState().Contains(csDestroying)))
        return false;
    bool consumed = false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        // Any button other than the right and middle ones counts as the left.
        TMouseButton b = m->button() == Qt::RightButton ? mbRight
            : m->button() == Qt::MiddleButton           ? mbMiddle
                                                        : mbLeft;
        // A press lists the pressed button among those held; for a release the list is made again
        // below with only the buttons still down.
        TShiftState shift = ShiftFromQt(m->modifiers(), m->buttons() | m->button());
        QPoint pos = m->position().toPoint();
        // An event from a widget inside the peer is moved into the peer widget's coordinates.
        if (w != Widget && Widget)
            pos = w->mapTo(Widget.data(), pos);
        Guarded([&] {
            if (e->type() == QEvent::MouseButtonRelease) {
                shift = ShiftFromQt(m->modifiers(), m->buttons());
                // Capture ends only with the last button: releasing the left while the right is
                // still down keeps it.
                if (m->buttons() == Qt::NoButton)
                    c->SetMouseCapture(false);
                c->MouseUp(b, shift, pos.x(), pos.y());
                // Owner is checked again since MouseUp may destroy the control. A click needs a
                // left press inside and a release within the widget; PressedInside is cleared so
                // one press clicks once.
                if (Owner && SynthesizeClick && b == mbLeft && PressedInside
                    && w->rect().contains(m->position().toPoint())) {
                    PressedInside = false;
                    c->Click();
                }
            } else {
                // A double click marks ssDouble and leaves PressedInside alone: press, release,
                // double-click press, release gives one Click from the first pair and one
                // DblClick.
                if (e->type() == QEvent::MouseButtonDblClick)
                    shift << ssDouble;
                else if (b == mbLeft)
                    PressedInside = true;
                if (!CaptureHeldWithin(c))
                    c->SetMouseCapture(true);
                c->MouseDown(b, shift, pos.x(), pos.y());
                if (Owner && e->type() == QEvent::MouseButtonDblClick)
                    c->DblClick();
            }
        });
        break;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        QPoint pos = m->position().toPoint();
        Guarded([&] { c->MouseMove(ShiftFromQt(m->modifiers(), m->buttons()), pos.x(), pos.y()); });
        break;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(e);
        QPoint pos = wheel->position().toPoint();
        if (w != Widget && Widget)
            pos = w->mapTo(Widget.data(), pos);
        Guarded([&] {
            // Only the vertical wheel delta is passed on.
            consumed = TPaintBridge::MouseWheel(c, ShiftFromQt(wheel->modifiers(), wheel->buttons()),
                wheel->angleDelta().y(), TPoint(pos.x(), pos.y()));
        });
        break;
    }
    case QEvent::Leave:
        Guarded([&] {
            TPaintBridge::MouseLeave(c);
            c->MouseLeft();
        });
        break;
    case QEvent::Enter:
        ShowControlHint(c);
        Guarded([&] { c->MouseEntered(); });
        break;
    case QEvent::ToolTip:
        // With the application's hints off the tooltip event is taken here and no tooltip shows.
        if (!Application || !Application->ShowHint())
            consumed = true;
        break;
    case QEvent::ContextMenu:
        if (TPopupMenu* menu = c->PopupMenu(); menu && menu->AutoPopup) {
            QPoint g = static_cast<QContextMenuEvent*>(e)->globalPos();
            // PopupComponent records which control opened the menu; the event then counts as
            // handled.
            menu->PopupComponent = c;
            Guarded([&] { menu->Popup(g.x(), g.y()); });
            consumed = true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (auto wc = dynamic_cast<TWinControl*>(c)) {
            Guarded([&] {
                consumed = DispatchKey(wc, w, static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
            });
        }
        break;
    case QEvent::FocusIn:
        if (auto wc = dynamic_cast<TWinControl*>(c)) {
            // The form's active control follows the native focus; a form is not made its own
            // active control.
            if (TForm* f = GetParentForm(wc); f && f != wc) {
                f->SetActiveControl(wc);
                TakeOpeningFocus(f, w, static_cast<QFocusEvent*>(e)->reason());
            }
            Guarded([&] { wc->OnEnter(wc); });
        }
        break;
    case QEvent::FocusOut:
        if (auto wc = dynamic_cast<TWinControl*>(c))
            Guarded([&] { wc->OnExit(wc); });
        break;
    default: break;
    }
    return consumed;
}

// ---------------------------------------------------------------------------------------------------
// TControl

KELVANOR_PUBLISHED(TControl)
{
    static const char* const alignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
    static const TEnumInfo alignInfo {alignNames, 6};
    p.Property("Left", &TControl::Left, &TControl::SetLeft);
    p.Property("Top", &TControl::Top, &TControl::SetTop);
    p.Property("Width", &TControl::Width, &TControl::SetWidth);
    p.Property("Height", &TControl::Height, &TControl::SetHeight);
    // Client sizes are not stored; Width and Height carry them.
    p.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored(false);
    p.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).Stored(false);
    p.Property("Align", &TControl::Align, &TControl::SetAlign, &alignInfo).Default(alNone);
    p.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    p.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    p.IdentProperty("Color", &TControl::Color, &TControl::SetColor, &ColorIdentMap());
    p.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(true);
    p.Object("Font", &TControl::Font);
    p.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    p.Property("Hint", &TControl::Hint, &TControl::SetHint);
    p.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(false);
    p.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    p.IdentProperty("Cursor", &TControl::Cursor, &TControl::SetCursor, &CursorIdentMap()).Default(0);
    p.Property("Caption", &TControl::Caption, &TControl::SetCaption);
    p.Property("Text", &TControl::Text, &TControl::SetText).Stored(false);
    p.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    p.Property("Action", &TControl::Action, &TControl::SetAction);
    p.Object("Constraints", &TControl::Constraints);
    p.Field("HelpContext", &TControl::HelpContext).Default(0);
    p.Event("OnClick", &TControl::OnClick);
    p.Event("OnDblClick", &TControl::OnDblClick);
    p.Event("OnMouseDown", &TControl::OnMouseDown);
    p.Event("OnMouseMove", &TControl::OnMouseMove);
    p.Event("OnMouseUp", &TControl::OnMouseUp);
    p.Event("OnResize", &TControl::OnResize);
    p.Event("OnCanResize", &TControl::OnCanResize);
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
    , FConstraints(std::make_unique<TSizeConstraints>(this))
    , FColor(clBtnFace)
    , FFont(std::make_unique<TFont>())
{
    // A change made straight to the font ends ParentFont; ApplyParentFont sets FUpdatingFont
    // around its copy so an inherited font keeps the flag.
    FFont->OnChange = [this](TObject*) {
        if (FUpdatingFont)
            return;
        FParentFont = false;
        FontChanged();
    };
}

bool TControl::MouseCapture() const
{
    return CaptureControl == this;
}

void TControl::SetMouseCapture(bool value)
{
    // Releasing from a control that does not hold the capture leaves the capture where it is.
    if (value)
        CaptureControl = this;
    else if (CaptureControl == this)
        CaptureControl = nullptr;
}

TControl::~TControl()
{
    // Capture is dropped first so the global never points at a freed control; the impl's Owner is
    // cleared before the impl is freed, so events its widget sends meanwhile are ignored.
    SetMouseCapture(false);
    Destroying();
    if (FAction)
        FAction->UnregisterClient(this);
    if (FParent)
        FParent->RemoveControl(this);
    FParent = nullptr;
    if (FImpl)
        FImpl->Owner = nullptr;
    FImpl.reset();
}

void TControl::SetName(const AnsiString& NewName)
{
    TComponent::SetName(NewName);
    if (FImpl && FImpl->Widget)
        FImpl->Widget->setObjectName(ToQ(NewName));
}

TComponent* TControl::GetParentComponent()
{
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
    // A parent that is not a windowed control is ignored.
    if (auto w = dynamic_cast<TWinControl*>(Value))
        SetParent(w);
}

void TControl::EnsurePeer() const
{
    // FCreatingPeer stops a second CreatePeer while one is running; a call made meanwhile returns
    // with no peer yet.
    if (!FImpl && !FCreatingPeer) {
        auto* self = const_cast<TControl*>(this);
        self->FCreatingPeer = true;
        self->CreatePeer();
        self->FCreatingPeer = false;
    }
}

void TControl::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    impl->Widget = new TPeer<QWidget>(impl.get());
    impl->SynthesizeClick = true;
    SetImpl(std::move(impl));
}

void TControl::SetImpl(std::unique_ptr<TControlImpl> impl)
{
    // SyncPeer copies the properties set before the peer existed onto the new widget.
    FImpl = std::move(impl);
    SyncPeer();
}

namespace {

// The font, and its colour as the text colour; disabled text keeps the toolkit's own grey.
// The scroll bars of a memo or list are drawn in the system's colours, not in the colours of the
// text area they scroll: in a white font on green their arrows and thumb would vanish.
void KeepScrollBarsPlain(QWidget* widget)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    if (!area)
        return;
    QPalette plain = QApplication::palette();
    // A resolve mask with every bit set marks each role as set on this palette, so the scroll bars
    // no longer inherit from the scroll area's palette.
    plain.setResolveMask(~QPalette::ResolveMask(0));
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        if (bar)
            bar->setPalette(plain);
}

void ApplyFontTo(QWidget* widget, TFont* font)
{
    widget->setFont(ToQFont(font));
    QPalette palette = widget->palette();
    const QColor ink = ToQColor(font->Color());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, ink);
    widget->setPalette(palette);
    KeepScrollBarsPlain(widget);
}

} // namespace

void TControl::SyncPeer()
{
    QWidget* w = FImpl ? FImpl->Widget.data() : nullptr;
    if (!w)
        return;
    w->setObjectName(ToQ(Name()));
    w->setMouseTracking(true);
    if (FParent) {
        // The parent's peer is made first so the widget can go into its client widget.
        FParent->EnsurePeer();
        w->setParent(FParent->FImpl->ClientWidget());
    }
    w->setGeometry(FLeft, FTop, FWidth, FHeight);
    w->setEnabled(FEnabled);
    ApplyFontTo(w, FFont.get());
    ColorChanged();
    ApplyHint();
    if (FCursor != crDefault)
        w->setCursor(CursorFor(FCursor));
    // A widget without a parent keeps its visibility as it is.
    if (FParent)
        w->setVisible(FVisible);
    TextChanged();
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    FParent = nullptr;
    if (AParent) {
        AParent->InsertControl(this);
        FParent = AParent;
    }
    EnsurePeer();
    if (QWidget* w = FImpl->Widget) {
        if (FParent) {
            FParent->EnsurePeer();
            w->setParent(FParent->FImpl->ClientWidget());
            w->setGeometry(FLeft, FTop, FWidth, FHeight);
            w->setVisible(FVisible);
        } else {
            // With no parent the widget is hidden before it is detached, so it does not show as a
            // window of its own.
            w->hide();
            w->setParent(nullptr);
        }
    }
    if (FParent) {
        // Joining a parent takes on its font, colour and hint where the control follows them, then
        // lets the parent align the control.
        ApplyParentFont();
        ApplyParentColor();
        ApplyHint();
        FParent->RealignFor(this);
    }
}

void TControl::SetAlign(TAlign value)
{
    if (value == FAlign)
        return;
    FAlign = value;
    if (FParent)
        FParent->RealignFor(this);
}

namespace {

// The largest position or size of a control, either sign: the toolkit's own limit for the size of a
// window. Positions and sizes read from a form or a chart file saturate here before anything is
// computed with them.
constexpr int MaxControlExtent = 16777215;

int SaturatedExtent(long long value)
{
    // The value comes as long long so sums such as FWidth + value are clamped before they could
    // overflow: 2,000,000,000 becomes 16,777,215 and -2,000,000,000 becomes -16,777,215.
    return static_cast<int>(std::clamp<long long>(value, -MaxControlExtent, MaxControlExtent));
}

} // namespace

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    ALeft = SaturatedExtent(ALeft);
    ATop = SaturatedExtent(ATop);
    // Constraints apply before the clamp, so a width of -5 ends as 0 and one of 20,000,000 as
    // 16,777,215.
    FConstraints->Apply(AWidth, AHeight);
    AWidth = std::clamp(AWidth, 0, MaxControlExtent);
    AHeight = std::clamp(AHeight, 0, MaxControlExtent);
    bool sized = AWidth != FWidth || AHeight != FHeight;
    // OnCanResize is asked only for a real size change outside loading; a veto keeps the old size,
    // but a move in the same call still happens.
    if (sized && OnCanResize && !ComponentState().Contains(csLoading)) {
        bool resize = true;
        Guarded([&] { OnCanResize(this, AWidth, AHeight, resize); });
        if (!resize) {
            AWidth = FWidth;
            AHeight = FHeight;
            sized = false;
        }
    }
    if (!sized && ALeft == FLeft && ATop == FTop)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FImpl && FImpl->Widget)
        FImpl->Widget->setGeometry(FLeft, FTop, FWidth, FHeight);
    // An aligned control moved or sized here has its parent lay out its aligned children again.
    if (FParent && FAlign != alNone)
        FParent->RealignFor(this);
    // Only a size change realigns the control's own children and calls Resized; a plain move does
    // neither.
    if (sized) {
        if (auto wc = dynamic_cast<TWinControl*>(this))
            wc->Realign();
        Resized();
    }
}

void TControl::UpdateBoundsFromAlign(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Unlike SetBounds, constraints apply but there is no OnCanResize, no saturation and no call
    // back into the parent's alignment.
    FConstraints->Apply(AWidth, AHeight);
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FImpl && FImpl->Widget)
        FImpl->Widget->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (sized) {
        if (auto wc = dynamic_cast<TWinControl*>(this))
            wc->Realign();
        Resized();
    }
}

void TControl::BoundsChangedByPeer(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The widget already has these bounds, so they are only recorded; neither constraints nor
    // OnCanResize are applied.
    bool sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (sized) {
        if (auto wc = dynamic_cast<TWinControl*>(this))
            wc->Realign();
        Resized();
    }
}

void TControl::Resized()
{
    // No OnResize while a form is being read or the control is being torn down.
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
        return;
    Guarded([&] { OnResize(this); });
}

int TControl::FindHelpContext() const
{
    // The nearest non-zero HelpContext up the parent chain; 0 when none has one.
    for (const TControl* c = this; c; c = c->Parent())
        if (c->HelpContext != 0)
            return c->HelpContext;
    return 0;
}

TRect TControl::BoundsRect() const
{
    return Bounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetBoundsRect(const TRect& r)
{
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

int TControl::ClientWidth() const
{
    return FWidth;
}

int TControl::ClientHeight() const
{
    return FHeight;
}

void TControl::SetClientWidth(int value)
{
    // Width grows by the gap between the wanted and the present client width: if the client width
    // reads 96 on a width of 100, asking for 200 gives 204.
    SetWidth(SaturatedExtent(static_cast<long long>(FWidth) + value - ClientWidth()));
}

void TControl::SetClientHeight(int value)
{
    SetHeight(SaturatedExtent(static_cast<long long>(FHeight) + value - ClientHeight()));
}

TRect TControl::ClientRect() const
{
    return Rect(0, 0, ClientWidth(), ClientHeight());
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    // The peer is created if needed so the mapping has a widget to work on.
    EnsurePeer();
    QPoint g = FImpl->ClientWidget()->mapToGlobal(QPoint(p.X, p.Y));
    return TPoint(g.x(), g.y());
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    EnsurePeer();
    QPoint l = FImpl->ClientWidget()->mapFromGlobal(QPoint(p.X, p.Y));
    return TPoint(l.x(), l.y());
}

void TControl::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    // A control without a parent only records the flag; with one, the parent realigns after the
    // change.
    if (FImpl && FImpl->Widget && FParent)
        FImpl->Widget->setVisible(value);
    if (FParent)
        FParent->Realign();
}

bool TControl::Showing() const
{
    // Showing only when the control and each of its ancestors are visible; a parentless control
    // asks its own widget.
    if (!FVisible)
        return false;
    if (FParent)
        return FParent->Showing();
    return FImpl && FImpl->Widget && FImpl->Widget->isVisible();
}

void TControl::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    if (FImpl && FImpl->Widget)
        FImpl->Widget->setEnabled(value);
    // Invalidate repaints a custom-drawn control in its new state.
    Invalidate();
}

void TControl::SetColor(TColor value)
{
    // Setting a colour ends ParentColor even when the colour is unchanged; children that follow
    // their parent's colour then take the new one.
    FParentColor = false;
    if (value == FColor)
        return;
    FColor = value;
    ColorChanged();
    if (auto wc = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < wc->ControlCount(); ++i)
            wc->Controls(i)->ApplyParentColor();
}

void TControl::SetParentColor(bool value)
{
    FParentColor = value;
    ApplyParentColor();
}

void TControl::ApplyParentColor()
{
    // The cascade stops at a child that does not follow its parent or already has its colour.
    if (!FParentColor || !FParent)
        return;
    TColor c = FParent->Color();
    if (c == FColor)
        return;
    FColor = c;
    ColorChanged();
    if (auto wc = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < wc->ControlCount(); ++i)
            wc->Controls(i)->ApplyParentColor();
}

void TControl::ConstraintsChanged()
{
}

void TControl::ColorChanged()
{
    if (!FImpl || !FImpl->Widget)
        return;
    QWidget* w = FImpl->Widget;
    // A custom-drawn control fills itself with Color when erased, so a repaint is all it needs.
    if (FImpl->CustomPaint) {
        w->update();
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(FColor));
    // The colour is the text area of edits and lists; the box of a check box or radio button keeps
    // the window colour (also under a coloured parent, whose text-area colour it would inherit), or
    // an unchecked box would look like a disabled one.
    if (dynamic_cast<const TButtonControl*>(this)) {
        pal.setColor(QPalette::Active, QPalette::Base, ToQColor(clWindow));
        pal.setColor(QPalette::Inactive, QPalette::Base, ToQColor(clWindow));
        pal.setColor(QPalette::Disabled, QPalette::Base, ToQColor(clBtnFace));
    } else if (FColor != clBtnFace)
        pal.setColor(QPalette::Base, ToQColor(FColor));
    w->setPalette(pal);
    KeepScrollBarsPlain(w);
}

void TControl::SetFont(TFont* value)
{
    FFont->Assign(value);
}

void TControl::SetParentFont(bool value)
{
    FParentFont = value;
    ApplyParentFont();
}

void TControl::ApplyParentFont()
{
    if (!FParentFont || !FParent)
        return;
    FUpdatingFont = true;
    FFont->Assign(FParent->Font());
    FUpdatingFont = false;
    FontChanged();
}

void TControl::FontChanged()
{
    if (FImpl && FImpl->Widget) {
        ApplyFontTo(FImpl->Widget, FFont.get());
        FImpl->Widget->update();
    }
    // Children that follow their parent's font are refreshed, which carries the change down the
    // tree.
    if (auto wc = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < wc->ControlCount(); ++i)
            wc->Controls(i)->ApplyParentFont();
}

void TControl::SetHint(const AnsiString& value)
{
    FHint = value;
    ApplyHint();
}

void TControl::SetShowHint(bool value)
{
    FShowHint = value;
    FParentShowHint = false;
    ApplyHint();
}

void TControl::SetParentShowHint(bool value)
{
    FParentShowHint = value;
    ApplyHint();
}

bool TControl::EffectiveShowHint() const
{
    // Follows the parent chain while ParentShowHint is set; the first control with its own flag
    // decides.
    if (FParentShowHint && FParent)
        return FParent->EffectiveShowHint();
    return FShowHint;
}

void TControl::ApplyHint()
{
    // The tooltip is GetShortHint of Hint, or empty when hints are off; children are redone since
    // they may take their flag from this control.
    if (FImpl && FImpl->Widget)
        FImpl->Widget->setToolTip(EffectiveShowHint() ? ToQ(GetShortHint(FHint)) : QString());
    if (auto wc = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < wc->ControlCount(); ++i)
            wc->Controls(i)->ApplyHint();
}

void TControl::SetCursor(TCursor value)
{
    FCursor = value;
    if (FImpl && FImpl->Widget) {
        // crDefault drops the widget's own cursor, so it shows whatever its parent widget shows.
        if (value == crDefault)
            FImpl->Widget->unsetCursor();
        else
            FImpl->Widget->setCursor(CursorFor(value));
    }
}

void TControl::SetText(const AnsiString& value)
{
    if (value == FText)
        return;
    FText = value;
    TextChanged();
}

void TControl::SetPopupMenu(TPopupMenu* value)
{
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = value;
    // Free notification makes Notification clear the pointer when the menu is destroyed.
    if (value)
        value->FreeNotification(this);
}

void TControl::SetAction(TBasicAction* value)
{
    if (value == FAction)
        return;
    if (FAction) {
        FAction->UnregisterClient(this);
        FAction->RemoveFreeNotification(this);
    }
    FAction = value;
    if (FAction) {
        FAction->RegisterClient(this);
        FAction->FreeNotification(this);
        // The new action's properties are pulled in at once.
        ActionChanged();
    }
}

void TControl::ActionChanged()
{
    // Only a TAction carries these properties; any other action changes nothing here.
    auto a = dynamic_cast<TAction*>(FAction);
    if (!a)
        return;
    // A tool button keeps its own caption; hint, enabled state and visibility come from the action
    // for every control.
    if (!dynamic_cast<TToolButton*>(this))
        SetCaption(a->Caption());
    SetHint(a->Hint());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // A removed popup menu or action is forgotten so no pointer to it remains.
    if (Operation == opRemove) {
        if (AComponent == FPopupMenu)
            FPopupMenu = nullptr;
        if (AComponent == FAction)
            FAction = nullptr;
    }
}

void TControl::Invalidate()
{
    if (FImpl && FImpl->Widget)
        FImpl->Widget->update();
}

void TControl::Repaint()
{
    if (FImpl && FImpl->Widget)
        FImpl->Widget->repaint();
}

void TControl::Update()
{
    // Painting what is pending at once is what a repaint of the window does here (a control's own
    // Repaint may also mark its drawing stale).
    TControl::Repaint();
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::DblClick()
{
    OnDblClick(this);
}

void TControl::SetRoundRegion(int Diameter)
{
    // The diameter is halved for the corner radii: 20 gives corners of radius 10 on a mask of the
    // present size; 0 or a negative value clears the mask.
    FRoundRegion = std::max(0, Diameter);
    EnsurePeer();
    QWidget* w = FImpl->Widget;
    if (!w)
        return;
    if (FRoundRegion == 0) {
        w->clearMask();
    } else {
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, FWidth, FHeight), FRoundRegion / 2.0, FRoundRegion / 2.0);
        w->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    w->update();
}

TPoint MouseCursorPos()
{
    QPoint p = QCursor::pos();
    return TPoint(p.x(), p.y());
}

void TControl::BringToFront()
{
    if (FImpl && FImpl->Widget)
        FImpl->Widget->raise();
}

void TControl::SendToBack()
{
    if (FImpl && FImpl->Widget)
        FImpl->Widget->lower();
}

void TControl::Click()
{
    // OnClick wins: the action runs only when no handler is set.
    if (OnClick) {
        OnClick(this);
    } else if (FAction) {
        FAction->Execute();
    }
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // Once loaded the control has a peer, even if nothing asked for one while the form was read.
    EnsurePeer();
}

// ---------------------------------------------------------------------------------------------------
// Custom-drawn controls

KELVANOR_CLASS_IMPL(TGraphicControl)
KELVANOR_CLASS_IMPL(TCustomControl)

namespace {
// The plain widget a custom-drawn control paints itself. The control covers all of its area with
// its buffer, so nothing behind it is painted first when it is updated.
std::unique_ptr<TControlImpl> CustomDrawnPeer(TControl* control)
{
    auto impl = std::make_unique<TControlImpl>(control);
    impl->Widget = new TPeer<QWidget>(impl.get());
    impl->SynthesizeClick = true;
    impl->CustomPaint = true;
    impl->Widget->setAttribute(Qt::WA_OpaquePaintEvent);
    return impl;
}
} // namespace

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner)
{
}
TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::CreatePeer()
{
    SetImpl(CustomDrawnPeer(this));
}

TCanvas* TGraphicControl::Canvas()
{
    // Made on first use; one canvas per control, drawing on its back buffer.
    if (!FCanvas)
        FCanvas = std::make_unique<TControlCanvas>(this);
    return FCanvas.get();
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner)
{
}
TCustomControl::~TCustomControl() = default;

void TCustomControl::CreatePeer()
{
    SetImpl(CustomDrawnPeer(this));
}

TCanvas* TCustomControl::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TControlCanvas>(this);
    return FCanvas.get();
}

void TCustomControl::EraseBackground()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(Rect(0, 0, Width(), Height()));
}

bool TCustomControl::DoMouseWheel(TShiftState, int, const TPoint&)
{
    // No wheel handling by default, so the event is not consumed.
    return false;
}

void RegisterControlsClasses()
{
    RegisterClassesOf<TSizeConstraints, TControl, TWinControl, TGraphicControl, TCustomControl>();
}

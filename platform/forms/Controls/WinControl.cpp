// Windowed controls (TWinControl): children, tab order, focus, alignment, keys handed to the parent
// form.

#include "platform/forms/Controls.h"

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// TWinControl

KELVANOR_PUBLISHED(TWinControl)
{
    p.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    p.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    p.Event("OnKeyDown", &TWinControl::OnKeyDown);
    p.Event("OnKeyPress", &TWinControl::OnKeyPress);
    p.Event("OnKeyUp", &TWinControl::OnKeyUp);
    p.Event("OnEnter", &TWinControl::OnEnter);
    p.Event("OnExit", &TWinControl::OnExit);
}

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner)
{
}

TWinControl::~TWinControl()
{
    // Children outlive this control when someone else owns them: they only lose their parent.
    std::vector<TControl*> children = FControls;
    // The loop walks a copy of the list. Each child's native widget is hidden and unparented,
    // because a Qt widget deletes its child widgets when it is destroyed.
    for (TControl* c : children) {
        c->FParent = nullptr;
        if (c->FImpl && c->FImpl->Widget) {
            c->FImpl->Widget->hide();
            c->FImpl->Widget->setParent(nullptr);
        }
    }
    FControls.clear();
}

// Throws EListError for any index outside 0 to ControlCount() - 1.
TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return FControls[index];
}

void TWinControl::InsertControl(TControl* control)
{
    // Appends at the end; this insertion order is the last tie-break when AlignControls sorts a
    // group.
    FControls.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it != FControls.end())
        FControls.erase(it);
    // While this control is being destroyed, the layout is not redone for each child that leaves.
    if (!ComponentState().Contains(csDestroying))
        Realign();
}

void TWinControl::SetTabOrder(int value)
{
    FTabOrder = value;
}

void TWinControl::SetTabStop(bool value)
{
    // Constructors call this: the native peer must not be made here (it would be of the base class).
    FTabStop = value;
    // Only switching TabStop on changes the focus policy; switching it off leaves the widget's
    // policy as it was.
    if (FImpl && FImpl->Widget && value)
        FImpl->Widget->setFocusPolicy(Qt::StrongFocus);
}

void TWinControl::SetFocus()
{
    if (QWidget* w = Impl()->Widget) {
        // Once the widget has focus, the enclosing form, if it is not this control, records this
        // control as its active one.
        w->setFocus(Qt::OtherFocusReason);
        if (TForm* f = GetParentForm(this); f && f != this)
            f->SetActiveControl(this);
    }
}

bool TWinControl::Focused() const
{
    QWidget* w = Impl()->Widget;
    // Also true when focus sits on a widget nested inside this one.
    return w
        && (w->hasFocus() || (QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget())));
}

bool TWinControl::CanFocus() const
{
    // A hidden or disabled control anywhere on the way up to the root makes this one unable to
    // take focus.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::EnableAlign()
{
    // Only the call that brings the lock from 1 to 0 realigns; at 0, extra calls do nothing, so
    // the count never goes below zero.
    if (FAlignLock > 0 && --FAlignLock == 0)
        Realign();
}

TRect TWinControl::AlignRect() const
{
    return ClientRect();
}

void TWinControl::Realign()
{
    // Returns at once while alignment is locked or already running, so a child resized during a
    // pass cannot start a nested pass.
    if (FAlignLock > 0 || FAligning)
        return;
    FAligning = true;
    TRect r = AlignRect();
    // The flag is cleared on the exception path too, or every later Realign would return without
    // doing anything.
    try {
        AlignControls(r);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::RealignFor(TControl* control)
{
    // The previous trigger is restored afterwards, even when an exception is thrown, so each
    // nested call sees its own control.
    TControl* before = FAlignTrigger;
    FAlignTrigger = control;
    try {
        Realign();
    } catch (...) {
        FAlignTrigger = before;
        throw;
    }
    FAlignTrigger = before;
}

void TWinControl::AlignControls(TRect& r)
{
    // The toolkit's order: top, bottom, left, right, client; inside a group by position, ties by
    // the order the controls were inserted.
    static const TAlign order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign align : order) {
        std::vector<TControl*> group;
        for (TControl* c : FControls)
            if (c->Align() == align && c->Visible())
                group.push_back(c);
        // Each group is sorted from the edge it docks to. Bottom and right use the negated far
        // edge so the outermost control comes first.
        auto key = [align](const TControl* c) {
            switch (align) {
            case alTop: return c->Top();
            // For two bottom controls with Top 300, Height 20 (edge 320) and Top 250, Height 30
            // (edge 280), the keys are -320 and -280, so the first one is placed lowest.
            case alBottom: return -(c->Top() + c->Height());
            case alLeft: return c->Left();
            case alRight: return -(c->Left() + c->Width());
            default: return 0;
            }
        };
        std::stable_sort(group.begin(), group.end(), [&](TControl* a, TControl* b) {
            if (key(a) != key(b))
                return key(a) < key(b);
            // On equal keys the control that started this realign goes first, so a control just
            // moved onto an occupied spot takes it; other ties keep insertion order through
            // stable_sort.
            return a == FAlignTrigger && b != FAlignTrigger;
        });
        for (TControl* c : group) {
            // The remaining space is clamped at 0, so once it runs out, controls get zero and not
            // negative sizes. With r at 200x100, a top control 30 high leaves 200x70.
            int w = std::max(0, r.Width()), h = std::max(0, r.Height());
            switch (align) {
            case alTop:
                c->UpdateBoundsFromAlign(r.Left, r.Top, w, c->Height());
                r.Top += c->Height();
                break;
            case alBottom:
                c->UpdateBoundsFromAlign(r.Left, r.Bottom - c->Height(), w, c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->UpdateBoundsFromAlign(r.Left, r.Top, c->Width(), h);
                r.Left += c->Width();
                break;
            case alRight:
                c->UpdateBoundsFromAlign(r.Right - c->Width(), r.Top, c->Width(), h);
                r.Right -= c->Width();
                break;
            // Every client-aligned control gets the whole remaining rect, and r is not shrunk for
            // them, so they overlap.
            case alClient: c->UpdateBoundsFromAlign(r.Left, r.Top, w, h); break;
            default: break;
            }
        }
    }
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Realigns once the loaded properties are all in place.
    Realign();
}

bool TWinControl::DoKeyDown(unsigned short& key, TShiftState shift)
{
    TForm* f = GetParentForm(this);
    // With KeyPreview on the parent form, the form sees the key first; if it reports the key
    // handled, this control's handler is skipped and false is returned.
    if (f && f != this && f->KeyPreview() && !f->DoKeyDown(key, shift))
        return false;
    // The form's preview may have set key to 0, and a handler that sets it to 0 also makes the
    // result false.
    if (key && OnKeyDown)
        OnKeyDown(this, key, shift);
    return key != 0;
}

bool TWinControl::DoKeyPress(char& key)
{
    TForm* f = GetParentForm(this);
    if (f && f != this && f->KeyPreview() && !f->DoKeyPress(key))
        return false;
    if (key && OnKeyPress)
        OnKeyPress(this, key);
    return key != 0;
}

bool TWinControl::DoKeyUp(unsigned short& key, TShiftState shift)
{
    TForm* f = GetParentForm(this);
    if (f && f != this && f->KeyPreview() && !f->DoKeyUp(key, shift))
        return false;
    if (key && OnKeyUp)
        OnKeyUp(this, key, shift);
    return key != 0;
}

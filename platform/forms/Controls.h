#pragma once

// Controls: the visual component classes every window is built from. A control is a TComponent
// (owner, name, tag, streaming) that also has a parent control and a rectangle in the parent's
// client area. Windowed controls (TWinControl) hold child controls and lay them out by Align.
//
// Properties follow one convention: `X()` reads, `SetX(v)` writes; events are public function
// objects (`OnClick = ...`) that the form loader binds by handler name.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Classes.h"

#include <functional>
#include <memory>
#include <vector>

class TWinControl;
class TPopupMenu;
class TBasicAction;
struct TControlImpl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle; // controls with a border use bsNone and bsSingle

// Keyboard and mouse state of an input event.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

// Cursor ids: the standard shapes are negative; a program registers its own (>0) with
// TScreen::SetCursors.
using TCursor = int;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

// Virtual key codes of the keys the program handles (letters and digits are their ASCII codes).
enum : unsigned short {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
};

using TMouseEvent = Event<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = Event<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = Event<void(TObject* Sender, unsigned short& Key, TShiftState Shift)>;
using TKeyPressEvent = Event<void(TObject* Sender, char& Key)>;
using TCanResizeEvent = Event<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

// The mouse pointer in screen pixels.
TPoint MouseCursorPos();

// Names of the standard cursors ("crDefault", "crArrow", ... "crHandPoint"): each name with its id
// in turn, and the look-ups both ways (false when the table does not hold the name or id).
using TGetStrProc = std::function<void(const AnsiString& S)>;
void GetCursorValues(const TGetStrProc& Proc);
bool CursorToIdent(int Cursor, AnsiString& Ident);
bool IdentToCursor(const AnsiString& Ident, int& Cursor);
// The same table for published cursor properties.
const TIdentMap& CursorIdentMap();

// The part of a "short|long" hint shown at the control, and the part for the status bar.
AnsiString GetShortHint(const AnsiString& hint);
AnsiString GetLongHint(const AnsiString& hint);

// --- drag and drop
// A drag moving over a control: it came in, it left, or it moved within.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Source is the control being dragged; Accept starts true when a handler is set.
using TDragOverEvent
    = Event<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = Event<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is the control the drag was dropped on (null: cancelled or refused).
using TEndDragEvent = Event<void(TObject* Sender, TObject* Target, int X, int Y)>;
// Pixels the mouse moves with the button held before a delayed drag starts.
constexpr int DefaultDragThreshold = 5;

class TControl;

// Smallest and largest size of a control (0: no limit). The layout and SetBounds keep to them.
class TSizeConstraints : public TPersistent {
    KELVANOR_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* control)
        : FControl(control)
    {
    }
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMinWidth(int v);
    void SetMinHeight(int v);
    void SetMaxWidth(int v);
    void SetMaxHeight(int v);
    void Assign(TPersistent* Source) override;
    // The size kept within the limits.
    void Apply(int& width, int& height) const;

private:
    void Changed();
    TControl* FControl;
    int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

class TControl : public TComponent {
    KELVANOR_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
    void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
    void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
    void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const;
    void SetBoundsRect(const TRect& r);

    // The inner area where children and drawing go; equal to the size for most controls.
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    TRect ClientRect() const;
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a shown top-level window.
    bool Showing() const;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool value);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);

    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value); // copies
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool value);

    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool value);

    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);

    // Caption and Text are one text, as in every control of this toolkit.
    AnsiString Caption() const { return GetText(); }
    void SetCaption(const AnsiString& value) { SetText(value); }
    AnsiString Text() const { return GetText(); }
    virtual AnsiString GetText() const { return FText; }
    virtual void SetText(const AnsiString& value);

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* value);

    // A linked action gives the control its caption, hint, enabled and visible state and its click.
    TBasicAction* Action() const { return FAction; }
    void SetAction(TBasicAction* value);
    // Called by the linked action whenever one of its properties changed.
    virtual void ActionChanged();

    // Controls with a drawing of their own (charts) mark it stale here; the base asks for a paint.
    virtual void Invalidate();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void BringToFront();
    void SendToBack();
    // The window shows only inside the rectangle (0, 0, Width, Height) with corners rounded to the
    // diameter; 0 shows the whole rectangle again. Set again after a resize.
    void SetRoundRegion(int Diameter);
    int RoundRegion() const { return FRoundRegion; }

    // Simulated input, as the toolkit delivers it (also for tests and keyboard accelerators).
    virtual void Click();

    // The control that receives the mouse until the button is released: the toolkit gives it to the
    // control a button went down on and takes it back at the release; at most one control has it.
    bool MouseCapture() const;
    void SetMouseCapture(bool value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;
    TCanResizeEvent OnCanResize;

    TSizeConstraints* Constraints() const { return FConstraints.get(); }

    // --- help context
    // The help topic of the control; 0: none, ask the parent.
    int HelpContext = 0;
    // The first help context other than 0 from this control up through its parents; 0: none.
    int FindHelpContext() const;

    // --- drag and drop
    // Starts dragging this control with the mouse: at once, or once the mouse has moved Threshold
    // pixels (negative: DefaultDragThreshold) with a button held. The release drops it on the control
    // under the mouse when that control accepts it; Escape, or a release over no accepting control,
    // cancels. Only one drag runs at a time.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Ends this control's drag: dropped on the control under the mouse when Drop, else cancelled.
    void EndDrag(bool Drop);
    // A drag of this control started (past the threshold) and has not ended.
    bool Dragging() const;
    // A drag moved over the control (client pixels); the default asks OnDragOver.
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    // An accepted drag was dropped on the control; the default fires OnDragDrop.
    virtual void DragDrop(TObject* Source, int X, int Y);
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // --- mouse enter/leave, arrow keys
    // The mouse came onto the control or went off it, as the toolkit delivers it (tests call them
    // too); the defaults fire the events.
    virtual void MouseEntered();
    virtual void MouseLeft();
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // Platform side only: the native peer (opaque outside the toolkit).
    TControlImpl* Impl() const
    {
        EnsurePeer();
        return FImpl.get();
    }
    void SetName(const AnsiString& NewName) override;
    // Streaming: a control read inside another becomes its child.
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

protected:
    // Hook for the native peer: the text, font, colour or enabled state changed.
    virtual void TextChanged() { }
    virtual void FontChanged();
    virtual void ColorChanged();
    // The size limits changed (forms pass them on to their window).
    virtual void ConstraintsChanged();
    // Makes the native peer on first use.
    void EnsurePeer() const;
    // Creates the native peer; every class that needs its own native widget overrides it.
    virtual void CreatePeer();
    void SetImpl(std::unique_ptr<TControlImpl> impl);

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Fires OnResize (not while the form is being read).
    virtual void Resized();
    // Mouse input as the toolkit delivers it (client pixels); the defaults fire the events. A double
    // click arrives as MouseDown with ssDouble in Shift, then DblClick.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();

    // Moves the native peer to the stored rectangle; aligned layout writes through this.
    void UpdateBoundsFromAlign(int ALeft, int ATop, int AWidth, int AHeight);
    // Resize notification from the native side (e.g. a top-level window resized by the user).
    void BoundsChangedByPeer(int ALeft, int ATop, int AWidth, int AHeight);

    AnsiString FText;

private:
    friend class TWinControl;
    friend struct TControlImpl;
    friend class TControlAccess;
    friend struct TPaintBridge;
    friend class TSizeConstraints;

    void SyncPeer();
    bool EffectiveShowHint() const;
    void ApplyParentFont();
    void ApplyParentColor();
    void ApplyHint();

    mutable std::unique_ptr<TControlImpl> FImpl;
    std::unique_ptr<TSizeConstraints> FConstraints;
    TWinControl* FParent = nullptr;
    TAlign FAlign = alNone;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor;
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FUpdatingFont = false;
    bool FCreatingPeer = false;
    AnsiString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    int FRoundRegion = 0;
    TPopupMenu* FPopupMenu = nullptr;
    TBasicAction* FAction = nullptr;
};

class TWinControl : public TControl {
    KELVANOR_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int index) const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);

    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;

    // Lays out the aligned children again: alTop, alBottom, alLeft, alRight, then alClient, each
    // group in the order of its position (then of insertion).
    void Realign();
    // The same after `control` moved: where positions tie, it goes first.
    void RealignFor(TControl* control);
    void DisableAlign() { ++FAlignLock; }
    void EnableAlign();

    // The children's rectangle inside the client area (controls with borders make it smaller).
    virtual TRect AlignRect() const;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // Keyboard input as the toolkit delivers it; returns false when a handler cleared the key.
    virtual bool DoKeyDown(unsigned short& key, TShiftState shift);
    virtual bool DoKeyPress(char& key);
    virtual bool DoKeyUp(unsigned short& key, TShiftState shift);

protected:
    // Children become native children of this control's client peer.
    virtual void InsertControl(TControl* control);
    virtual void RemoveControl(TControl* control);
    // Called after the layout of the children changed (e.g. a form places its MDI area in the rest).
    virtual void AlignControls(TRect& rect);
    void Loaded() override;
    // Places a child without asking it (layouts of their own, e.g. tool bars).
    static void UpdateChildBounds(TControl* c, int l, int t, int w, int h)
    {
        c->UpdateBoundsFromAlign(l, t, w, h);
    }

private:
    friend class TControl;
    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    bool FTabStop = false;
    int FAlignLock = 0;
    bool FAligning = false;
    TControl* FAlignTrigger = nullptr;
};

// A control that draws itself through Canvas in Paint (no children).
class TGraphicControl : public TControl {
    KELVANOR_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    // The back buffer of the control: drawing on it outside Paint stays there and asks for an update.
    TCanvas* Canvas();

protected:
    virtual void Paint() { }
    void CreatePeer() override;

private:
    friend struct TPaintBridge;
    std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control that draws itself through Canvas in Paint and may hold children. Its canvas
// is a back buffer of the control's size that keeps its pixels between paints: what is drawn on it
// outside Paint stays there and is shown by the update that drawing asks for.
class TCustomControl : public TWinControl {
    KELVANOR_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas();

protected:
    virtual void Paint() { }
    // Before each Paint: fills the canvas with Color. A control that paints its whole area, and
    // keeps what it drew outside Paint, overrides it to leave the back buffer as it is.
    virtual void EraseBackground();
    // The mouse left the control.
    virtual void MouseLeave() { }
    // A turn of the mouse wheel (120 per notch, positive away from the user) at a client point;
    // true when handled.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos);
    void CreatePeer() override;

private:
    friend struct TPaintBridge;
    std::unique_ptr<TCanvas> FCanvas;
};

// Registers the control classes of this unit with the class registry.
void RegisterControlsClasses();

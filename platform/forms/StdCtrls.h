#pragma once

// Standard controls: labels, buttons, edits, memos, check and radio buttons, combo and list boxes,
// group boxes.

#include "platform/forms/Controls.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TScrollBarKind { sbHorizontal, sbVertical };

// What an owner-drawn row is: selected, focused, or the face of a closed combo box.
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
// Draws row Index into Rect on the control's Canvas.
using TDrawItemEvent = Event<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TLabel : public TGraphicControl {
    KELVANOR_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The control whose accelerator ("&X" in the caption) focuses it.
    TWinControl* FocusControl = nullptr;

protected:
    void CreatePeer() override;
    void TextChanged() override;
    void FontChanged() override;
    void Loaded() override;

private:
    void AdjustSize();
    void ApplyAlignment();
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
};

// A windowed label (keeps its own background).
class TStaticText : public TWinControl {
    KELVANOR_CLASS(TStaticText, TWinControl)
public:
    explicit TStaticText(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

protected:
    void CreatePeer() override;
    void TextChanged() override;
    void FontChanged() override;
    void Loaded() override;

private:
    void AdjustSize();
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TBorderStyle FBorderStyle = bsNone;
};

class TButtonControl : public TWinControl {
    KELVANOR_CLASS(TButtonControl, TWinControl)
public:
    using TWinControl::TWinControl;
};

class TButton : public TButtonControl {
    KELVANOR_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    // Clicking the button sets this result on its form (mrNone: nothing).
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int value) { FModalResult = value; }
    // Enter runs the default button, Escape the cancel button of the form.
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    void Click() override;
    // Called after the face has been drawn, with a context on it: classes draw their own marks
    // over the face here.
    virtual void PaintWindow(HDC dc);

protected:
    void CreatePeer() override;
    void TextChanged() override;

private:
    int FModalResult = 0;
    bool FDefault = false;
    bool FCancel = false;
};

class TCustomEdit : public TWinControl {
    KELVANOR_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value) { FCharCase = value; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);

    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    AnsiString SelText() const;
    void SelectAll();
    void Clear() { SetText(AnsiString()); }
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    TNotifyEvent OnChange;

    // Internal: the native text changed (the user typed); fires OnChange.
    virtual void NativeTextChanged();

protected:
    virtual void ApplyReadOnly();
    virtual void ApplyMaxLength();
    int FMaxLength = 0;
    bool FReadOnly = false;
    TEditCharCase FCharCase = ecNormal;
    TBorderStyle FBorderStyle = bsSingle;
};

class TEdit : public TCustomEdit {
    KELVANOR_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* AOwner);
    AnsiString GetText() const override;
    void SetText(const AnsiString& value) override;
    // The character shown in place of each typed one (0: the text itself).
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char value);

protected:
    void CreatePeer() override;

private:
    char FPasswordChar = 0;
};

class TMemo : public TCustomEdit {
    KELVANOR_CLASS(TMemo, TCustomEdit)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    // The lines of the memo; changing them changes the control at once.
    TStrings* Lines() const;
    void SetLines(TStrings* value); // copies
    AnsiString GetText() const override;
    void SetText(const AnsiString& value) override;
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool value) { FWantTabs = value; }
    // The height the memo needs to show all its lines at its present width without scrolling, its
    // frame included: a box whose text is laid out in another font than the one it was drawn for
    // can grow by the difference.
    int HeightForText() const;

protected:
    void CreatePeer() override;

private:
    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    TAlignment FAlignment = taLeftJustify;
    bool FWantReturns = true;
    bool FWantTabs = false;
};

class TCheckBox : public TButtonControl {
    KELVANOR_CLASS(TCheckBox, TButtonControl)
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const;
    void SetChecked(bool value);
    TCheckBoxState State() const;
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    void Click() override;

protected:
    void CreatePeer() override;
    void TextChanged() override;

private:
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

class TRadioButton : public TButtonControl {
    KELVANOR_CLASS(TRadioButton, TButtonControl)
public:
    explicit TRadioButton(TComponent* AOwner);
    bool Checked() const;
    // Checking one radio button unchecks its siblings of the same parent.
    void SetChecked(bool value);
    void Click() override;

protected:
    void CreatePeer() override;
    void TextChanged() override;
};

class TCustomListControl : public TWinControl {
    KELVANOR_CLASS(TCustomListControl, TWinControl)
public:
    explicit TCustomListControl(TComponent* AOwner);
    ~TCustomListControl() override;
    // The items; changing them changes the control at once.
    TStrings* Items() const;
    void SetItems(TStrings* value); // copies
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int value) = 0;
    void Clear();
    int Count() const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);

    // Internal: the item list changed.
    virtual void ItemsChanged() = 0;

    // The selection as streamed: while loading it waits until the items and the style are in.
    int StreamedItemIndex() const { return ItemIndex(); }
    void SetStreamedItemIndex(int value);

    // Owner-drawn rows: the toolkit paints each row through DrawItem on Canvas, whose device
    // context is the row's painter while it runs (none outside painting).
    virtual bool OwnerDrawn() const = 0;
    virtual int RowHeight() const = 0;
    TCanvas* Canvas();
    // Prepares Canvas as the toolkit does (font, highlight or window colours by State) and runs
    // OnDrawItem, or fills the row and writes its text when no handler is set.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
    TDrawItemEvent OnDrawItem;

protected:
    void Loaded() override;

    std::unique_ptr<TStrings> FItems;
    bool FSorted = false;

private:
    int FPendingItemIndex = -1;
    bool FHasPendingItemIndex = false;
    std::unique_ptr<TCanvas> FCanvas;
};

class TComboBox : public TCustomListControl {
    KELVANOR_CLASS(TComboBox, TCustomListControl)
public:
    explicit TComboBox(TComponent* AOwner);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    int ItemIndex() const override;
    void SetItemIndex(int value) override;
    AnsiString GetText() const override;
    void SetText(const AnsiString& value) override;
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    void ItemsChanged() override;
    bool DroppedDown() const;
    void SetDroppedDown(bool value);
    // Height of the items of the drop-down list in pixels.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    bool OwnerDrawn() const override { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    int RowHeight() const override { return FItemHeight; }

    // Notifications for classes that draw over the box: after the box has been painted (canvas on
    // it), the mouse entered or left it, the focus moved (to or from any control of its form).
    virtual void PaintOver(TCanvas* canvas);
    virtual void MouseEnter() { }
    virtual void MouseLeave() { }
    virtual void FocusChanged() { }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    void CreatePeer() override;
    void Loaded() override;

private:
    // Makes the native box editable or not as the style asks.
    void ApplyStyle();
    void ShowText(const AnsiString& value);

    TComboBoxStyle FStyle = csDropDown;
    int FItemHeight = 16;
    int FDropDownCount = 8;
    int FMaxLength = 0;
    // A text read with the form, shown once the box has its final style.
    bool FHasStreamedText = false;
};

class TListBox : public TCustomListControl {
    KELVANOR_CLASS(TListBox, TCustomListControl)
public:
    explicit TListBox(TComponent* AOwner);
    int ItemIndex() const override;
    void SetItemIndex(int value) override;
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;
    int TopIndex() const;
    void SetTopIndex(int value);
    void ItemsChanged() override;
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle value);
    // Height of the rows of an owner-drawn list in pixels.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int value);
    bool OwnerDrawn() const override { return FStyle != lbStandard; }
    int RowHeight() const override { return FStyle != lbStandard ? FItemHeight : 0; }
    // The rectangle of row Index in client pixels (empty when there is no such row).
    TRect ItemRect(int Index) const;

    // --- list box: owner draw, item rect
    // The row at the client point; past the last row: -1 when Existing, else the row count.
    int ItemAtPos(const TPoint& Pos, bool Existing) const;
    // Asks for a repaint of one row.
    void InvalidateItem(int Index);
    // Makes row Index current (the keyboard's row, ItemIndex) without changing which rows are
    // selected; -1: none.
    void SetCurrentRow(int Index);

protected:
    void CreatePeer() override;

private:
    bool FMultiSelect = false;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 16;
};

class TScrollBar : public TWinControl {
    KELVANOR_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind value);
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    // Kept within Min..Max; a change fires OnChange (not while the form is read).
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int value);
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int value);
    TNotifyEvent OnChange;

    // Internal: the native bar moved.
    void NativeChanged(int value);

protected:
    void CreatePeer() override;

private:
    void Apply();
    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0, FMax = 100, FPosition = 0, FSmallChange = 1, FLargeChange = 1;
};

class TGroupBox : public TCustomControl {
    KELVANOR_CLASS(TGroupBox, TCustomControl)
public:
    explicit TGroupBox(TComponent* AOwner);
    TRect AlignRect() const override;

protected:
    void CreatePeer() override;
    void TextChanged() override;
};

void RegisterStdCtrlsClasses();

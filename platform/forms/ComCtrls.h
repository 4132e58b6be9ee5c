#pragma once

// Common controls: tool bar, status bar, page control, progress bar, track bar, up-down.

#include "platform/forms/StdCtrls.h"

class TCustomImageList;
class TToolBar;
class TPageControl;
class TStatusBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
    KELVANOR_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* AOwner);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool value) { FGrouped = value; }
    TToolBar* ToolBar() const;
    void ActionChanged() override;
    void Click() override;

protected:
    void Paint() override;
    void SetParent(TWinControl* AParent) override;

private:
    friend class TToolBar;
    int FImageIndex = -1;
    TToolButtonStyle FStyle = tbsButton;
    bool FDown = false;
    bool FGrouped = false;
    bool FPressed = false;
};

// A row of tool buttons, laid out left to right in the order of their Left.
class TToolBar : public TCustomControl {
    KELVANOR_CLASS(TToolBar, TCustomControl)
public:
    explicit TToolBar(TComponent* AOwner);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* value);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;
    // Places the buttons again (called when a button is added, hidden or restyled).
    void ArrangeButtons();

protected:
    void AlignControls(TRect& rect) override;
    void Paint() override;

private:
    TCustomImageList* FImages = nullptr;
    TCustomImageList* FDisabledImages = nullptr;
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    bool FFlat = true;
    bool FArranging = false;
};

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

// One field of a status bar; a collection item so that forms declare the panels they show.
class TStatusPanel : public TCollectionItem {
    KELVANOR_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* collection)
        : TCollectionItem(collection)
    {
    }
    void Assign(TPersistent* Source) override;
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel value);

private:
    AnsiString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TOwnedCollection {
    KELVANOR_CLASS(TStatusPanels, TOwnedCollection)
public:
    explicit TStatusPanels(TStatusBar* bar);
    TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

protected:
    void Update(TCollectionItem* Item) override;

private:
    TStatusBar* FBar;
};

class TStatusBar : public TCustomControl {
    KELVANOR_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const AnsiString& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const AnsiString& value);
    TStatusPanels* Panels() const { return FPanels.get(); }
    // Shows the application's long hint (the status bar of the active form does).
    bool AutoHint() const { return FAutoHint; }
    void SetAutoHint(bool value) { FAutoHint = value; }
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool value) { FSizeGrip = value; }

protected:
    void Paint() override;

private:
    bool FSimplePanel = false;
    AnsiString FSimpleText;
    std::unique_ptr<TStatusPanels> FPanels;
    bool FAutoHint = false;
    bool FSizeGrip = true;
};

class TTabSheet : public TWinControl {
    KELVANOR_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* value);
    // A hidden tab keeps its page but shows no tab and cannot be active.
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    int PageIndex() const;
    void SetPageIndex(int value);
    int TabIndex() const; // among the visible tabs; -1 when hidden
    int ImageIndex = -1;
    // A highlighted tab is drawn in the highlight colour.
    bool Highlighted() const { return FHighlighted; }
    void SetHighlighted(bool value);

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    // --- tab sheets lent to another parent
    // A page control as parent makes the sheet one of its pages. Any other parent (or none) lends
    // the sheet out: it keeps its page, its place and its tab in its page control, shows in the new
    // parent, and returns to its place when its page control is made its parent again.
    void SetParent(TWinControl* AParent) override;
    // True while the sheet is lent out.
    bool IsLent() const;

protected:
    void TextChanged() override;
    void SetParentComponent(TComponent* parent) override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    bool FHighlighted = false;
};

class TPageControl : public TWinControl {
    KELVANOR_CLASS(TPageControl, TWinControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value) { FImages = value; }
    TRect AlignRect() const override;

    TNotifyEvent OnChange;
    Event<void(TObject* Sender, bool& AllowChange)> OnChanging;

    // Internal.
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void UpdateTabs();
    void TabClicked(int tabIndex);

protected:
    void CreatePeer() override;
    void Loaded() override;

private:
    void ShowActive();
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TCustomImageList* FImages = nullptr;
    bool FUpdating = false;
};

class TProgressBar : public TWinControl {
    KELVANOR_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    int Step() const { return FStep; }
    void SetStep(int value) { FStep = value; }
    void StepIt();
    void StepBy(int delta);

protected:
    void CreatePeer() override;

private:
    void Apply();
    int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
};

enum TTrackBarOrientation { trHorizontal, trVertical };
// tsNone: a bare slider without tick marks.
enum TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl {
    KELVANOR_CLASS(TTrackBar, TWinControl)
public:
    explicit TTrackBar(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation value);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle value);
    int Frequency = 1;
    TNotifyEvent OnChange;

    // --- page and line steps
    // What Page Up / Page Down and the arrow keys move the slider by (at least 1).
    int PageSize() const { return FPageSize; }
    void SetPageSize(int value);
    int LineSize() const { return FLineSize; }
    void SetLineSize(int value);

    // Internal: the native slider moved.
    void NativeChanged(int value);

protected:
    void CreatePeer() override;

private:
    void Apply();
    int FMin = 0, FMax = 10, FPosition = 0;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickStyle FTickStyle = tsAuto;
    int FPageSize = 2; //
    int FLineSize = 1; //
};

enum TUDBtnType { btNext, btPrev };

// Two arrow buttons that step Position and, with an Associate edit, show it there.
class TUpDown : public TWinControl {
    KELVANOR_CLASS(TUpDown, TWinControl)
public:
    explicit TUpDown(TComponent* AOwner);
    int Min() const { return FMin; }
    void SetMin(int value) { FMin = value; }
    int Max() const { return FMax; }
    void SetMax(int value) { FMax = value; }
    // With an Associate edit the number typed there (kept within Min..Max) is the position.
    int Position() const;
    void SetPosition(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value) { FWrap = value; }
    TWinControl* Associate() const { return FAssociate; }
    void SetAssociate(TWinControl* value);
    void StepButton(TUDBtnType button);
    Event<void(TObject* Sender, TUDBtnType Button)> OnClick;
    TNotifyEvent OnChanging;

protected:
    void CreatePeer() override;

private:
    int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
    bool FWrap = false;
    TWinControl* FAssociate = nullptr;
};

// --- tab control
// A row of tabs over one client area: the tabs are texts, choosing one changes TabIndex (after
// OnChanging allowed it) and fires OnChange; the children stay the same whatever tab is chosen.
class TTabControl : public TWinControl {
    KELVANOR_CLASS(TTabControl, TWinControl)
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;
    TStrings* Tabs() const { return FTabs.get(); }
    void SetTabs(TStrings* value); // copies
    // -1: no tab chosen. Setting it fires no event; an index past the tabs is ignored.
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int value);
    TRect AlignRect() const override;

    TNotifyEvent OnChange;
    Event<void(TObject* Sender, bool& AllowChange)> OnChanging;

    // Internal: the tabs changed; the user chose a tab.
    void TabsChanged();
    void TabClicked(int index);

protected:
    void CreatePeer() override;
    void Loaded() override;
    void Resized() override;

private:
    std::unique_ptr<TStrings> FTabs;
    int FTabIndex = -1;
    bool FUpdating = false;
};

void RegisterComCtrlsClasses();

/*
 * Implements the common controls: a tool bar with its buttons, a status bar with a collection of
 * panels, a page control with tab sheets over a QTabBar peer, a progress bar, a track bar and an
 * up-down. Tool buttons are always ordered by their Left, and the bar lays them out left to right
 * at fixed sizes. A TTabSheet and its TPageControl hold links to each other (FPageControl and
 * FPages), and every change to pages, captions, visibility or the active page ends in UpdateTabs,
 * which brings the QTabBar into line. The progress bar and track bar keep their own values and
 * push them to their Qt widgets through Apply.
 */
#include "platform/forms/ComCtrls.h"

#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls/TabBarPeer.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/QtForms.h"
#include "platform/rtl/SysUtils.h"

#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

// ---------------------------------------------------------------------------------------------------
// TToolButton

namespace {
// Names are listed in TToolButtonStyle order for the published Style property, and the count 5
// must match the array.
const char* const kToolButtonStyleNames[]
    = {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"};
const TEnumInfo kToolButtonStyleInfo {kToolButtonStyleNames, 5};
} // namespace

KELVANOR_PUBLISHED(TToolButton)
{
    p.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex).Default(-1);
    p.Property("Style", &TToolButton::Style, &TToolButton::SetStyle, &kToolButtonStyleInfo)
        .Default(tbsButton);
    p.Property("Down", &TToolButton::Down, &TToolButton::SetDown).Default(false);
    p.Property("Grouped", &TToolButton::Grouped, &TToolButton::SetGrouped).Default(false);
}

TToolButton::TToolButton(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    // 23×22 matches the bar's default ButtonWidth and ButtonHeight.
    SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ToolBar() const
{
    // Null when the parent is not a TToolBar; callers below check for that before using it.
    return dynamic_cast<TToolBar*>(Parent());
}

void TToolButton::SetParent(TWinControl* AParent)
{
    // After reparenting, a toolbar parent lays its buttons out again so this one takes its slot.
    TGraphicControl::SetParent(AParent);
    if (TToolBar* bar = ToolBar())
        bar->ArrangeButtons();
}

void TToolButton::SetImageIndex(int value)
{
    FImageIndex = value;
    Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle value)
{
    // Separators and dividers take a different width from normal buttons, so a style change needs
    // a new layout.
    FStyle = value;
    if (TToolBar* bar = ToolBar())
        bar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetDown(bool value)
{
    if (value == FDown)
        return;
    FDown = value;
    // Pressing a grouped button down releases each other grouped, down button on the same bar.
    // Their FDown is written directly, so no nested SetDown runs; releasing a button leaves the
    // others as they are.
    if (value && FGrouped && ToolBar())
        for (int i = 0; i < ToolBar()->ButtonCount(); ++i) {
            TToolButton* b = ToolBar()->Buttons(i);
            if (b != this && b->FGrouped && b->FDown) {
                b->FDown = false;
                b->Invalidate();
            }
        }
    Invalidate();
}

void TToolButton::ActionChanged()
{
    auto a = dynamic_cast<TAction*>(Action());
    if (!a)
        return;
    SetHint(a->Hint());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
    SetImageIndex(a->ImageIndex());
    // Only check-style buttons mirror the action's Checked state.
    if (FStyle == tbsCheck)
        SetDown(a->Checked());
}

void TToolButton::Click()
{
    // Disabled buttons, separators and dividers swallow the click.
    if (!Enabled() || FStyle == tbsSeparator || FStyle == tbsDivider)
        return;
    // A check button toggles before the base Click, so handlers already see the new Down state.
    if (FStyle == tbsCheck)
        SetDown(!FDown);
    TGraphicControl::Click();
}

void TToolButton::Paint()
{
    TCanvas* c = Canvas();
    // A divider draws a shadow line and a highlight line side by side at its centre to form a
    // groove; a plain separator draws nothing.
    if (FStyle == tbsSeparator || FStyle == tbsDivider) {
        if (FStyle == tbsDivider) {
            int x = Width() / 2;
            c->Pen()->SetColor(clBtnShadow);
            c->MoveTo(x - 1, 1);
            c->LineTo(x - 1, Height() - 1);
            c->Pen()->SetColor(clBtnHighlight);
            c->MoveTo(x, 1);
            c->LineTo(x, Height() - 1);
        }
        return;
    }
    // Shadow on the top and left with highlight on the bottom and right gives the sunken frame of
    // a pressed button.
    if (FDown) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(0, Height() - 1);
        c->LineTo(0, 0);
        c->LineTo(Width() - 1, 0);
        c->Pen()->SetColor(clBtnHighlight);
        c->LineTo(Width() - 1, Height() - 1);
        c->LineTo(0, Height() - 1);
    }
    TToolBar* bar = ToolBar();
    // DisabledImages is used only for a disabled button on a bar that has one; otherwise Images is
    // used, and a button off a toolbar draws no image.
    TCustomImageList* images
        = bar ? (Enabled() || !bar->DisabledImages() ? bar->Images() : bar->DisabledImages()) : nullptr;
    if (images && FImageIndex >= 0) {
        // The image is centred and shifted 1 pixel right and down while pressed. For example, a
        // 23-wide button with 16-wide images gives x = 3, or 4 when down.
        int x = (Width() - images->Width()) / 2 + (FDown ? 1 : 0);
        int y = (Height() - images->Height()) / 2 + (FDown ? 1 : 0);
        // The last argument is false only for a disabled button drawn from Images because the bar
        // has no DisabledImages.
        images->Draw(c, x, y, FImageIndex, Enabled() || bar->DisabledImages());
    }
}

// ---------------------------------------------------------------------------------------------------
// TToolBar

KELVANOR_PUBLISHED(TToolBar)
{
    p.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
    p.Property("DisabledImages", &TToolBar::DisabledImages, &TToolBar::SetDisabledImages);
    p.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth).Default(23);
    p.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight).Default(22);
    p.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat).Default(true);
}

TToolBar::TToolBar(TComponent* AOwner)
    : TCustomControl(AOwner)
{
    // Bars keep the button-face colour whatever the window behind them shows.
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 29);
}

// Buttons paint their images from the bar's list, so each one is repainted as well as re-laid out.
void TToolBar::SetImages(TCustomImageList* value)
{
    FImages = value;
    ArrangeButtons();
    for (int i = 0; i < ButtonCount(); ++i)
        Buttons(i)->Invalidate();
}

void TToolBar::SetDisabledImages(TCustomImageList* value)
{
    FDisabledImages = value;
    Invalidate();
}

void TToolBar::SetButtonWidth(int value)
{
    FButtonWidth = value;
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int value)
{
    FButtonHeight = value;
    ArrangeButtons();
}

void TToolBar::SetFlat(bool value)
{
    FFlat = value;
    Invalidate();
}

// Counts only TToolButton children; other controls on the bar are ignored.
int TToolBar::ButtonCount() const
{
    int n = 0;
    for (int i = 0; i < ControlCount(); ++i)
        if (dynamic_cast<TToolButton*>(Controls(i)))
            ++n;
    return n;
}

// The index follows left-to-right position, and stable_sort keeps child order for equal Left
// values. The list is rebuilt on each call, and an out-of-range index throws EListError.
TToolButton* TToolBar::Buttons(int index) const
{
    std::vector<TToolButton*> buttons;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto b = dynamic_cast<TToolButton*>(Controls(i)))
            buttons.push_back(b);
    std::stable_sort(
        buttons.begin(), buttons.end(), [](TToolButton* a, TToolButton* b) { return a->Left() < b->Left(); });
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return buttons[index];
}

void TToolBar::ArrangeButtons()
{
    // This only requests a realign; the placement itself is done in AlignControls.
    Realign();
}

void TToolBar::AlignControls(TRect& rect)
{
    // If UpdateChildBounds leads back into alignment, the nested call returns at once instead of
    // laying out half-placed buttons.
    if (FArranging)
        return;
    FArranging = true;
    std::vector<TToolButton*> buttons;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto b = dynamic_cast<TToolButton*>(Controls(i)))
            buttons.push_back(b);
    std::stable_sort(
        buttons.begin(), buttons.end(), [](TToolButton* a, TToolButton* b) { return a->Left() < b->Left(); });
    // Buttons are packed from rect.Left at rect.Top in their current Left order, so giving a
    // button a smaller Left before arranging moves it earlier. Hidden buttons take no room.
    int x = rect.Left;
    for (TToolButton* b : buttons) {
        if (!b->Visible())
            continue;
        bool sep = b->Style() == tbsSeparator || b->Style() == tbsDivider;
        // A separator keeps its own width unless that width is 0 or equals FButtonWidth, in which
        // case it becomes 8. With FButtonWidth 23, a separator 23 wide gets 8 and one 6 wide stays
        // 6.
        int w = sep ? (b->Width() > 0 && b->Width() != FButtonWidth ? b->Width() : 8) : FButtonWidth;
        UpdateChildBounds(b, x, rect.Top, w, FButtonHeight);
        x += w;
    }
    FArranging = false;
    // The base class then aligns any other aligned children.
    TCustomControl::AlignControls(rect);
}

void TToolBar::Paint()
{
}

// ---------------------------------------------------------------------------------------------------
// TStatusBar

namespace {
// Both name tables follow their enums' order for the published properties.
const char* const kPanelBevelNames[] = {"pbNone", "pbLowered", "pbRaised"};
const TEnumInfo kPanelBevelInfo {kPanelBevelNames, 3};
const char* const kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumInfo kAlignmentInfo {kAlignmentNames, 3};
} // namespace

KELVANOR_PUBLISHED(TStatusPanel)
{
    p.Property("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment, &kAlignmentInfo)
        .Default(taLeftJustify);
    p.Property("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel, &kPanelBevelInfo).Default(pbLowered);
    p.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    p.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
}
KELVANOR_CLASS_IMPL(TStatusPanels)

void TStatusPanel::Assign(TPersistent* Source)
{
    // All four fields are copied before a single Changed, so the bar repaints once; other sources
    // go to the base class.
    if (auto* src = dynamic_cast<TStatusPanel*>(Source)) {
        FText = src->FText;
        FWidth = src->FWidth;
        FAlignment = src->FAlignment;
        FBevel = src->FBevel;
        // Changed(false) reports the change to the owning collection, whose Update repaints the
        // bar.
        Changed(false);
        return;
    }
    TCollectionItem::Assign(Source);
}

void TStatusPanel::SetText(const AnsiString& value)
{
    FText = value;
    Changed(false);
}

void TStatusPanel::SetWidth(int value)
{
    FWidth = value;
    Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value)
{
    FBevel = value;
    Changed(false);
}

TStatusPanels::TStatusPanels(TStatusBar* bar)
    : TOwnedCollection(bar, TStatusPanel::StaticClass())
    , FBar(bar)
{
}

void TStatusPanels::Update(TCollectionItem*)
{
    // FBar is checked because the collection can outlive its link to a bar.
    if (FBar)
        FBar->Invalidate();
}

KELVANOR_PUBLISHED(TStatusBar)
{
    p.Property("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(false);
    p.Property("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText);
    p.Property("AutoHint", &TStatusBar::AutoHint, &TStatusBar::SetAutoHint).Default(false);
    p.Property("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(true);
    p.Object("Panels", &TStatusBar::Panels);
}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner)
    , FPanels(std::make_unique<TStatusPanels>(this))
{
    SetColor(clBtnFace);
    SetBounds(0, 0, 150, 19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool value)
{
    FSimplePanel = value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& value)
{
    FSimpleText = value;
    Invalidate();
}

void TStatusBar::Paint()
{
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    auto text = [&](const TRect& r, const AnsiString& s, TAlignment a) {
        // Text gets 4 pixels of padding at either end or is centred, and it is always vertically
        // centred. In a rect from 0 to 100 with text 30 wide, right alignment gives x = 66 and
        // centring gives x = 35.
        TSize size = c->TextExtent(s);
        int x = a == taLeftJustify ? r.Left + 4
            : a == taRightJustify  ? r.Right - size.cx - 4
                                   : (r.Left + r.Right - size.cx) / 2;
        c->TextRect(r, x, (r.Top + r.Bottom - size.cy) / 2, s);
    };
    // Simple mode, or a bar without panels, shows SimpleText across the whole client area.
    if (FSimplePanel || FPanels->Count() == 0) {
        text(ClientRect(), FSimpleText, taLeftJustify);
        return;
    }
    int x = 0;
    for (int i = 0; i < FPanels->Count(); ++i) {
        TStatusPanel* p = FPanels->Items(i);
        // The last panel always stretches to the bar's right edge whatever its Width. On a
        // 300-wide bar with widths 50 and 80 before it, the panels span 0–50, 50–130 and 130–300.
        int right = i == FPanels->Count() - 1 ? Width() : x + p->Width();
        TRect r = Rect(x, 0, right, Height());
        if (p->Bevel() != pbNone) {
            bool lowered = p->Bevel() == pbLowered;
            // The frame is inset 2 pixels at the top and right so neighbouring panels show a gap.
            // A lowered frame has shadow on the top and left; a raised one swaps the colours.
            TRect f = Rect(r.Left, r.Top + 2, r.Right - 2, r.Bottom);
            c->Pen()->SetColor(lowered ? clBtnShadow : clBtnHighlight);
            c->MoveTo(f.Left, f.Bottom - 1);
            c->LineTo(f.Left, f.Top);
            c->LineTo(f.Right - 1, f.Top);
            c->Pen()->SetColor(lowered ? clBtnHighlight : clBtnShadow);
            c->LineTo(f.Right - 1, f.Bottom - 1);
            c->LineTo(f.Left, f.Bottom - 1);
        }
        text(r, p->Text(), p->Alignment());
        x = right;
    }
}

// ---------------------------------------------------------------------------------------------------
// TTabSheet / TPageControl

KELVANOR_PUBLISHED(TTabSheet)
{
    // PageControl and PageIndex are not streamed: on load, membership comes through
    // SetParentComponent and order comes from the load order.
    p.Property("PageControl", &TTabSheet::PageControl, &TTabSheet::SetPageControl).Stored(false);
    p.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
    p.Property("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex).Stored(false);
    p.Field("ImageIndex", &TTabSheet::ImageIndex).Default(-1);
    p.Event("OnShow", &TTabSheet::OnShow);
    p.Event("OnHide", &TTabSheet::OnHide);
}

TTabSheet::TTabSheet(TComponent* AOwner)
    : TWinControl(AOwner)
{
    // Sheets start hidden; the page control shows only its active page.
    TControl::SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    // The sheet unlinks itself so its control keeps no pointer to a destroyed page.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* value)
{
    if (value == FPageControl)
        return;
    // The old control drops the page first, possibly picking a new active page, before the base
    // SetParent moves it and the new control appends it.
    if (FPageControl)
        FPageControl->RemovePage(this);
    FPageControl = value;
    // The base SetParent is called directly because this class's own SetParent override would
    // route back here.
    TWinControl::SetParent(value);
    if (value)
        value->InsertPage(this);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    auto pc = dynamic_cast<TPageControl*>(AParent);
    // Parenting to a different page control moves membership; any other parent only lends the page
    // out.
    if (pc && pc != FPageControl) {
        SetPageControl(pc);
        return;
    }
    if (AParent == Parent())
        return;
    // Lent out or home again: the page keeps its place among its page control's pages.
    TWinControl::SetParent(AParent);
    // Coming home, the page is visible only if it is active and fills the client area again.
    if (FPageControl && AParent == FPageControl) {
        TControl::SetVisible(FPageControl->ActivePage() == this);
        SetAlign(alClient);
        FPageControl->Realign();
    } else if (AParent) {
        TControl::SetVisible(true);
    }
}

bool TTabSheet::IsLent() const
{
    return FPageControl && Parent() != FPageControl;
}

void TTabSheet::SetParentComponent(TComponent* parent)
{
    if (auto pc = dynamic_cast<TPageControl*>(parent))
        SetPageControl(pc);
    else
        TWinControl::SetParentComponent(parent);
}

void TTabSheet::SetHighlighted(bool value)
{
    if (value == FHighlighted)
        return;
    FHighlighted = value;
    if (FPageControl)
        FPageControl->UpdateTabs();
}

void TTabSheet::SetTabVisible(bool value)
{
    if (value == FTabVisible)
        return;
    FTabVisible = value;
    if (FPageControl) {
        if (!value && FPageControl->ActivePage() == this) {
            TTabSheet* next = nullptr;
            // Runs after FTabVisible is cleared, so this page is skipped and the first page in
            // FPages with a visible tab becomes active, or none.
            for (int i = 0; i < FPageControl->PageCount() && !next; ++i)
                if (FPageControl->Pages(i)->TabVisible())
                    next = FPageControl->Pages(i);
            FPageControl->SetActivePage(next);
        }
        FPageControl->UpdateTabs();
    }
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    // Position in FPages, or -1 when the page belongs to no control.
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this)
            return i;
    return -1;
}

void TTabSheet::SetPageIndex(int value)
{
    // MovePage clamps the index, so out-of-range values move the page to an end.
    if (FPageControl)
        FPageControl->MovePage(this, value);
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    // Counts visible tabs before this page. For pages A (tab visible), B (hidden) and C (visible),
    // C gets 1.
    int n = 0;
    for (int i = 0; i < FPageControl->PageCount(); ++i) {
        TTabSheet* p = FPageControl->Pages(i);
        if (p == this)
            return n;
        if (p->TabVisible())
            ++n;
    }
    return -1;
}

void TTabSheet::TextChanged()
{
    // A caption change must rewrite the tab text.
    if (FPageControl)
        FPageControl->UpdateTabs();
}

KELVANOR_PUBLISHED(TPageControl)
{
    p.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    p.Property("Images", &TPageControl::Images, &TPageControl::SetImages);
    p.Event("OnChange", &TPageControl::OnChange);
    p.Event("OnChanging", &TPageControl::OnChanging);
}

TPageControl::TPageControl(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl()
{
    // Back-pointers are cleared so the sheets' destructors do not call RemovePage on this dying
    // control.
    for (TTabSheet* p : FPages)
        p->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
}

namespace {
QTabBar* TabBarOf(const TPageControl* pc)
{
    // Null before the peer exists; callers then skip all tab-bar work.
    QWidget* w = pc->Impl()->Widget;
    return w ? w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

void TPageControl::CreatePeer()
{
    CreateTabBarPeer(this, [this](int index) {
        // While UpdateTabs rebuilds the bar, index changes it causes itself are not treated as
        // clicks.
        if (!FUpdating)
            Guarded([&] { TabClicked(index); });
    });
    // A freshly created bar is empty, so it is filled from the pages at once.
    UpdateTabs();
}

TTabSheet* TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return FPages[index];
}

void TPageControl::InsertPage(TTabSheet* page)
{
    // A page already present is ignored, so repeated inserts cannot duplicate it.
    if (std::find(FPages.begin(), FPages.end(), page) != FPages.end())
        return;
    FPages.push_back(page);
    page->SetAlign(alClient);
    // The first page with a visible tab becomes active; later pages are hidden unless already
    // active.
    if (!FActivePage && page->TabVisible())
        SetActivePage(page);
    else
        page->TControl::SetVisible(page == FActivePage);
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    if (FActivePage == page) {
        // FActivePage is cleared first so SetActivePage sends no OnHide to the removed page and
        // treats the next page as a real change.
        FActivePage = nullptr;
        for (TTabSheet* p : FPages)
            if (p->TabVisible()) {
                SetActivePage(p);
                break;
            }
    }
    // While this control is being destroyed, the tab bar is left alone.
    if (!ComponentState().Contains(csDestroying))
        UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    auto it = std::find(FPages.begin(), FPages.end(), page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    // The index is clamped after removal. With three pages, moving one to 10 gives 2, the end.
    index = std::clamp(index, 0, static_cast<int>(FPages.size()));
    FPages.insert(FPages.begin() + index, page);
    UpdateTabs();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A page from another control is ignored.
    if (page && page->FPageControl != this)
        return;
    if (page == FActivePage) {
        // Re-activating the current page still refreshes the tabs, which restores the bar after a
        // vetoed click.
        UpdateTabs();
        return;
    }
    TTabSheet* old = FActivePage;
    FActivePage = page;
    // A page lent to another parent shows there whatever page is active here.
    if (old) {
        // OnHide is sent even to a lent page, though that page stays visible in its other parent.
        if (!old->IsLent())
            old->TControl::SetVisible(false);
        Guarded([&] { old->OnHide(old); });
    }
    if (page) {
        page->TControl::SetVisible(true);
        // Realign lays the new page out before OnShow runs.
        Realign();
        Guarded([&] { page->OnShow(page); });
    }
    UpdateTabs();
}

int TPageControl::ActivePageIndex() const
{
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index)
{
    // An out-of-range index clears the active page.
    SetActivePage(index >= 0 && index < PageCount() ? FPages[index] : nullptr);
}

void TPageControl::UpdateTabs()
{
    QTabBar* bar = TabBarOf(this);
    if (!bar)
        return;
    // FUpdating blocks the tab callback while tabs are removed, added or re-selected below.
    FUpdating = true;
    // The row is made again from its first tab that differs on: a form's pages come one at a time,
    // each giving its caption after it came, and every step asks for the row again.
    std::set<int> highlighted;
    int tabs = 0;
    for (TTabSheet* p : FPages) {
        if (!p->TabVisible())
            continue;
        if (p->Highlighted())
            highlighted.insert(tabs);
        const QString text = ToQ(p->Caption());
        // Tabs are kept while their text matches; from the first mismatch on, all tabs are removed
        // and re-added. With tabs "A", "B", "C" and captions "A", "X", "C", A stays while X and C
        // are added anew.
        if (tabs < bar->count() && bar->tabText(tabs) != text)
            while (bar->count() > tabs)
                bar->removeTab(bar->count() - 1);
        if (tabs == bar->count())
            bar->addTab(text);
        ++tabs;
    }
    while (bar->count() > tabs)
        bar->removeTab(bar->count() - 1);
    if (auto* marking = dynamic_cast<THighlightingTabBar*>(bar))
        marking->SetHighlighted(highlighted);
    // Without an active page the first tab is the current one, as in a row made anew.
    const int current = FActivePage ? FActivePage->TabIndex() : -1;
    // An active page whose tab is hidden also gives -1 and so falls back to the first tab.
    bar->setCurrentIndex(current < 0 && bar->count() > 0 ? 0 : current);
    bar->setGeometry(0, 0, std::max(0, Width()), bar->sizeHint().height());
    FUpdating = false;
    // The tab bar's height may have changed, so the page area is aligned again.
    Realign();
}

void TPageControl::TabClicked(int tabIndex)
{
    TTabSheet* target = nullptr;
    // The clicked tab index is mapped back to the page that shows it; negative indexes match
    // nothing.
    for (TTabSheet* p : FPages)
        if (p->TabIndex() == tabIndex && tabIndex >= 0)
            target = p;
    if (!target || target == FActivePage)
        return;
    bool allow = true;
    // OnChanging can veto the switch, and UpdateTabs then moves the bar's current tab back to the
    // active page.
    OnChanging(this, allow);
    if (!allow) {
        UpdateTabs();
        return;
    }
    SetActivePage(target);
    // OnChange fires only after the new page is active.
    OnChange(this);
}

TRect TPageControl::AlignRect() const
{
    QTabBar* bar = TabBarOf(this);
    // Without a peer, 20 pixels are assumed for the tab row; with one, the bar is also resized to
    // the control's width.
    int top = bar ? bar->sizeHint().height() : 20;
    if (bar)
        bar->setGeometry(0, 0, std::max(0, Width()), top);
    // The page area lies below the tab row inside a 2-pixel border. With Width 289, Height 193 and
    // a 24-high bar, it is Rect(2, 26, 287, 191); the max calls keep it from turning inside out on
    // tiny controls.
    return Rect(2, top + 2, std::max(2, Width() - 2), std::max(top + 2, Height() - 2));
}

void TPageControl::Loaded()
{
    TWinControl::Loaded();
    // Captions arrive after the pages during streaming, so the tabs are refreshed once loading
    // ends.
    UpdateTabs();
}

// ---------------------------------------------------------------------------------------------------
// Progress bar, track bar, up-down

KELVANOR_PUBLISHED(TProgressBar)
{
    p.Property("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
    p.Property("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
    p.Property("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
    p.Property("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
}

TProgressBar::TProgressBar(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* bar = new TPeer<QProgressBar>(impl.get());
    // Percentage text is hidden, and Apply then pushes the stored range and position to the new
    // widget.
    bar->setTextVisible(false);
    impl->Widget = bar;
    TControlAccess::SetImpl(this, std::move(impl));
    Apply();
}

void TProgressBar::Apply()
{
    if (auto* bar = qobject_cast<QProgressBar*>(Impl()->Widget.data())) {
        // A Max below Min collapses to an empty range at Min.
        bar->setRange(FMin, std::max(FMin, FMax));
        bar->setValue(FPosition);
    }
}

void TProgressBar::SetMin(int value)
{
    FMin = value;
    // Raising Min pulls the position up with it, and lowering Max pulls it down.
    FPosition = std::max(FPosition, FMin);
    Apply();
}

void TProgressBar::SetMax(int value)
{
    FMax = value;
    FPosition = std::min(FPosition, FMax);
    Apply();
}

void TProgressBar::SetPosition(int value)
{
    FPosition = std::clamp(value, FMin, std::max(FMin, FMax));
    Apply();
}

void TProgressBar::StepIt()
{
    StepBy(FStep);
}

void TProgressBar::StepBy(int delta)
{
    int next = FPosition + delta;
    // The bar wraps to the start when it passes the end, as the toolkit's progress bar does.
    if (next > FMax)
        next = FMin + (next - FMax);
    SetPosition(next);
}

namespace {
const char* const kTrackOrientationNames[] = {"trHorizontal", "trVertical"};
const TEnumInfo kTrackOrientationInfo {kTrackOrientationNames, 2};
const char* const kTickStyleNames[] = {"tsNone", "tsAuto", "tsManual"};
const TEnumInfo kTickStyleInfo {kTickStyleNames, 3};
} // namespace

KELVANOR_PUBLISHED(TTrackBar)
{
    p.Property("Min", &TTrackBar::Min, &TTrackBar::SetMin).Default(0);
    p.Property("Max", &TTrackBar::Max, &TTrackBar::SetMax).Default(10);
    p.Property("Position", &TTrackBar::Position, &TTrackBar::SetPosition).Default(0);
    p.Property("Orientation", &TTrackBar::Orientation, &TTrackBar::SetOrientation, &kTrackOrientationInfo)
        .Default(trHorizontal);
    p.Property("TickStyle", &TTrackBar::TickStyle, &TTrackBar::SetTickStyle, &kTickStyleInfo).Default(tsAuto);
    p.Field("Frequency", &TTrackBar::Frequency).Default(1);
    p.Property("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize).Default(2);
    p.Property("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize).Default(1);
    p.Event("OnChange", &TTrackBar::OnChange);
}

TTrackBar::TTrackBar(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* slider = new TPeer<QSlider>(impl.get());
    // User moves reach NativeChanged, which updates FPosition and fires OnChange.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int v) { NativeChanged(v); });
    impl->Widget = slider;
    TControlAccess::SetImpl(this, std::move(impl));
    Apply();
}

void TTrackBar::Apply()
{
    if (auto* s = qobject_cast<QSlider*>(Impl()->Widget.data())) {
        // Signals are blocked so pushing stored values does not come back through NativeChanged as
        // a user change.
        QSignalBlocker block(s);
        s->setOrientation(FOrientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
        s->setRange(FMin, std::max(FMin, FMax));
        s->setValue(FPosition);
        s->setTickInterval(Frequency);
        s->setPageStep(FPageSize);
        s->setSingleStep(FLineSize);
        // tsAuto and tsManual both show ticks below.
        s->setTickPosition(FTickStyle == tsNone ? QSlider::NoTicks : QSlider::TicksBelow);
    }
}

void TTrackBar::NativeChanged(int value)
{
    // Repeated notifications for the same value fire no OnChange.
    if (value == FPosition)
        return;
    FPosition = value;
    Guarded([&] { OnChange(this); });
}

void TTrackBar::SetMin(int value)
{
    FMin = value;
    Apply();
}

void TTrackBar::SetMax(int value)
{
    FMax = value;
    Apply();
}

void TTrackBar::SetPosition(int value)
{
    // The value is clamped to the range, an unchanged value does nothing, and OnChange is held
    // back while the form is loading.
    value = std::clamp(value, FMin, std::max(FMin, FMax));
    if (value == FPosition)
        return;
    FPosition = value;
    Apply();
    if (!ComponentState().Contains(csLoading))
        Guarded([&] { OnChange(this); });
}

void TTrackBar::SetPageSize(int value)
{
    // Step sizes are kept at 1 or more.
    FPageSize = std::max(1, value);
    Apply();
}

void TTrackBar::SetLineSize(int value)
{
    FLineSize = std::max(1, value);
    Apply();
}

void TTrackBar::SetTickStyle(TTickStyle value)
{
    FTickStyle = value;
    Apply();
}

void TTrackBar::SetOrientation(TTrackBarOrientation value)
{
    FOrientation = value;
    Apply();
}

KELVANOR_PUBLISHED(TUpDown)
{
    p.Property("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
    p.Property("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
    p.Property("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
    p.Property("Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
    p.Property("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap).Default(false);
    p.Property("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
    p.Event("OnClick", &TUpDown::OnClick);
    p.Event("OnChanging", &TUpDown::OnChanging);
}

TUpDown::TUpDown(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetBounds(0, 0, 17, 25);
}

void TUpDown::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    // The peer is a plain container holding two arrow buttons that do the stepping.
    auto* w = new TPeer<QWidget>(impl.get());
    auto* up = new QToolButton(w);
    auto* down = new QToolButton(w);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    up->setObjectName("Up");
    down->setObjectName("Down");
    // The two arrows share the control's height, one above the other.
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up, down}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(1, 1);
        b->setIconSize(QSize(7, 4));
        layout->addWidget(b);
    }
    QObject::connect(up, &QToolButton::clicked, up, [this] { Guarded([&] { StepButton(btNext); }); });
    QObject::connect(down, &QToolButton::clicked, down, [this] { Guarded([&] { StepButton(btPrev); }); });
    impl->Widget = w;
    TControlAccess::SetImpl(this, std::move(impl));
}

int TUpDown::Position() const
{
    int typed = 0;
    // Text in the associated control wins when it parses as an integer, clamped to the range. With
    // Min 0 and Max 100, text " 150 " gives 100; text that does not parse falls back to FPosition.
    if (FAssociate && TryStrToInt(FAssociate->Text().Trim(), typed))
        return std::clamp(typed, std::min(FMin, FMax), std::max(FMin, FMax));
    return FPosition;
}

void TUpDown::SetPosition(int value)
{
    FPosition = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
    // The clamped value is written back into the associated control's text.
    if (FAssociate)
        FAssociate->SetText(AnsiString(FPosition));
}

void TUpDown::SetAssociate(TWinControl* value)
{
    FAssociate = value;
    // Re-setting the position copies the current value into the newly associated control.
    SetPosition(FPosition);
}

void TUpDown::StepButton(TUDBtnType button)
{
    int next = Position() + (button == btNext ? FIncrement : -FIncrement);
    // Past an end, Wrap jumps to the other end, otherwise the value stops there. With Max 100,
    // Position 99 and Increment 5, next is 104, which gives Min with Wrap and 100 without.
    if (next > FMax)
        next = FWrap ? FMin : FMax;
    if (next < FMin)
        next = FWrap ? FMax : FMin;
    // OnChanging runs before the position changes and OnClick after it; OnChanging is given no way
    // to refuse the step.
    OnChanging(this);
    SetPosition(next);
    OnClick(this, button);
}

void RegisterComCtrlsClasses()
{
    RegisterClassesOf<TToolButton, TToolBar, TStatusBar, TTabSheet, TPageControl, TProgressBar, TTrackBar,
        TUpDown, TTabControl>();
}

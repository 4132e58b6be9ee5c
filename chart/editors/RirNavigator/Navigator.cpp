/*
 * Implements the navigator bar. The constructor builds the nine buttons with their glyphs and
 * default hints, showing only the four moving buttons. SetSize, reached from SetBounds, Resized
 * and Loaded, divides the width among the visible buttons. Clicks reach BtnClick through
 * ClickHandler, and key and mouse handlers move FFocusedButton. SetPanel registers the navigator
 * as a listener and free-notification client of a chart panel, whose events reach the virtual
 * DoRirEvent.
 */
#include "chart/editors/RirNavigator.h"

#include "chart/engine/RirConst.h"

#include <algorithm>

namespace {
// Glyph resources are loaded as "RirNav_" plus these names, in TRirNavigateBtn order.
const char* const kButtonNames[RirNavigateBtnCount]
    = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel"};
} // namespace

KELVANOR_PUBLISHED(TCustomRirNavigator)
{
    p.Object("Hints", &TCustomRirNavigator::Hints);
}

TCustomRirNavigator::TCustomRirNavigator(TComponent* AOwner)
    : TCustomPanel(AOwner)
    , FHints(std::make_unique<TStringList>())
    , FDefaultHints(std::make_unique<TStringList>())
{
    SetCaption("");
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetBounds(0, 0, 241, 25);
    // Added in enum order so default line i belongs to button i.
    for (const AnsiString* s : {&RirMsg_First, &RirMsg_Prior, &RirMsg_Next, &RirMsg_Last, &RirMsg_Insert,
             &RirMsg_Delete, &RirMsg_Edit, &RirMsg_Post, &RirMsg_Cancel})
        FDefaultHints->Add(*s);
    InitButtons();
    InitHints();
    // Any edit of Hints re-applies all the hints.
    FHints->OnChange = [this](TObject*) { InitHints(); };
    OnEnter = TNotifyEvent(this, &TCustomRirNavigator::FocusChanged);
    OnExit = TNotifyEvent(this, &TCustomRirNavigator::FocusChanged);
}

TCustomRirNavigator::~TCustomRirNavigator()
{
    if (FPanel) {
        FPanel->RemoveListener(this);
        FPanel->RemoveFreeNotification(this);
        FPanel = nullptr;
    }
    // Detached so a change while the buttons are freed cannot call InitHints.
    FHints->OnChange = nullptr;
    // The buttons call back into the navigator while they go.
    DestroyComponents();
}

void TCustomRirNavigator::InitButtons()
{
    for (int i = 0; i < RirNavigateBtnCount; ++i) {
        auto* btn = new TRirNavButton(this);
        btn->SetFlat(true);
        btn->Index = static_cast<TRirNavigateBtn>(i);
        btn->SetVisible(true);
        btn->SetEnabled(false);
        // A first placement in 20-pixel steps; SetSize lays the buttons out properly later.
        btn->SetBounds(i * MinBtnWidth, 0, MinBtnWidth, MinBtnHeight);
        // SetGlyphs copies the bitmap with Assign, so a temporary is enough.
        TBitmap glyphs;
        RirLoadBitmap(&glyphs, AnsiString("RirNav_") + kButtonNames[i], AnsiString());
        btn->SetGlyphs(&glyphs);
        btn->OnClick = TNotifyEvent(this, &TCustomRirNavigator::ClickHandler);
        btn->OnMouseDown = TMouseEvent(this, &TCustomRirNavigator::BtnMouseDown);
        btn->SetParent(this);
        Buttons[i] = btn;
    }
    // Only First, Prior, Next and Last start visible.
    for (TRirNavigateBtn b : {nbInsert, nbDelete, nbEdit, nbPost, nbCancel})
        Buttons[b]->SetVisible(false);
}

void TCustomRirNavigator::InitHints()
{
    // Defaults go first, then each non-empty line of Hints overrides its button, and lines past
    // the ninth are ignored. For example, Hints {"", "Back"} leaves button 0 with its default and
    // gives button 1 "Back".
    for (int i = 0; i < RirNavigateBtnCount; ++i)
        if (Buttons[i])
            Buttons[i]->SetHint(FDefaultHints->Get(i));
    const int n = std::min(FHints->Count(), RirNavigateBtnCount);
    for (int i = 0; i < n; ++i)
        if (Buttons[i] && !FHints->Get(i).IsEmpty())
            Buttons[i]->SetHint(FHints->Get(i));
}

void TCustomRirNavigator::SetHints(TStrings* Value)
{
    FHints->Assign(Value);
}

void TCustomRirNavigator::SetSize(int& W, int& H)
{
    // Nothing happens while loading, because Loaded runs this later. It also does nothing before
    // the buttons exist, as when the constructor's SetBounds runs before InitButtons.
    if (ComponentState().Contains(csLoading) || !Buttons[0])
        return;
    int n = 0;
    for (TRirNavButton* b : Buttons)
        if (b->Visible())
            ++n;
    // At least 1, so the division below is safe when every button is hidden.
    n = std::max(n, 1);
    W = std::max(W, n * MinBtnWidth);
    H = std::max(H, MinBtnHeight);
    // A single border takes 4 pixels from the button height.
    const int btnHeight = BorderStyle() == bsSingle ? H - 4 : H;
    FButtonWidth = W / n;
    // Unaligned, the width is trimmed to whole buttons: 4 visible buttons and W = 241 give a
    // button width of 60 and W = 240.
    if (Align() == alNone)
        W = n * FButtonWidth;
    // Pixels left over when aligned go one each to buttons spread along the bar.
    const int surplus = W - n * FButtonWidth;
    // The accumulator starts at n/2. Each button subtracts the surplus, and a negative value adds
    // n back and gives that button one more pixel. For example, W = 243 and n = 4 give a width of
    // 60 and a surplus of 3, so the buttons are 61, 60, 61 and 61 wide.
    int acc = n / 2;
    int x = 0;
    for (TRirNavButton* b : Buttons) {
        if (!b->Visible())
            continue;
        int w = FButtonWidth;
        if (surplus > 0) {
            acc -= surplus;
            if (acc < 0) {
                acc += n;
                ++w;
            }
        }
        b->SetBounds(x, 0, w, btnHeight);
        x += w;
    }
    // Hidden buttons are parked just past the right edge.
    for (TRirNavButton* b : Buttons)
        if (!b->Visible())
            b->SetBounds(W + 1, 0, FButtonWidth, btnHeight);
}

void TCustomRirNavigator::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // SetSize may widen, trim or heighten the bounds before they are applied.
    SetSize(AWidth, AHeight);
    TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomRirNavigator::Resized()
{
    // An aligned bar is sized by its parent: the buttons follow, and an unaligned width that does
    // not fit whole buttons is corrected.
    int w = Width(), h = Height();
    SetSize(w, h);
    // Only a changed size is applied, and through the base SetBounds, since the navigator's own
    // SetBounds would run SetSize again.
    if (w != Width() || h != Height())
        TCustomPanel::SetBounds(Left(), Top(), w, h);
    TCustomPanel::Resized();
}

void TCustomRirNavigator::Loaded()
{
    TCustomPanel::Loaded();
    int w = Width(), h = Height();
    // The layout skipped while loading is done now.
    SetSize(w, h);
    if (w != Width() || h != Height())
        TCustomPanel::SetBounds(Left(), Top(), w, h);
    InitHints();
    EnableButtons();
}

void TCustomRirNavigator::SetEnabled(bool Value)
{
    TCustomPanel::SetEnabled(Value);
    // Skipped while loading; Loaded calls EnableButtons itself.
    if (!ComponentState().Contains(csLoading))
        EnableButtons();
}

void TCustomRirNavigator::SetFocusedButton(TRirNavigateBtn Value)
{
    if (Value == FFocusedButton)
        return;
    const TRirNavigateBtn old = FFocusedButton;
    FFocusedButton = Value;
    // Only the old button, which loses the focus rectangle, and the new one, which gains it, are
    // repainted.
    Buttons[old]->Invalidate();
    Buttons[Value]->Invalidate();
}

bool TCustomRirNavigator::DoKeyDown(unsigned short& Key, TShiftState Shift)
{
    // Nothing is done here when the base returns false. Every key that reaches the switch reports
    // true.
    if (!TCustomPanel::DoKeyDown(Key, Shift))
        return false;
    switch (Key) {
    case VK_RIGHT:
        // Hidden buttons are skipped; with no visible button further right, the focus stays.
        for (int i = FFocusedButton + 1; i < RirNavigateBtnCount; ++i)
            if (Buttons[i]->Visible()) {
                SetFocusedButton(static_cast<TRirNavigateBtn>(i));
                break;
            }
        return true;
    case VK_LEFT:
        for (int i = FFocusedButton - 1; i >= 0; --i)
            if (Buttons[i]->Visible()) {
                SetFocusedButton(static_cast<TRirNavigateBtn>(i));
                break;
            }
        return true;
    case VK_SPACE:
        if (Buttons[FFocusedButton]->Enabled())
            Buttons[FFocusedButton]->Click();
        return true;
    default: return true;
    }
}

void TCustomRirNavigator::FocusChanged(TObject*)
{
    // The focus rectangle is drawn only while the navigator is focused, so entering and leaving
    // repaint the focused button.
    if (Buttons[FFocusedButton])
        Buttons[FFocusedButton]->Invalidate();
}

void TCustomRirNavigator::BtnMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int)
{
    auto* btn = dynamic_cast<TRirNavButton*>(Sender);
    if (!btn)
        return;
    const TRirNavigateBtn old = FFocusedButton;
    FFocusedButton = btn->Index;
    // If the navigator takes focus now, its OnEnter repaints through FocusChanged. If it was
    // already focused, the old and new buttons are repainted here.
    if (TabStop()) {
        if (!Focused() && CanFocus()) {
            SetFocus();
        } else if (Focused()) {
            Buttons[old]->Invalidate();
            btn->Invalidate();
        }
    }
}

void TCustomRirNavigator::ClickHandler(TObject* Sender)
{
    if (auto* btn = dynamic_cast<TRirNavButton*>(Sender))
        BtnClick(btn->Index);
}

void TCustomRirNavigator::BtnClick(TRirNavigateBtn Index)
{
    // EnableButtons runs before OnButtonClicked is raised.
    EnableButtons();
    OnButtonClicked(Index);
}

void TCustomRirNavigator::DoRirEvent(TRirEvent*)
{
}

void TCustomRirNavigator::RirEvent(TRirEvent* Event)
{
    // The listener entry point forwards to the virtual DoRirEvent, which does nothing in this
    // base.
    DoRirEvent(Event);
}

void TCustomRirNavigator::SetPanel(TCustomRirPanel* Value)
{
    if (Value == FPanel)
        return;
    // The old panel drops the navigator both as listener and from its free notifications.
    if (FPanel) {
        FPanel->RemoveListener(this);
        FPanel->RemoveFreeNotification(this);
    }
    FPanel = Value;
    if (FPanel) {
        // It is added as a listener only when the panel has a listener list, but asks for free
        // notification either way.
        if (FPanel->Listeners)
            FPanel->Listeners->Add(this);
        FPanel->FreeNotification(this);
    }
    EnableButtons();
}

void TCustomRirNavigator::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanel::Notification(AComponent, Operation);
    // A freed panel is forgotten, so the destructor and SetPanel never touch it.
    if (Operation == opRemove && FPanel && AComponent == FPanel)
        FPanel = nullptr;
}

void InitializeRirNavigator()
{
    // Only the button class is registered for the form loader.
    RegisterClassesOf<TRirNavButton>();
}

void FinalizeRirNavigator()
{
    UnRegisterClass(TRirNavButton::StaticClass());
}

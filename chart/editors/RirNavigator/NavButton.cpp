/*
 * Implements the navigator's buttons. Each keeps a two-picture glyph strip and clicks on the press
 * instead of the release. While held, a timer repeats the click after 400 ms and then every 100
 * ms. FPressClicked ties MouseDown, Click, MouseUp and the timer together so the release that ends
 * a press does not click a second time. Paint adds a focus rectangle to the navigator's focused
 * button while the navigator has focus.
 */
#include "chart/editors/RirNavigator.h"

KELVANOR_CLASS_IMPL(TRirNavButton)

TRirNavButton::TRirNavButton(TComponent* AOwner)
    : TSpeedButton(AOwner)
    , FGlyphs(std::make_unique<TBitmap>())
{
}

TRirNavButton::~TRirNavButton() = default;

TCustomRirNavigator* TRirNavButton::Navigator() const
{
    // Uses the parent, not the owner; null when the parent is not a navigator.
    return dynamic_cast<TCustomRirNavigator*>(Parent());
}

void TRirNavButton::SetGlyphs(TBitmap* Value)
{
    FGlyphs->Assign(Value);
    ShowGlyph();
}

void TRirNavButton::ShowGlyph()
{
    // Two pictures side by side: the left one while enabled, the right one while greyed.
    if (FGlyphs->Empty()) {
        Glyph()->SetSize(0, 0);
        return;
    }
    SetGlyph(FGlyphs.get());
    SetNumGlyphs(2);
}

void TRirNavButton::Click()
{
    // Set after a press has already clicked, so the toolkit's release click is swallowed once.
    if (FPressClicked) {
        FPressClicked = false;
        return;
    }
    TSpeedButton::Click();
}

void TRirNavButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    // Only a left press on an enabled button clicks and repeats.
    if (Button != mbLeft || !Enabled())
        return;
    // The timer is made on the first press and owned by the button.
    if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->OnTimer = TNotifyEvent(this, &TRirNavButton::TimerExpired);
    }
    FRepeatTimer->SetInterval(InitRepeatPause);
    FRepeatTimer->SetEnabled(true);
    // Cleared so this click goes through, then set so the coming release click is swallowed.
    FPressClicked = false;
    Click();
    FPressClicked = true;
}

void TRirNavButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    // The toolkit clicks only a release inside the button; outside it nothing is left to swallow.
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        FPressClicked = false;
}

void TRirNavButton::TimerExpired(TObject*)
{
    FRepeatTimer->SetInterval(RepeatPause);
    // A button greyed or released meanwhile is no longer held.
    if (State() != bsDown || !MouseCapture()) {
        FRepeatTimer->SetEnabled(false);
        return;
    }
    // The flag is saved and cleared so the repeat click is delivered, then restored so the final
    // release is still swallowed. If Click throws, the flag is restored and the timer stopped
    // before rethrowing.
    const bool swallow = FPressClicked;
    FPressClicked = false;
    try {
        Click();
    } catch (...) {
        FPressClicked = swallow;
        FRepeatTimer->SetEnabled(false);
        throw;
    }
    FPressClicked = swallow;
}

void TRirNavButton::Paint()
{
    TSpeedButton::Paint();
    TCustomRirNavigator* nav = Navigator();
    if (!nav || nav->FocusedButton() != Index || !nav->Focused())
        return;
    // The rectangle is inset 3 pixels and shifted 1 pixel while the button is down, to follow the
    // pressed face.
    TRect r = Rect(3, 3, Width() - 3, Height() - 3);
    if (State() == bsDown)
        r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    Canvas()->DrawFocusRect(r);
}

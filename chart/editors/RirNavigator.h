#pragma once

// The navigator: a bar of nine flat picture buttons for moving page by page or row by row and for
// insert, delete, edit, post and cancel. This base lays the buttons out, keeps their hints, moves
// the keyboard focus among them and repeats a held button; its descendants decide what the buttons
// do and when they are enabled, and may follow a chart panel's events.

#include "chart/engine/RirProcs.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"

#include <array>
#include <memory>

enum TRirNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel };
constexpr int RirNavigateBtnCount = 9;

using TNotifyButtonClickedEvent = Event<void(TRirNavigateBtn Index)>;

class TCustomRirNavigator;

class TRirNavButton : public TSpeedButton {
    KELVANOR_CLASS(TRirNavButton, TSpeedButton)
public:
    explicit TRirNavButton(TComponent* AOwner);
    ~TRirNavButton() override;

    TRirNavigateBtn Index = nbFirst;

    // The enabled and the disabled picture side by side; the face shows the one that fits.
    void SetGlyphs(TBitmap* Value);
    TBitmap* Glyphs() const { return FGlyphs.get(); }
    // A press clicks at once; the release that ends it does not click again.
    void Click() override;

    // Null until the first press.
    TTimer* RepeatTimer() const { return FRepeatTimer; }
    // The first repeat after a press, then the following ones.
    static constexpr unsigned InitRepeatPause = 400;
    static constexpr unsigned RepeatPause = 100;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void TimerExpired(TObject* Sender);
    void ShowGlyph();
    TCustomRirNavigator* Navigator() const;

    std::unique_ptr<TBitmap> FGlyphs;
    TTimer* FRepeatTimer = nullptr;
    bool FPressClicked = false;
};

class TCustomRirNavigator : public TCustomPanel, public IRirEventListener {
    KELVANOR_CLASS(TCustomRirNavigator, TCustomPanel)
public:
    explicit TCustomRirNavigator(TComponent* AOwner);
    ~TCustomRirNavigator() override;

    // One per TRirNavigateBtn, owned and parented by the navigator.
    std::array<TRirNavButton*, RirNavigateBtnCount> Buttons {};

    // Line i, when not empty, is the hint of button i instead of its default one.
    TStrings* Hints() const { return FHints.get(); }
    void SetHints(TStrings* Value);
    // The default hints: "First" .. "Cancel".
    TStrings* DefaultHints() const { return FDefaultHints.get(); }

    TRirNavigateBtn FocusedButton() const { return FFocusedButton; }
    int ButtonWidth() const { return FButtonWidth; }
    static constexpr int MinBtnWidth = 20;
    static constexpr int MinBtnHeight = 18;

    // The chart panel whose events the navigator receives.
    TCustomRirPanel* Panel() const { return FPanel; }

    virtual void InitButtons();
    virtual void DoRirEvent(TRirEvent* Event);
    virtual void SetPanel(TCustomRirPanel* Value);
    virtual void EnableButtons() { }
    virtual int PageCount() { return 1; }
    virtual void Print() { }
    // EnableButtons, then OnButtonClicked.
    virtual void BtnClick(TRirNavigateBtn Index);

    void RirEvent(TRirEvent* Event) override;

    // The size the buttons allow is applied first.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetEnabled(bool Value) override;
    // Left and Right move the focused button among the visible ones; Space clicks it.
    bool DoKeyDown(unsigned short& Key, TShiftState Shift) override;

    TNotifyButtonClickedEvent OnButtonClicked;

protected:
    void Loaded() override;
    void Resized() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Makes the width fit whole buttons (unless aligned) and places the buttons.
    void SetSize(int& W, int& H);
    void InitHints();
    void SetFocusedButton(TRirNavigateBtn Value);

private:
    friend class TRirNavButton;
    void BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ClickHandler(TObject* Sender);
    void FocusChanged(TObject* Sender);

    std::unique_ptr<TStringList> FHints;
    std::unique_ptr<TStringList> FDefaultHints;
    TRirNavigateBtn FFocusedButton = nbFirst;
    int FButtonWidth = 0;
    TCustomRirPanel* FPanel = nullptr;
};

void InitializeRirNavigator();
void FinalizeRirNavigator();

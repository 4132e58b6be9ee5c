#pragma once

// The small controls of the chart editors: a push button bound to a published property that
// paints a symbol of its value, the colour button with its swatch and colour dialog, the colour
// dialog functions that remember the user's custom colours for the whole run, and a combo box that
// looks flat while the mouse is not over it.

#include "chart/engine/RirCanvas.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"

// The colour dialog's custom colours, kept from the first EditColor to the end of the run (freed
// by FinalizeRirCanvas).
extern TStrings* RirCustomEditColors;

// Runs the colour dialog; the chosen colour, or color when the user cancels.
TColor EditColor(TComponent* owner, TColor color);
// True (and color changed) when the user chose a different colour.
bool EditColorDialog(TComponent* owner, TColor& color);

class TRirButton : public TButton {
    KELVANOR_CLASS(TRirButton, TButton)
public:
    explicit TRirButton(TComponent* AOwner);

    // Binds the button to a published property of instance (none for an empty or unknown name).
    void LinkProperty(TObject* instance, const AnsiString& propName);
    virtual void DrawSymbol(TRirCanvas* canvas);
    // Paints the symbol over the face the toolkit has just drawn on dc.
    void PaintWindow(HDC dc) override;

    void SetEnabled(bool value) override;

    TObject* Instance = nullptr;
    const TPropInfo* PropInfo = nullptr;

protected:
    void TextChanged() override;
};

using TButtonGetColorProc = Event<TColor()>;

class TButtonColor : public TRirButton {
    KELVANOR_CLASS(TButtonColor, TRirButton)
public:
    explicit TButtonColor(TComponent* AOwner)
        : TRirButton(AOwner)
    {
    }

    TColor GetRirColor();
    void SetRirColor(TColor value);
    void Click() override;
    void DrawSymbol(TRirCanvas* canvas) override;

    TButtonGetColorProc GetColorProc;
};

class TComboFlat : public TComboBox {
    KELVANOR_CLASS(TComboFlat, TComboBox)
public:
    explicit TComboFlat(TComponent* AOwner);

    // Notifications of the toolkit: the mouse entered or left the control, the focus moved.
    void MouseEnter() override;
    void MouseLeave() override;
    void FocusChanged() override;
    // Paints the flat border over the toolkit's frame unless the mouse is over it or it has the focus.
    void PaintFlat(TCanvas* canvas);
    void PaintOver(TCanvas* canvas) override;

    bool MouseInControl = false;
};

// Makes the three control classes known to the form loader.
void RegisterRirButtonsClasses();

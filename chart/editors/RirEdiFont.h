#pragma once

// The chart-font editor (font, colour, spacing between characters, outline, shadow, gradient), as a
// modal dialog or embedded in an editor page, and the plain font dialog of the editors. Every change
// reaches the font at once.

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirCanvas.h"
#include "platform/forms/ExtCtrls.h"

class TTabSheet;

class TRirFontEditor : public TForm {
    KELVANOR_CLASS(TRirFontEditor, TForm)
public:
    explicit TRirFontEditor(TComponent* Owner);

    TShape* SHText = nullptr;
    TButton* Button3 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UDInter = nullptr;
    TButtonPen* BOutline = nullptr;
    TButton* BShadow = nullptr;
    TButton* BGradient = nullptr;
    TCheckBox* CBOutGrad = nullptr;

    // The font being edited (not owned).
    TRirFont* TheFont = nullptr;

    void RefreshControls(TRirFont* AFont);

    void FormShow(TObject* Sender);
    void Button3Click(TObject* Sender);
    void SHTextMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Edit2Change(TObject* Sender);
    void BShadowClick(TObject* Sender);
    void BGradientClick(TObject* Sender);
    void CBOutGradClick(TObject* Sender);

private:
    bool FShowing = false;
    bool FRefreshing = false;
};

// Runs the font dialog on a copy of the font; the choice is copied back when confirmed.
bool EditRirFont(TComponent* AOwner, TFont* AFont);
// A chart-font editor without OK or Cancel embedded in the tab sheet; bind it with RefreshControls.
TRirFontEditor* InsertRirFontEditor(TTabSheet* ATab);
// Runs the chart-font editor modally on the font.
void EditRirFontEx(TComponent* AOwner, TRirFont* AFont);

void InitializeRirEdiFont();
void FinalizeRirEdiFont();

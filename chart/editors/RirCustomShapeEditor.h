#pragma once

// The frame editor of a chart's framed text boxes (legend, titles, marks): colour, frame pen, fill,
// rounded frame, transparency and bevel, with the font, gradient and shadow editors on tabs of
// their own. Used as a modal dialog, as tabs moved into another editor page, or embedded.

#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirProcs.h"
#include "platform/forms/ComCtrls.h"

class TFormRirShape : public TForm {
    KELVANOR_CLASS(TFormRirShape, TForm)
public:
    explicit TFormRirShape(TComponent* Owner);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabFormat = nullptr;
    TTabSheet* TabText = nullptr;
    TTabSheet* TabGradient = nullptr;
    TTabSheet* TabShadow = nullptr;
    TButtonColor* BBackColor = nullptr;
    TButtonPen* Button4 = nullptr;
    TButton* Button6 = nullptr;
    TCheckBox* CBRound = nullptr;
    TCheckBox* CBTransparent = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* CBBevel = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* EBevWidth = nullptr;
    TUpDown* UDBevW = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* EShadowTransp = nullptr;
    TUpDown* UDShadowTransp = nullptr;

    // The box being edited (not owned).
    TRirCustomShape* TheShape = nullptr;
    // While the controls are filled from a box: the handlers write nothing.
    bool ChangingControls = true;
    // Owned by the form.
    TRirFontEditor* FontEditor = nullptr;
    TRirGradientEditor* GradientEditor = nullptr;
    TRirShadowEditor* ShadowEditor = nullptr;

    // A frame editor of the owner bound to the box; with a parent it is placed there borderless,
    // filling it, and shown.
    static TFormRirShape* CreateForm(
        TComponent* AOwner, TRirCustomShape* AShape, TWinControl* AParent = nullptr);

    // Binds the form to the box and fills every control (the embedded editors too).
    void RefreshControls(TRirCustomShape* AShape);
    // The Visible of the box from a check box of another form.
    void CBVisibleChecked(TObject* Sender);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void CBRoundClick(TObject* Sender);
    void CBTransparentClick(TObject* Sender);
    void CBBevelChange(TObject* Sender);
    void EBevWidthChange(TObject* Sender);
    void EShadowTranspChange(TObject* Sender);
    void BBrushClick(TObject* Sender);

protected:
    void EnableBevel();

private:
    bool CanWrite() const { return TheShape && !ChangingControls; }
};

// The four tabs of a new frame editor moved to the end of the page control, whose first tab
// becomes active; the form stays hidden and serves them. The caller refreshes it with its box.
TFormRirShape* InsertRirObjectForm(TPageControl* APageControl, TRirCustomShape* AShape);
// The frame editor as a dialog with one OK button: every change is made on the box at once.
void EditRirCustomShape(TComponent* AOwner, TRirCustomShape* AShape);

void InitializeRirCustomShapeEditor();
void FinalizeRirCustomShapeEditor();

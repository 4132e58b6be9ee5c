#pragma once

// The pie series' editor, with the tabs "Options", "Group Slices" and "Colors". It adds the
// circled editor, without its back-colour controls, as a "Circled" tab to the series page. The
// series is the form's tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"

class TCircledSeriesEditor;

class TPieSeriesEditor : public TForm {
    KELVANOR_CLASS(TPieSeriesEditor, TForm)
public:
    explicit TPieSeriesEditor(TComponent* Owner);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabOptions = nullptr;
    TTabSheet* TabGroup = nullptr;
    TTabSheet* TabColors = nullptr;
    TCheckBox* CBDark3d = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* SEExpBig = nullptr;
    TUpDown* UDExpBig = nullptr;
    TCheckBox* CBPatterns = nullptr;
    TButtonPen* BPen = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDAngleSize = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TLabel* Label4 = nullptr;
    // Rows: mpAutomatic, mpDisabled.
    TComboFlat* CBMultiple = nullptr;
    TCheckBox* CBMarksAutoPosition = nullptr;
    TButton* BShadow = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label5 = nullptr;
    // Rows: poNone, poBelowPercent, poBelowValue.
    TComboFlat* CBOther = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* EOtherValue = nullptr;
    TLabel* Label7 = nullptr;
    TEdit* EOtherLabel = nullptr;
    TButton* Button2 = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TButtonColor* BColor = nullptr;

    TPieSeries* TheSeries = nullptr;
    // The circled editor added to the series page, once.
    TCircledSeriesEditor* CircledForm = nullptr;

    void FormShow(TObject* Sender);
    void CBDark3dClick(TObject* Sender);
    void SEExpBigChange(TObject* Sender);
    void CBPatternsClick(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void CBMultipleChange(TObject* Sender);
    void CBMarksAutoPositionClick(TObject* Sender);
    void BShadowClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void CBOtherChange(TObject* Sender);
    void EOtherValueChange(TObject* Sender);
    void EOtherLabelChange(TObject* Sender);
    void Button2Click(TObject* Sender);
    void CBColorEachClick(TObject* Sender);

protected:
    // The page may free the circled editor before this one.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // From creation until the end of FormShow: handlers write nothing.
    bool FFilling = true;
    bool CanWrite() const { return !FFilling && TheSeries; }
    void EnableOther();
};

void InitializeRirPieEdit();
void FinalizeRirPieEdit();

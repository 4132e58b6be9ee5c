#pragma once

// The bar series' editor, with the tabs "Format" (style, border, fill, colour, gradient, tick
// lines, bevel, dark sides) and "Size" (width, offset, depth, margins, mark position). It adds the
// stacking editor as a "Stack" tab to the series page. The series is the form's tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"

class TStackBarSeriesEditor;

class TBarSeriesEditor : public TForm {
    KELVANOR_CLASS(TBarSeriesEditor, TForm)
public:
    explicit TBarSeriesEditor(TComponent* Owner);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabFormat = nullptr;
    TTabSheet* TabSize = nullptr;
    TLabel* Label1 = nullptr;
    // Rows: bsRectangle .. bsInvCone.
    TComboFlat* CBBarStyle = nullptr;
    TButtonPen* BBarPen = nullptr;
    TButton* BBarBrush = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TButtonColor* BBarColor = nullptr;
    TButton* BGradient = nullptr;
    TButtonPen* BTickLines = nullptr;
    TLabel* LBevel = nullptr;
    TEdit* EBevel = nullptr;
    TUpDown* UDBevel = nullptr;
    TCheckBox* CBDarkBar = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* SEBarwidth = nullptr;
    TUpDown* UDBarWidth = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* SEBarOffset = nullptr;
    TUpDown* UDBarOffset = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDDepth = nullptr;
    TCheckBox* CBBarSideMargins = nullptr;
    TCheckBox* CBMarksAutoPosition = nullptr;

    TCustomBarSeries* TheSeries = nullptr;
    // From creation until the end of FormShow: handlers write nothing.
    bool ChangingControls = true;
    // The stacking editor added to the series page, once.
    TStackBarSeriesEditor* StackForm = nullptr;

    // The gradient button and the bevel size follow the bar style.
    void CheckControls();
    // The colour button follows colour-each.
    void RefreshShape();
    void AddStackBarEditor();

    void FormShow(TObject* Sender);
    void CBBarStyleChange(TObject* Sender);
    void BBarBrushClick(TObject* Sender);
    void CBColorEachClick(TObject* Sender);
    void BGradientClick(TObject* Sender);
    void EBevelChange(TObject* Sender);
    void CBDarkBarClick(TObject* Sender);
    void SEBarwidthChange(TObject* Sender);
    void SEBarOffsetChange(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void CBBarSideMarginsClick(TObject* Sender);
    void CBMarksAutoPositionClick(TObject* Sender);

private:
    bool CanWrite() const { return !ChangingControls && TheSeries; }
};

void InitializeRirBarEdit();
void FinalizeRirBarEdit();

#pragma once

// The point-marker editor: visibility, 3-D look, size, style, fill, border and gradient of a
// series' marker. It is the editor form of the point series, the "Point" tab that the line, area
// and Gantt editors add to the series page, and a modal dialog. The edited object is the form's
// tag object: a marker, or a series that has one.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"

class TSeriesPointerEditor : public TForm {
    KELVANOR_CLASS(TSeriesPointerEditor, TForm)
public:
    explicit TSeriesPointerEditor(TComponent* Owner);

    TCheckBox* CBDrawPoint = nullptr;
    TCheckBox* CB3dPoint = nullptr;
    TCheckBox* CBPoDark = nullptr;
    TCheckBox* CBInflate = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* SEPointHorizSize = nullptr;
    TUpDown* UDPointHorizSize = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* SEPointVertSize = nullptr;
    TUpDown* UDPointVertSize = nullptr;
    TLabel* Label3 = nullptr;
    // Rows: the marker styles by ordinal, each drawn with its sample.
    TComboFlat* CBStyle = nullptr;
    TButton* BPointFillColor = nullptr;
    TCheckBox* CBDefBrushColor = nullptr;
    TButtonPen* BPoinPenCol = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TButton* BGradient = nullptr;

    // The marker resolved from the tag object when the form shows.
    TSeriesPointer* ThePointer = nullptr;

    void Enable3DPoint();
    // Writes the marker's visibility and enables the controls that matter for it.
    void SetPointerVisible(bool Visible);
    // Ticks "Default" exactly when the marker and its border take the series colour.
    void CheckDefColor();
    void HideSizeOptions();

    void FormShow(TObject* Sender);
    void CBDrawPointClick(TObject* Sender);
    void CB3dPointClick(TObject* Sender);
    void CBPoDarkClick(TObject* Sender);
    void CBInflateClick(TObject* Sender);
    void SEPointHorizSizeChange(TObject* Sender);
    void SEPointVertSizeChange(TObject* Sender);
    void CBStyleChange(TObject* Sender);
    void CBStyleDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
    void BPointFillColorClick(TObject* Sender);
    void CBDefBrushColorClick(TObject* Sender);
    void BPoinPenColClick(TObject* Sender);
    void CBColorEachClick(TObject* Sender);
    void BGradientClick(TObject* Sender);

protected:
    // The series that owns the marker, or the series in the tag; null for a bare marker.
    TChartSeries* PointerSeries() const;
    // From creation until the end of FormShow: the controls are being filled, handlers write nothing.
    bool Filling = true;
};

// Runs the marker editor modally on the marker; changes apply at once.
void EditSeriesPointer(TComponent* AOwner, TSeriesPointer* APointer);

// When the control sits on the series page, adds a tab titled ATitle holding a marker editor for
// AObject (a marker or a series) and returns that editor; otherwise null.
TForm* RirInsertPointerForm(TControl* AControl, TPersistent* AObject, const AnsiString& ATitle);

// Registers the editor under its class name for the series page's lookup.
void InitializeRirPoEdi();
void FinalizeRirPoEdi();

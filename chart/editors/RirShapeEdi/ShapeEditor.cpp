/*
 * Edits a shape series taken from the form's tag object, across style, position and text tabs.
 * ChangingControls is true from creation until FormShow finishes filling the controls, so the
 * change handlers fired by that filling do not write. If there is no shape series it stays true,
 * and no handler writes at all. Corner fields are filled and written only while the series has
 * exactly two points. Every accepted change goes to the series at once.
 */
#include "chart/editors/RirShapeEdi.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirEdiGrad.h"

KELVANOR_PUBLISHED(TChartShapeEditor)
{
    p.Method("FormShow", &TChartShapeEditor::FormShow);
    p.Method("CBStyleChange", &TChartShapeEditor::CBStyleChange);
    p.Method("BShapeBrushClick", &TChartShapeEditor::BShapeBrushClick);
    p.Method("Button1Click", &TChartShapeEditor::Button1Click);
    p.Method("CBTransClick", &TChartShapeEditor::CBTransClick);
    p.Method("CBRoundClick", &TChartShapeEditor::CBRoundClick);
    p.Method("MemoTextChange", &TChartShapeEditor::MemoTextChange);
    p.Method("RGAlignClick", &TChartShapeEditor::RGAlignClick);
    p.Method("RGVertAlignClick", &TChartShapeEditor::RGVertAlignClick);
    p.Method("SEX0Change", &TChartShapeEditor::SEX0Change);
    p.Method("SEY0Change", &TChartShapeEditor::SEY0Change);
    p.Method("SEX1Change", &TChartShapeEditor::SEX1Change);
    p.Method("SEY1Change", &TChartShapeEditor::SEY1Change);
    p.Method("CBUnitsChange", &TChartShapeEditor::CBUnitsChange);
}

namespace {

// The rows of the horizontal alignment group, left to right.
const TAlignment AlignRows[] = {taLeftJustify, taCenter, taRightJustify};

// Maps an alignment to its radio row; any value not in AlignRows gives row 1, the centre.
int AlignRow(TAlignment Value)
{
    for (int row = 0; row < 3; ++row)
        if (AlignRows[row] == Value)
            return row;
    return 1;
}

} // namespace

TChartShapeEditor::TChartShapeEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabStyle = FindChild<TTabSheet>(this, "TabStyle");
    TabPosition = FindChild<TTabSheet>(this, "TabPosition");
    TabText = FindChild<TTabSheet>(this, "TabText");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBStyle = FindChild<TComboFlat>(this, "CBStyle");
    BShapeColor = FindChild<TButtonColor>(this, "BShapeColor");
    BShapePen = FindChild<TButtonPen>(this, "BShapePen");
    BShapeBrush = FindChild<TButton>(this, "BShapeBrush");
    Button1 = FindChild<TButton>(this, "Button1");
    CBTrans = FindChild<TCheckBox>(this, "CBTrans");
    CBRound = FindChild<TCheckBox>(this, "CBRound");
    Label2 = FindChild<TLabel>(this, "Label2");
    MemoText = FindChild<TMemo>(this, "MemoText");
    RGAlign = FindChild<TRadioGroup>(this, "RGAlign");
    RGVertAlign = FindChild<TRadioGroup>(this, "RGVertAlign");
    Label3 = FindChild<TLabel>(this, "Label3");
    SEX0 = FindChild<TEdit>(this, "SEX0");
    Label4 = FindChild<TLabel>(this, "Label4");
    SEY0 = FindChild<TEdit>(this, "SEY0");
    Label5 = FindChild<TLabel>(this, "Label5");
    SEX1 = FindChild<TEdit>(this, "SEX1");
    Label6 = FindChild<TLabel>(this, "Label6");
    SEY1 = FindChild<TEdit>(this, "SEY1");
    Label7 = FindChild<TLabel>(this, "Label7");
    CBUnits = FindChild<TComboFlat>(this, "CBUnits");
    CBStyle->ItemsChanged();
    CBUnits->ItemsChanged();
    // The text tab hosts an embedded font editor, which FormShow refreshes with the series font.
    FontEditor = InsertRirFontEditor(TabText);
    SetAlign(alClient);
}

void TChartShapeEditor::FormShow(TObject*)
{
    // Raised again on every show, so refilling the controls never writes back.
    ChangingControls = true;
    TheSeries = dynamic_cast<TChartShape*>(RirTagObject(this));
    if (!TheSeries)
        return;
    SetAlign(alClient);
    CBStyle->SetItemIndex(TheSeries->Style());
    CBTrans->SetChecked(TheSeries->Transparent());
    // With any point count other than two, the corner fields show empty.
    const bool corners = TheSeries->Count() == 2;
    SEX0->SetText(corners ? FloatToStr(TheSeries->X0()) : AnsiString());
    SEY0->SetText(corners ? FloatToStr(TheSeries->Y0()) : AnsiString());
    SEX1->SetText(corners ? FloatToStr(TheSeries->X1()) : AnsiString());
    SEY1->SetText(corners ? FloatToStr(TheSeries->Y1()) : AnsiString());
    MemoText->Font()->Assign(TheSeries->Font());
    MemoText->SetLines(TheSeries->Text());
    RGAlign->SetItemIndex(AlignRow(TheSeries->Alignment()));
    // VertAlign and XYStyle are used directly as row indexes; the write handlers check the same
    // enum ranges.
    RGVertAlign->SetItemIndex(TheSeries->VertAlign());
    CBRound->SetChecked(TheSeries->RoundRectangle());
    CBUnits->SetItemIndex(TheSeries->XYStyle());
    // Called after the style is shown, because the round option depends on it.
    EnableRound();
    BShapePen->LinkPen(TheSeries->Pen());
    FontEditor->RefreshControls(TheSeries->Font());
    // The colour button is bound to the series property by its name, SeriesColor.
    BShapeColor->LinkProperty(TheSeries, "SeriesColor");
    ChangingControls = false;
}

// Enabled only for a rectangle on a chart that is not in 3D view. A series without a parent chart
// counts as flat, and no series disables the option.
void TChartShapeEditor::EnableRound()
{
    TCustomAxisPanel* chart = TheSeries ? TheSeries->ParentChart() : nullptr;
    CBRound->SetEnabled(TheSeries && TheSeries->Style() == chasRectangle && !(chart && chart->View3D()));
}

void TChartShapeEditor::CBStyleChange(TObject*)
{
    const int row = CBStyle->ItemIndex();
    // Rows outside chasRectangle..chasInvertPyramid, including -1, are ignored.
    if (!CanWrite() || row < chasRectangle || row > chasInvertPyramid)
        return;
    TheSeries->SetStyle(static_cast<TChartShapeStyle>(row));
    EnableRound();
    if (TheSeries->Style() == chasRectangle)
        CBRound->SetEnabled(true);
}

void TChartShapeEditor::BShapeBrushClick(TObject*)
{
    if (!TheSeries)
        return;
    EditChartBrush(this, TheSeries->Brush());
    // Repainted after the dialog so the colour button shows any change the dialog made.
    BShapeColor->Repaint();
}

void TChartShapeEditor::Button1Click(TObject*)
{
    if (TheSeries)
        EditRirGradient(this, TheSeries->Gradient());
}

void TChartShapeEditor::CBTransClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetTransparent(CBTrans->Checked());
}

void TChartShapeEditor::CBRoundClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetRoundRectangle(CBRound->Checked());
}

void TChartShapeEditor::MemoTextChange(TObject*)
{
    // The whole text is written on each change to the memo.
    if (CanWrite())
        TheSeries->SetText(MemoText->Lines());
}

void TChartShapeEditor::RGAlignClick(TObject*)
{
    const int row = RGAlign->ItemIndex();
    // Rows are translated through AlignRows, because the alignment values are not in row order.
    if (CanWrite() && row >= 0 && row < 3)
        TheSeries->SetAlignment(AlignRows[row]);
}

void TChartShapeEditor::RGVertAlignClick(TObject*)
{
    const int row = RGVertAlign->ItemIndex();
    if (CanWrite() && row >= vaTop && row <= vaBottom)
        TheSeries->SetVertAlign(static_cast<TRirVertAlign>(row));
}

void TChartShapeEditor::WriteCorner(TEdit* AEdit, void (TChartShape::*Setter)(double))
{
    // The fields show corners only for a shape with its two points; with any other count there
    // is no corner to write, and writing one would add or move points behind the user's back.
    if (!CanWrite() || TheSeries->Count() != 2)
        return;
    const AnsiString text = AEdit->Text();
    double value = 0;
    // Empty or unparsable text leaves the corner as it was. Example: typing "-" on the way to "-5"
    // writes nothing until "-5" parses.
    if (!text.IsEmpty() && TryStrToFloat(text, value))
        (TheSeries->*Setter)(value);
}

void TChartShapeEditor::SEX0Change(TObject*)
{
    // Each corner field has its own setter, so one edit changes only one coordinate.
    WriteCorner(SEX0, &TChartShape::SetX0);
}

void TChartShapeEditor::SEY0Change(TObject*)
{
    WriteCorner(SEY0, &TChartShape::SetY0);
}

void TChartShapeEditor::SEX1Change(TObject*)
{
    WriteCorner(SEX1, &TChartShape::SetX1);
}

void TChartShapeEditor::SEY1Change(TObject*)
{
    WriteCorner(SEY1, &TChartShape::SetY1);
}

void TChartShapeEditor::CBUnitsChange(TObject*)
{
    const int row = CBUnits->ItemIndex();
    // Rows outside xysPixels..xysAxisOrigin are ignored.
    if (CanWrite() && row >= xysPixels && row <= xysAxisOrigin)
        TheSeries->SetXYStyle(static_cast<TChartShapeXYStyle>(row));
}

void InitializeRirShapeEdi()
{
    // Registers the form class so the chart editor can create it by name.
    RegisterClassesOf<TChartShapeEditor>();
}

void FinalizeRirShapeEdi()
{
    UnRegisterClass(TChartShapeEditor::StaticClass());
}

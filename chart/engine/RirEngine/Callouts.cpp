/*
 * Draws and configures callouts, the line or arrow from a series point to its mark, with an
 * optional pointer shape at its start. TCallout extends TSeriesPointer with an arrow pen, a head
 * style and size, and a distance, and each setter repaints only when the value differs.
 * TMarksCallout is the mark variant: it starts hidden with a white arrow and adds a length. Its
 * ApplyArrowLength moves a mark position by that length and the distance before drawing.
 */
#include "chart/engine/RirEngine.h"

namespace {
// Stream names for the ArrowHead property, three entries matching the count passed to the
// TEnumInfo below.
const char* const kArrowHeadStyleNames[] = {"ahNone", "ahLine", "ahSolid"};
} // namespace

const TEnumInfo ArrowHeadStyleNames {kArrowHeadStyleNames, 3};

// When set, Draw gives the arrow a contrasting pen wherever its own colour would vanish against
// the mark colour or the parent background.
bool RirCheckMarkArrowColor = false;

// ---------------------------------------------------------------------------------------------------
// TCallout

KELVANOR_PUBLISHED(TCallout)
{
    using C = TCallout;
    p.Property("Arrow", &C::Arrow, &C::SetArrow);
    p.Property("ArrowHead", &C::ArrowHead, &C::SetArrowHead, &ArrowHeadStyleNames).Default(ahNone);
    p.Property("ArrowHeadSize", &C::ArrowHeadSize, &C::SetArrowHeadSize).Default(8);
    p.Property("Distance", &C::Distance, &C::SetDistance).Default(0);
    p.Property("Draw3D", &C::Draw3D, &C::SetDraw3D).Default(false);
    p.Property("InflateMargins", &C::InflateMargins, &C::SetInflate).Default(true);
    p.Property("Style", &C::Style, &C::SetStyle, &SeriesPointerStyleNames).Default(psRectangle);
    p.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
}

TCallout::TCallout(TChartSeries* AOwner)
    : TSeriesPointer(AOwner)
{
    // The arrow pen reports edits through CanvasChanged, so changing it repaints the chart; the
    // destructor deletes it.
    FArrow = new TWhitePen(TNotifyEvent(this, &TCallout::CanvasChanged));
    FDraw3D = false;
    FInflateMargins = true;
    FStyle = psRectangle;
    FVisible = true;
    FBrush->SetColor(clBlack);
    FixedGradientColors = true;
}

TCallout::~TCallout()
{
    delete FArrow;
}

void TCallout::Assign(TPersistent* Source)
{
    // The callout fields are copied only from another callout; every source still goes on to the
    // pointer's Assign.
    if (auto* s = dynamic_cast<TCallout*>(Source)) {
        FDistance = s->FDistance;
        FArrow->Assign(s->FArrow);
        FArrowHead = s->FArrowHead;
        FArrowHeadSize = s->FArrowHeadSize;
    }
    inherited::Assign(Source);
}

void TCallout::SetArrow(TChartPen* Value)
{
    FArrow->Assign(Value);
}

void TCallout::SetArrowHead(TArrowHeadStyle Value)
{
    if (FArrowHead != Value) {
        FArrowHead = Value;
        Repaint();
    }
}

void TCallout::SetArrowHeadSize(int Value)
{
    if (FArrowHeadSize != Value) {
        FArrowHeadSize = Value;
        Repaint();
    }
}

void TCallout::SetDistance(int Value)
{
    if (FDistance != Value) {
        FDistance = Value;
        Repaint();
    }
}

// Nothing is drawn without a canvas. The arrow pen governs the line, and FVisible governs the
// pointer shape.
void TCallout::Draw(TColor AColor, const TPoint& From, const TPoint& To, int Z)
{
    TCanvas3D* canvas = ChartCanvas();
    if (!canvas)
        return;
    const bool is3D = ChartView3D();
    if (FArrow->Visible()) {
        canvas->Brush->SetStyle(bsClear);
        PrepareCanvas(canvas, GetColor());
        const TColor back = ParentColor();
        // Colour check: with the flag on, an arrow coloured like the mark or the background is
        // drawn black, or white when the background is black.
        if (RirCheckMarkArrowColor && (FArrow->Color() == AColor || FArrow->Color() == back))
            canvas->AssignVisiblePenColor(FArrow, back == clBlack ? clWhite : clBlack);
        else
            canvas->AssignVisiblePen(FArrow);
        switch (FArrowHead) {
        // Both head size arguments take FArrowHeadSize, and To is passed before From.
        case ahLine: canvas->Arrow(false, To, From, FArrowHeadSize, FArrowHeadSize, Z); break;
        case ahSolid: canvas->Arrow(true, To, From, FArrowHeadSize, FArrowHeadSize, Z); break;
        case ahNone:
            if (is3D)
                canvas->LineWithZ(From, To, Z);
            else
                canvas->Line(From, To);
            break;
        }
    }
    // The pointer shape appears only without an arrow head, whether or not the arrow pen is
    // visible. In 3-D its position is From projected at depth Z.
    if (FArrowHead == ahNone && FVisible) {
        PrepareCanvas(canvas, GetColor());
        const TPoint p = is3D ? canvas->Calculate3DPosition(From, Z) : From;
        DrawPointer(canvas, false, p.X, p.Y, FHorizSize, FVertSize, GetColor(), FStyle);
    }
}

// ---------------------------------------------------------------------------------------------------
// TMarksCallout

KELVANOR_PUBLISHED(TMarksCallout)
{
    using C = TMarksCallout;
    // Length is written only when IsLengthStored says so.
    p.Property("Length", &C::Length, &C::SetLength).Stored(&C::IsLengthStored);
    p.Property("Visible", &C::Visible, &C::SetVisible).Default(false);
}

TMarksCallout::TMarksCallout(TChartSeries* AOwner)
    : TCallout(AOwner)
{
    FVisible = false;
    FArrow->SetColor(clWhite);
}

void TMarksCallout::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TMarksCallout*>(Source))
        FLength = s->FLength;
    inherited::Assign(Source);
}

void TMarksCallout::SetLength(int Value)
{
    if (FLength != Value) {
        FLength = Value;
        if (FParentSeries)
            FParentSeries->Repaint();
    }
}

// The box and the tip rise by length plus distance, the arrow start by the distance only. With
// Length 10 and Distance 4, Y drops by 14 for box and tip and by 4 for the start, so the arrow
// grows by 10.
void TMarksCallout::ApplyArrowLength(TSeriesMarkPosition* APosition)
{
    const int lift = FLength + FDistance;
    APosition->BoxTopLeft.Y -= lift;
    APosition->ArrowTip.Y -= lift;
    APosition->ArrowStart.Y -= FDistance;
}

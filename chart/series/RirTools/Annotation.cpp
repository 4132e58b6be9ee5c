/*
 * Publishes and implements the annotation tool, a framed text box whose rectangle GetBounds
 * derives from the panel size, the measured text, and either a corner or the box's own Left and
 * Top. On each cteAfterDraw, DrawText briefly sets the shape's ShapeBounds to that rectangle and
 * draws the shape, the text lines and the callout. It then restores ShapeBounds so the stored
 * place is kept. Width, height, left and top live in FShape->ShapeBounds and are computed in
 * double through RirTruncPixel. Mouse handling reuses the GetBounds rectangle for clicks and for
 * the hover cursor.
 */
#include "chart/series/RirTools.h"

#include <algorithm>

// Declared here and defined in another unit; it supplies the stream names for the TextAlignment
// property.
extern const TEnumInfo& AlignmentEnumInfo();

namespace {
// Listed in the order of the TAnnotationPosition enumerators, one name per value.
const char* const kPositionNames[] = {"ppLeftTop", "ppLeftBottom", "ppRightTop", "ppRightBottom"};

// (A + B) div 2 without overflow.
int Middle(int A, int B)
{
    // The sum is taken in 64 bits, so Middle(INT_MAX, INT_MAX) gives INT_MAX instead of
    // overflowing. Division truncates toward zero, so Middle(-3, 0) is -1.
    return static_cast<int>((static_cast<long long>(A) + B) / 2);
}
} // namespace

// Four entries, matching the four enumerators.
const TEnumInfo AnnotationPositionNames {kPositionNames, 4};

// ---------------------------------------------------------------------------------------------------
// TRirShapePosition

KELVANOR_PUBLISHED(TRirShapePosition)
{
    using T = TRirShapePosition;
    // The shape properties common to shape positions are published before the ones listed here.
    PublishShapeLook(p);
    p.Property("Brush", &T::Brush, &T::SetBrush);
    // CustomPosition, Left and Top are written only when the shape's IsCustomStored and
    // IsPositionStored predicates allow it.
    p.Property("CustomPosition", &T::CustomPosition, &T::SetCustomPosition).Stored(&T::IsCustomStored);
    p.Property("Frame", &T::Frame, &T::SetFrame);
    p.Property("Left", &T::GetLeft, &T::SetLeft).Stored(&T::IsPositionStored);
    p.Property("Top", &T::GetTop, &T::SetTop).Stored(&T::IsPositionStored);
    p.Property("Transparency", &T::Transparency, &T::SetTransparency).Default(0);
    p.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
}

// ---------------------------------------------------------------------------------------------------
// TAnnotationCallout

KELVANOR_PUBLISHED(TAnnotationCallout)
{
    using T = TAnnotationCallout;
    // Hidden by default, which matches the constructor setting FVisible to false.
    p.Property("Visible", &T::Visible, &T::SetVisible).Default(false);
    p.Property("XPosition", &T::XPosition, &T::SetXPosition).Default(0);
    p.Property("YPosition", &T::YPosition, &T::SetYPosition).Default(0);
    p.Property("ZPosition", &T::ZPosition, &T::SetZPosition).Default(0);
}

// Built without an owner, and both the arrow and the callout start hidden. DrawText draws a
// callout only once either of them is made visible.
TAnnotationCallout::TAnnotationCallout()
    : TCallout(nullptr)
{
    FArrow->Hide();
    FVisible = false;
}

void TAnnotationCallout::Assign(TPersistent* Source)
{
    // The X, Y and Z target is copied only from another TAnnotationCallout. Any source still goes
    // to TCallout::Assign for the base settings.
    if (auto* other = dynamic_cast<TAnnotationCallout*>(Source)) {
        FXPosition = other->FXPosition;
        FYPosition = other->FYPosition;
        FZPosition = other->FZPosition;
    }
    TCallout::Assign(Source);
}

// Shared setter for the three coordinates: an unchanged value causes no repaint.
void TAnnotationCallout::SetPosition(int& Field, int Value)
{
    if (Field == Value)
        return;
    Field = Value;
    Repaint();
}

void TAnnotationCallout::SetXPosition(int Value)
{
    SetPosition(FXPosition, Value);
}

void TAnnotationCallout::SetYPosition(int Value)
{
    SetPosition(FYPosition, Value);
}

void TAnnotationCallout::SetZPosition(int Value)
{
    SetPosition(FZPosition, Value);
}

// Each coordinate is clamped separately. With R = (0,0,100,50), P = (150,20) gives (100,25), the
// middle of the right side. P = (150,80) gives the corner (100,50). A point inside R gives the
// centre (50,25).
TPoint TAnnotationCallout::CloserPoint(const TRect& R, const TPoint& P)
{
    int x = Middle(R.Left, R.Right);
    if (P.X > R.Right)
        x = R.Right;
    else if (P.X < R.Left)
        x = R.Left;
    int y = Middle(R.Top, R.Bottom);
    if (P.Y > R.Bottom)
        y = R.Bottom;
    else if (P.Y < R.Top)
        y = R.Top;
    return TPoint(x, y);
}

// ---------------------------------------------------------------------------------------------------
// TAnnotationTool

KELVANOR_PUBLISHED(TAnnotationTool)
{
    using T = TAnnotationTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
    p.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
    p.Property("Callout", &T::Callout, &T::SetCallout);
    p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(crDefault);
    // Width and Height are streamed only while AutoSize is off. The tool's Left and Top are never
    // streamed, because the shape publishes its own Left and Top.
    p.Property("Height", &T::GetHeight, &T::SetHeight).Stored(&T::IsSizeStored);
    p.Property("Left", &T::GetLeft, &T::SetLeft).Stored(false);
    p.Property("Position", &T::Position, &T::SetPosition, &AnnotationPositionNames).Default(ppLeftTop);
    p.Property("PositionUnits", &T::PositionUnits, &T::SetPositionUnits, &RirUnitsNames).Default(muPixels);
    p.Property("Shape", &T::Shape, &T::SetShape);
    p.Property("Text", &T::Text, &T::SetText);
    p.Property("TextAlignment", &T::TextAlignment, &T::SetTextAlignment, &AlignmentEnumInfo())
        .Default(taLeftJustify);
    p.Property("Top", &T::GetTop, &T::SetTop).Stored(false);
    p.Property("Width", &T::GetWidth, &T::SetWidth).Stored(&T::IsSizeStored);
    p.Event("OnClick", &T::OnClick);
}

// The tool owns its shape and callout, and the destructor frees them, callout first.
TAnnotationTool::TAnnotationTool(TComponent* AOwner)
    : TRirCustomTool(AOwner)
{
    FShape = new TRirShapePosition();
    FCallout = new TAnnotationCallout();
}

TAnnotationTool::~TAnnotationTool()
{
    delete FCallout;
    FCallout = nullptr;
    delete FShape;
    FShape = nullptr;
}

// The base setter runs first. During destruction, or before FShape exists, the box and callout are
// left alone. A repaint follows only when a panel was given.
void TAnnotationTool::SetParentChart(TCustomAxisPanel* Value)
{
    TRirCustomTool::SetParentChart(Value);
    if (ComponentState().Contains(csDestroying) || !FShape)
        return;
    FShape->SetParent(Value);
    FCallout->SetParent(Value);
    if (Value)
        Repaint();
}

// Choosing a corner clears the shape's own place, so GetBounds returns to its corner branch.
void TAnnotationTool::SetPosition(TAnnotationPosition Value)
{
    if (FPosition == Value)
        return;
    FPosition = Value;
    FShape->SetCustomPosition(false);
    Repaint();
}

void TAnnotationTool::SetPositionUnits(TRirUnits Value)
{
    if (FPositionUnits == Value)
        return;
    FPositionUnits = Value;
    Repaint();
}

void TAnnotationTool::SetTextAlignment(TAlignment Value)
{
    if (FTextAlignment == Value)
        return;
    FTextAlignment = Value;
    Repaint();
}

// Box sizes and edges come from streams as they are: their sums are taken without overflow and
// kept within the pixel range.
int TAnnotationTool::GetWidth() const
{
    // Edges are inclusive: Left 10 and Right 109 give a width of 100.
    const TRect& r = FShape->ShapeBounds;
    return RirTruncPixel(static_cast<double>(r.Right) - r.Left + 1);
}

int TAnnotationTool::GetHeight() const
{
    const TRect& r = FShape->ShapeBounds;
    return RirTruncPixel(static_cast<double>(r.Bottom) - r.Top + 1);
}

// Only the right edge moves and Left stays: Left 10 with width 50 sets Right to 59. Any explicit
// width ends autosizing.
void TAnnotationTool::SetWidth(int Value)
{
    if (Value == GetWidth())
        return;
    FAutoSize = false;
    FShape->ShapeBounds.Right = RirTruncPixel(static_cast<double>(FShape->ShapeBounds.Left) + Value - 1);
    Repaint();
}

void TAnnotationTool::SetHeight(int Value)
{
    if (Value == GetHeight())
        return;
    FAutoSize = false;
    FShape->ShapeBounds.Bottom = RirTruncPixel(static_cast<double>(FShape->ShapeBounds.Top) + Value - 1);
    Repaint();
}

// The width is read before the move and the right edge is then re-derived, so the box keeps its
// size: width 100 and a new Left of 40 give Right 139.
void TAnnotationTool::SetLeft(int Value)
{
    const int width = GetWidth();
    FShape->SetLeft(Value);
    FShape->ShapeBounds.Right = RirTruncPixel(static_cast<double>(Value) + width - 1);
}

void TAnnotationTool::SetTop(int Value)
{
    const int height = GetHeight();
    FShape->SetTop(Value);
    FShape->ShapeBounds.Bottom = RirTruncPixel(static_cast<double>(Value) + height - 1);
}

// The outputs start as one line at the origin. A caller gets these values, together with an empty
// rectangle, when the panel or its canvas is missing.
TRect TAnnotationTool::GetBounds(int& NumLines, int& X, int& Y)
{
    NumLines = 1;
    X = 0;
    Y = 0;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return TRect(0, 0, 0, 0);
    AnsiString text = GetText();
    // Empty text is measured as one blank so the box still has a line's height.
    if (text.IsEmpty())
        text = " ";
    chart->Canvas->AssignFont(FShape->Font());
    int textWidth = 0;
    int textHeight = 0;
    // The text is always measured, because NumLines is needed for drawing even when the text size
    // goes unused.
    const int measured = chart->MultiLineTextWidth(text, NumLines);
    // Text size counts only at a corner or when autosizing. A custom-placed box of fixed size
    // keeps zero here and takes its stored width and height below.
    if (!FShape->CustomPosition() || FAutoSize) {
        textWidth = measured;
        textHeight = NumLines * chart->Canvas->GetFontHeight();
    }
    const int panelWidth = chart->Width();
    const int panelHeight = chart->Height();
    if (FShape->CustomPosition()) {
        // In pixels, the text starts 4 to the right of and 2 below the box corner. In percent,
        // Left 50 on a 600-pixel panel gives X 300. That X is the text start, so the box corner
        // ends up 4 pixels left of it.
        if (FPositionUnits == muPixels) {
            X = RirTruncPixel(FShape->GetLeft() + 4.0);
            Y = RirTruncPixel(FShape->GetTop() + 2.0);
        } else {
            X = RirRoundPixel(static_cast<double>(FShape->GetLeft()) * panelWidth * 0.01);
            Y = RirRoundPixel(static_cast<double>(FShape->GetTop()) * panelHeight * 0.01);
        }
    } else {
        // At a corner, the text starts 10 pixels in from the left or top. At the right or bottom,
        // the text's far edge sits 8 pixels in: panel width 600 and text width 100 give X 492.
        const int right = panelWidth - textWidth - 8;
        const int bottom = panelHeight - textHeight - 8;
        const bool atLeft = FPosition == ppLeftTop || FPosition == ppLeftBottom;
        const bool atTop = FPosition == ppLeftTop || FPosition == ppRightTop;
        X = atLeft ? 10 : right;
        Y = atTop ? 10 : bottom;
    }
    // Autosized boxes pad the text by 6 horizontally and 4 vertically. The box edge is 4 left of
    // and 2 above the text start, so the text sits 4 in from the left, 2 from the right, and 2
    // from the top and bottom.
    const int width = FAutoSize ? textWidth + 6 : GetWidth();
    const int height = FAutoSize ? textHeight + 4 : GetHeight();
    const int left = RirTruncPixel(X - 4.0);
    const int top = RirTruncPixel(Y - 2.0);
    return TRect(left, top, RirTruncPixel(static_cast<double>(left) + width),
        RirTruncPixel(static_cast<double>(top) + height));
}

// Hits are tested against the same rectangle DrawText draws.
bool TAnnotationTool::Clicked(int X, int Y)
{
    if (!ParentChart())
        return false;
    int lines = 0, x = 0, y = 0;
    return PointInRect(GetBounds(lines, x, y), X, Y);
}

void TAnnotationTool::DrawText()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    // ShapeBounds is overwritten with the computed box only for drawing and is restored at the
    // end.
    const TRect saved = FShape->ShapeBounds;
    AnsiString text = GetText();
    if (text.IsEmpty())
        text = " ";
    int lines = 1, x = 0, y = 0;
    const TRect box = GetBounds(lines, x, y);
    FShape->ShapeBounds = box;
    if (FShape->Visible())
        FShape->Draw();

    canvas->AssignFont(FShape->Font());
    canvas->SetBackMode(cbmTransparent);
    // Left alignment keeps the X from GetBounds. Centre moves the anchor to the box middle plus 2,
    // and right moves it to 2 inside the right edge; the canvas aligns each line to that anchor.
    switch (FTextAlignment) {
    case taLeftJustify: canvas->SetTextAlign(TA_LEFT); break;
    case taCenter:
        canvas->SetTextAlign(TA_CENTER);
        x = RirTruncPixel(Middle(box.Left, box.Right) + 2.0);
        break;
    case taRightJustify:
        canvas->SetTextAlign(TA_RIGHT);
        x = RirTruncPixel(box.Right - 2.0);
        break;
    }
    const int lineHeight = canvas->GetFontHeight();
    const AnsiString separator(RirLineSeparator);
    // One TextOut per line, each lineHeight lower. RirExtractField takes the k-th field (1-based)
    // split at RirLineSeparator. HTML-formatted shapes pass true as the last argument.
    for (int k = 1; k <= lines; ++k)
        canvas->TextOut(x, RirTruncPixel(y + static_cast<double>(k - 1) * lineHeight),
            RirExtractField(text, k, separator), FShape->TextFormat() == ttfHtml);
    // Alignment goes back to left so later drawing on the shared canvas is unaffected.
    canvas->SetTextAlign(TA_LEFT);

    // The callout runs from the box point facing its target toward that target. When Distance is
    // non-zero, the far end becomes PointAtDistance of the edge point and the target.
    if (FCallout->Visible() || FCallout->Arrow()->Visible()) {
        TPoint p(FCallout->XPosition(), FCallout->YPosition());
        const TPoint q = TAnnotationCallout::CloserPoint(box, p);
        if (FCallout->Distance() != 0)
            p = PointAtDistance(q, p, FCallout->Distance());
        FCallout->Draw(clNone, p, q, FCallout->ZPosition());
    }

    if (FAutoSize) {
        // The drawn size stays (streams and editors read it); the place returns.
        FShape->ShapeBounds = TRect(saved.Left, saved.Top,
            RirTruncPixel(static_cast<double>(saved.Left) + box.Right - box.Left),
            RirTruncPixel(static_cast<double>(saved.Top) + box.Bottom - box.Top));
    } else {
        // Boxes that are not autosized get back their exact stored rectangle.
        FShape->ShapeBounds = saved;
    }
}

// Annotations are drawn after the whole chart, so they lie over series and axes.
void TAnnotationTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomTool::ChartEvent(Event);
    if (Event == cteAfterDraw)
        DrawText();
}

void TAnnotationTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // OnClick fires only for presses inside the box. A set Cursor is shown while the mouse is over
    // the box, and the move is marked handled through MouseCancelled.
    if (Event == cmeDown) {
        if (OnClick && Clicked(X, Y))
            OnClick(this, Button, Shift, X, Y);
    } else if (Event == cmeMove) {
        if (FCursor != crDefault && Clicked(X, Y)) {
            chart->SetCursor(FCursor);
            chart->MouseCancelled = true;
        }
    }
}

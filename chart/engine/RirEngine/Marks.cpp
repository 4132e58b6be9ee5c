/*
 * Stores, draws and hit-tests the text marks of a chart series, and declares their streamed
 * properties and defaults along with those of their gradient and symbol. The series passes
 * InternalDraw a computed position. The mark is first pulled inside the chart when clipped, then
 * matched against the sparse position table: a user-placed entry overrides the computed position,
 * and otherwise the computed one is recorded. Clicked later tests the pixel against those recorded
 * boxes. Each point's look comes from the item list through MarkItem, falling back to the marks
 * themselves. The callout and the symbol are created on first read, owned by the marks and freed
 * by passing null to their setters.
 */
#include "chart/engine/RirEngine.h"

#include <algorithm>
#include <cmath>

namespace {
// Listed in the order of TSeriesMarksStyle, so an enum value indexes its name; the count given at
// SeriesMarksStyleNames must match this array.
const char* const kSeriesMarksStyleNames[] = {"smsValue", "smsPercent", "smsLabel", "smsLabelPercent",
    "smsLabelValue", "smsLegend", "smsPercentTotal", "smsLabelPercentTotal", "smsXValue", "smsXY"};

// Text alignment of the device context: horizontally centred on the point.
constexpr int TextAlignCenter = 6;

// The lines of a mark text.
std::vector<AnsiString> SplitLines(const AnsiString& St)
{
    // AnsiString indexes from 1. For a five-character text with the separator at position 3 this
    // yields SubString(1, 2) and SubString(4, 2); an empty text or a trailing separator gives one
    // empty line.
    std::vector<AnsiString> lines;
    int start = 1;
    for (int i = 1; i <= St.Length(); ++i)
        if (St[i] == RirLineSeparator) {
            lines.push_back(St.SubString(start, i - start));
            start = i + 1;
        }
    // The text after the last separator is always added, so there is at least one line.
    lines.push_back(St.SubString(start, St.Length() - start + 1));
    return lines;
}

bool Overlap(const TRect& A, const TRect& B)
{
    // The comparisons are strict, so rectangles that only share an edge (A.Right == B.Left) do not
    // overlap.
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}
} // namespace

const TEnumInfo SeriesMarksStyleNames {kSeriesMarksStyleNames, 10};

// ---------------------------------------------------------------------------------------------------
// TSeriesMarkPosition, TSeriesMarksPositions

TRect TSeriesMarkPosition::Bounds() const
{
    return TRect(BoxTopLeft.X, BoxTopLeft.Y, BoxTopLeft.X + BoxWidth, BoxTopLeft.Y + BoxHeight);
}

TSeriesMarkPosition* TSeriesMarksPositions::Get(int Index) const
{
    // Out of range gives null rather than an exception, unlike Ensure, so readers may probe any
    // index.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(Index)].get();
}

TSeriesMarkPosition* TSeriesMarksPositions::Ensure(int Index)
{
    if (Index < 0)
        throw EListError(Format("List index out of bounds (%d)", Index));
    if (Index >= Count())
        FItems.resize(static_cast<std::size_t>(Index) + 1);
    auto& entry = FItems[static_cast<std::size_t>(Index)];
    // An existing entry is kept as it is, so its UserPlaced flag survives.
    if (!entry)
        entry = std::make_unique<TSeriesMarkPosition>();
    return entry.get();
}

void TSeriesMarksPositions::Put(int Index, const TSeriesMarkPosition& Position)
{
    TSeriesMarkPosition* p = Ensure(Index);
    // Assign copies every field, including UserPlaced, which the next line then forces to true.
    p->Assign(Position);
    p->UserPlaced = true;
}

void TSeriesMarksPositions::Automatic(int Index)
{
    // An empty or missing entry is left alone; nothing is created.
    if (TSeriesMarkPosition* p = Get(Index))
        p->UserPlaced = false;
}

bool TSeriesMarksPositions::ExistCustom() const
{
    // Empty entries count as not custom.
    return std::any_of(FItems.begin(), FItems.end(), [](const auto& p) { return p && p->UserPlaced; });
}

// ---------------------------------------------------------------------------------------------------
// TSeriesMarksGradient, TSeriesMarksSymbol

KELVANOR_PUBLISHED(TSeriesMarksGradient)
{
    using G = TSeriesMarksGradient;
    // These defaults must equal the values the constructor sets, because a property that equals
    // its Default is not written.
    p.Property("Direction", &G::Direction, &G::SetDirection, &GradientDirectionNames).Default(gdRightLeft);
    p.Property("EndColor", &G::EndColor, &G::SetEndColor).Default(clWhite);
    p.Property("StartColor", &G::StartColor, &G::SetStartColor).Default(clSilver);
}

TSeriesMarksGradient::TSeriesMarksGradient(TNotifyEvent changeHandler)
    : TRirGradient(changeHandler)
{
    FDirection = gdRightLeft;
    FEndColor = clWhite;
    FStartColor = clSilver;
}

KELVANOR_PUBLISHED(TSeriesMarksSymbol)
{
    using S = TSeriesMarksSymbol;
    p.Property("Bevel", &S::Bevel, &S::SetBevel, &BevelCutNames).Default(bvNone);
    p.Property("BevelWidth", &S::BevelWidth, &S::SetBevelWidth).Default(2);
    p.Property("Brush", &S::Brush, &S::SetBrush);
    p.Property("Frame", &S::Frame, &S::SetFrame);
    p.Property("Gradient", &S::GetGradient, &S::SetGradient).Stored(&S::IsGradientStored);
    p.Property("Pen", &S::Pen, &S::SetPen);
    p.Property("Shadow", &S::Shadow, &S::SetShadow);
    p.Property("ShapeStyle", &S::ShapeStyle, &S::SetShapeStyle, &ChartObjectShapeStyleNames)
        .Default(fosRectangle);
    p.Property("Transparency", &S::Transparency, &S::SetTransparency).Default(0);
    p.Property("Visible", &S::Visible, &S::SetVisible).Default(false);
}

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomRirPanel* AOwner)
    : TRirCustomShape(AOwner)
{
    FVisible = false;
    FTransparent = false;
    // Inside this constructor the call reaches this class's InitShadow, which sets the shadow size
    // to 1.
    InitShadow(FShadow);
}

void TSeriesMarksSymbol::InitShadow(TRirShadow* AShadow)
{
    TRirCustomShape::InitShadow(AShadow);
    AShadow->SetSize(1);
    // Setting DefaultSize to the size just applied keeps a size of 1 out of the stream.
    AShadow->DefaultSize = 1;
}

// ---------------------------------------------------------------------------------------------------
// TSeriesMarks

KELVANOR_PUBLISHED(TSeriesMarks)
{
    using M = TSeriesMarks;
    p.Property("Angle", &M::Angle, &M::SetAngle).Default(0);
    // The arrow pen, its length and the back colour live in the callout and in Color: readable
    // under these names, written only once, under the callout and Color.
    p.Property("Arrow", &M::GetArrowPen, &M::SetArrowPen).Stored(false);
    p.Property("ArrowLength", &M::GetArrowLength, &M::SetArrowLength).Stored(false);
    // The getters behind Arrow and ArrowLength create the callout on first read, after which this
    // flag reports it as stored.
    p.Property("Callout", &M::GetCallout, &M::SetCallout).Stored(&M::IsCalloutStored);
    // Writes go to Color through SetBackColor, so BackColor and Color are one value.
    p.IdentProperty("BackColor", &M::BackColor, &M::SetBackColor, &ColorIdentMap()).Stored(false);
    p.Property("Bevel", &M::Bevel, &M::SetBevel, &BevelCutNames).Default(bvNone);
    p.Property("BevelWidth", &M::BevelWidth, &M::SetBevelWidth).Default(2);
    p.Property("Brush", &M::Brush, &M::SetBrush);
    p.Property("Clip", &M::Clip, &M::SetClip).Default(false);
    p.IdentProperty("Color", &M::Color, &M::SetColor, &ColorIdentMap()).Default(clInfoBk);
    p.Property("DrawEvery", &M::DrawEvery, &M::SetDrawEvery).Default(1);
    p.Property("Font", &M::Font, &M::SetFont);
    p.Property("Frame", &M::Frame, &M::SetFrame);
    p.Property("Gradient", &M::GetGradient, &M::SetGradient).Stored(&M::IsGradientStored);
    p.Property("MultiLine", &M::MultiLine, &M::SetMultiLine).Default(false);
    p.Property("Shadow", &M::Shadow, &M::SetShadow);
    p.Property("ShapeStyle", &M::ShapeStyle, &M::SetShapeStyle, &ChartObjectShapeStyleNames)
        .Default(fosRectangle);
    p.Property("Style", &M::Style, &M::SetStyle, &SeriesMarksStyleNames).Default(smsLabel);
    p.Property("Symbol", &M::GetSymbol, &M::SetSymbol).Stored(&M::IsSymbolStored);
    p.Property("Transparency", &M::Transparency, &M::SetTransparency).Default(0);
    p.Property("Transparent", &M::Transparent, &M::SetTransparent).Stored(&M::IsTransparentStored);
    p.Property("Visible", &M::Visible, &M::SetVisible).Stored(&M::IsVisibleStored);
}

// The shape starts with no panel; SetParent supplies it later and passes it on to the callout, the
// symbol and the items.
TSeriesMarks::TSeriesMarks(TChartSeries* AOwner)
    : TRirCustomShape(nullptr)
    , FParentSeries(AOwner)
    , FItems(this)
{
    InitShadow(FShadow);
    FColor = clInfoBk;
    FVisible = false;
}

TSeriesMarks::~TSeriesMarks()
{
    // The marks own the callout and the symbol, both possibly still null.
    delete FSymbol;
    delete FCallout;
}

void TSeriesMarks::InitShadow(TRirShadow* AShadow)
{
    AShadow->SetColor(clGray);
    AShadow->SetSize(1);
    AShadow->DefaultColor = clGray;
    AShadow->DefaultSize = 1;
}

const TClassInfo* TSeriesMarks::GetGradientClass() const
{
    return TSeriesMarksGradient::StaticClass();
}

void TSeriesMarks::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TSeriesMarks*>(Source)) {
        FAngle = s->FAngle;
        // A source without a callout frees this one, so the presence of the callout follows the
        // source; the same holds for the symbol below.
        SetCallout(s->FCallout);
        FClip = s->FClip;
        FDrawEvery = s->FDrawEvery;
        FStyle = s->FStyle;
        FMultiLine = s->FMultiLine;
        SetSymbol(s->FSymbol);
        // Items are rebuilt at the same indexes; empty source entries stay empty here, and Get
        // pads the gaps before a filled one.
        FItems.Clear();
        for (int i = 0; i < s->FItems.Count(); ++i)
            if (TMarksItem* item = s->FItems.Item(i))
                FItems.Get(i)->Assign(item);
    }
    inherited::Assign(Source);
}

void TSeriesMarks::SetParent(TCustomRirPanel* Value)
{
    inherited::SetParent(Value);
    if (FCallout)
        FCallout->SetParent(Value);
    if (FSymbol)
        FSymbol->SetParent(Value);
    // Items read from a stream before the series joined its chart draw on the chart as well.
    for (int i = 0; i < FItems.Count(); ++i)
        if (TMarksItem* item = FItems.Item(i))
            item->SetParent(Value);
}

namespace {
void RepaintSeries(TChartSeries* Series)
{
    // Marks without a series change their value silently.
    if (Series)
        Series->Repaint();
}
} // namespace

void TSeriesMarks::SetAngle(int Value)
{
    if (FAngle != Value) {
        FAngle = Value;
        RepaintSeries(FParentSeries);
    }
}

void TSeriesMarks::SetClip(bool Value)
{
    if (FClip != Value) {
        FClip = Value;
        RepaintSeries(FParentSeries);
    }
}

void TSeriesMarks::SetDrawEvery(int Value)
{
    // 0 or -3 become 1. Clicked steps through indexes by this value, and a step of 0 would never
    // advance.
    Value = std::max(Value, 1);
    if (FDrawEvery != Value) {
        FDrawEvery = Value;
        RepaintSeries(FParentSeries);
    }
}

void TSeriesMarks::SetMultiLine(bool Value)
{
    if (FMultiLine != Value) {
        FMultiLine = Value;
        RepaintSeries(FParentSeries);
    }
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle Value)
{
    if (FStyle != Value) {
        FStyle = Value;
        RepaintSeries(FParentSeries);
    }
}

TMarksCallout* TSeriesMarks::GetCallout()
{
    if (!FCallout) {
        // The callout joins whatever panel the marks have now, possibly none; SetParent hands it
        // the panel later.
        FCallout = new TMarksCallout(FParentSeries);
        FCallout->SetParent(FParentChart);
    }
    return FCallout;
}

void TSeriesMarks::SetCallout(TMarksCallout* Value)
{
    if (!Value) {
        delete FCallout;
        FCallout = nullptr;
        return;
    }
    // The callout is created when missing, then takes the settings of Value.
    GetCallout()->Assign(Value);
}

int TSeriesMarks::GetArrowLength()
{
    // Reading the length creates the callout when there is none.
    return GetCallout()->Length();
}

void TSeriesMarks::SetArrowLength(int Value)
{
    GetCallout()->SetLength(Value);
}

TWhitePen* TSeriesMarks::GetArrowPen()
{
    return GetCallout()->Arrow();
}

void TSeriesMarks::SetArrowPen(TChartPen* Value)
{
    GetCallout()->SetArrow(Value);
}

TSeriesMarksSymbol* TSeriesMarks::GetSymbol()
{
    if (!FSymbol)
        FSymbol = new TSeriesMarksSymbol(FParentChart);
    return FSymbol;
}

void TSeriesMarks::SetSymbol(TSeriesMarksSymbol* Value)
{
    if (!Value) {
        delete FSymbol;
        FSymbol = nullptr;
        return;
    }
    GetSymbol()->Assign(Value);
}

TRirCustomShape* TSeriesMarks::MarkItem(int ValueIndex)
{
    // Any index outside the list, -1 included, falls back to the marks' own look. Inside it, Get
    // creates a missing entry, so the result is never null.
    if (ValueIndex < 0 || ValueIndex >= FItems.Count())
        return this;
    return FItems.Get(ValueIndex);
}

void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition* APosition)
{
    // Without a callout the position is left as computed.
    if (FCallout)
        FCallout->ApplyArrowLength(APosition);
}

void TSeriesMarks::ResetPositions()
{
    // Entries stay, only their flags are cleared, so Clicked still finds the marks until they are
    // drawn again.
    for (int i = 0; i < FPositions.Count(); ++i)
        FPositions.Automatic(i);
    RepaintSeries(FParentSeries);
}

void TSeriesMarks::Clear()
{
    FPositions.Clear();
    // Looks read from a stream belong to the points the stream will bring again.
    if (!FItems.ItemsLoaded)
        FItems.Clear();
}

TCanvas3D* TSeriesMarks::SeriesCanvas() const
{
    return ParentCanvas();
}

int TSeriesMarks::Clicked(int X, int Y)
{
    // The pixel is turned into 2-D coordinates at the marks' depth, because the stored boxes are
    // kept before projection.
    if (TCanvas3D* canvas = SeriesCanvas())
        canvas->Calculate2DPosition(X, Y, MarksZ);
    // Only every DrawEvery-th index is tested: with 3, points 0, 3 and 6. The lowest matching
    // index wins where boxes overlap.
    for (int i = 0; i < FPositions.Count(); i += FDrawEvery)
        if (const TSeriesMarkPosition* p = FPositions.Get(i))
            if (PointInRect(p->Bounds(), X, Y))
                return i;
    return -1;
}

void TSeriesMarks::UsePosition(int Index, TSeriesMarkPosition*& APosition)
{
    // Ensure creates the entry, so every drawn index ends up stored.
    TSeriesMarkPosition* stored = FPositions.Ensure(Index);
    // The stored place replaces the computed one; with KeepArrowStart the arrow still starts where
    // the series computed it, so it follows the point.
    if (stored->UserPlaced) {
        const TPoint computedStart = APosition->ArrowStart;
        APosition->Assign(*stored);
        if (APosition->KeepArrowStart)
            APosition->ArrowStart = computedStart;
    } else {
        // For an automatic mark the computed place is recorded for Clicked and AntiOverlap.
        stored->Assign(*APosition);
    }
}

void TSeriesMarks::ConvertTo2D(const TPoint& Point, TPoint& P)
{
    TCanvas3D* canvas = SeriesCanvas();
    // Nothing moves without a canvas, in a 2-D view, or when the canvas draws text in 3-D itself.
    if (!canvas || !ParentView3D() || canvas->GetSupports3DText())
        return;
    const TPoint projected = canvas->Calculate3DPosition(Point, MarksZ);
    // Only the shift is added: Point (100, 50) projected to (108, 44) moves P by +8 and -6.
    P.X += projected.X - Point.X;
    P.Y += projected.Y - Point.Y;
}

TRect TSeriesMarks::CoveredRect(int ValueIndex, const TSeriesMarkPosition& P)
{
    TRect r = P.Bounds();
    TRirCustomShape* style = MarkItem(ValueIndex);
    // A visible frame widens the rectangle on the right and at the bottom only.
    if (style->Frame()->Visible()) {
        r.Right += style->Frame()->Width();
        r.Bottom += style->Frame()->Width();
    }
    if (const TRirShadow* shadow = style->Shadow()) {
        // A positive shadow size extends the right or bottom edge; a negative one extends the left
        // or top edge, so -3 moves Left 3 pixels leftward.
        if (shadow->HorizSize() > 0)
            r.Right += shadow->HorizSize();
        else
            r.Left += shadow->HorizSize();
        if (shadow->VertSize() > 0)
            r.Bottom += shadow->VertSize();
        else
            r.Top += shadow->VertSize();
    }
    // The whole rectangle moves by the projection shift of the arrow tip, so it matches where
    // InternalDraw puts the box.
    TPoint topLeft(r.Left, r.Top);
    ConvertTo2D(P.ArrowTip, topLeft);
    const int dx = topLeft.X - r.Left;
    const int dy = topLeft.Y - r.Top;
    return TRect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

void TSeriesMarks::AntiOverlap(int First, int ValueIndex, TSeriesMarkPosition* APosition)
{
    // Every comparison uses the place the mark had before any move: moving it off one mark must
    // not decide whether it touches the next.
    const TRect r = CoveredRect(ValueIndex, *APosition);
    // Only marks of earlier points are compared, and a negative First starts at 0.
    for (int j = std::max(First, 0); j < ValueIndex; ++j) {
        const TSeriesMarkPosition* other = FPositions.Get(j);
        if (!other)
            continue;
        const TRect r2 = CoveredRect(j, *other);
        if (!Overlap(r, r2))
            continue;
        // When the other mark lies lower, the box rises by the overlap: r 10..30 and r2.Top 25
        // give d = 5. When it lies higher, d is negative and the box sinks: r.Top 20 and r2.Bottom
        // 28 give -8. Moves add up over every overlapping mark.
        const int d = r2.Top > r.Top ? r.Bottom - r2.Top : r.Top - r2.Bottom;
        APosition->BoxTopLeft.Y -= d;
        APosition->ArrowTip.Y -= d;
    }
}

int TSeriesMarks::TextWidth(int ValueIndex)
{
    TCanvas3D* canvas = SeriesCanvas();
    // Without a canvas or a series the width is 0.
    if (!canvas || !FParentSeries)
        return 0;
    canvas->AssignFont(MarkItem(ValueIndex)->Font());
    int widest = 0;
    for (const AnsiString& line : SplitLines(FParentSeries->GetMarkText(ValueIndex)))
        widest = std::max(widest, canvas->TextWidth(line));
    return widest;
}

void TSeriesMarks::KeepInsideChart(TSeriesMarkPosition& P) const
{
    // A clipped mark centred above a point near an edge of the plot (the first and the last
    // point, a value at the top) would be cut off there and say nothing: it moves inside instead.
    // A turned box and one projected in 3-D cover another rectangle; those stay where they are.
    if (!FClip || FAngle % 360 != 0 || !FParentChart || ParentView3D())
        return;
    const TRect& room = FParentChart->ChartRect;
    // An overflow at the high end moves back by the overflow, but never past the low bound: box
    // 90..130 in room 0..100 moves -30. A box wider than the room, -10..130, moves +10, so its low
    // edge is the one kept inside.
    auto shift = [](int low, int high, int lowest, int highest) {
        if (high > highest)
            return std::max(highest - high, lowest - low);
        return low < lowest ? lowest - low : 0;
    };
    const TRect box = P.Bounds();
    P.BoxTopLeft.X += shift(box.Left, box.Right, room.Left, room.Right);
    // Only the box moves; ArrowTip still points at the value.
    P.BoxTopLeft.Y += shift(box.Top, box.Bottom, room.Top, room.Bottom);
}

void TSeriesMarks::InternalDraw(
    int Index, TColor AColor, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    // Before the position is kept, so that a click finds the mark where it is drawn; a mark the
    // user placed comes back where the user put it.
    KeepInsideChart(*APosition);
    // APosition may now hold the user's stored place instead of the computed one.
    UsePosition(Index, APosition);
    TRirCustomShape* style = MarkItem(Index);
    TCanvas3D* canvas = SeriesCanvas();
    // Without a canvas nothing is drawn, though the position is already stored.
    if (!canvas)
        return;

    // The callout is drawn first, so the box is painted over its end.
    if (FCallout && (FCallout->Visible() || FCallout->Arrow()->Visible()))
        FCallout->Draw(AColor, APosition->ArrowStart, APosition->ArrowTip, MarksZ);

    if (style->Transparent()) {
        canvas->Brush->SetStyle(bsClear);
        canvas->SetBackMode(cbmTransparent);
    } else {
        canvas->AssignBrushColor(style->Brush(), style->Color(), style->Brush()->Color());
    }
    canvas->AssignVisiblePen(style->Frame());

    // The box is projected only after UsePosition has copied it, so the stored box stays
    // unprojected, matching the conversion in Clicked.
    ConvertTo2D(APosition->ArrowTip, APosition->BoxTopLeft);
    const int angle = FAngle % 360;
    style->DrawRectRotated(APosition->Bounds(), angle, MarksZ + 1);

    canvas->AssignFont(style->Font());
    TRect textRect = APosition->Bounds();
    textRect.Left += 2;
    if (FSymbol && FSymbol->ShouldDraw()) {
        // The symbol square follows the font height: with f = 16 and the box at (10, 20) it spans
        // (14, 23) to (25, 34).
        const int f = canvas->GetFontHeight();
        const TPoint& tl = APosition->BoxTopLeft;
        FSymbol->SetColor(AColor);
        FSymbol->SetTransparent(false);
        FSymbol->ShapeBounds = TRect(tl.X + 4, tl.Y + 3, tl.X + f - 1, tl.Y + f - 2);
        FSymbol->DrawRectRotated(FSymbol->ShapeBounds, angle, MarksZ + 1);
        // The text area starts right of the symbol, 4 pixels on.
        textRect.Left += FSymbol->GetWidth() + 4;
        canvas->AssignFont(style->Font());
    }

    canvas->Brush->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    // Text is centred on its x coordinate, which is why DrawText passes the rectangle's centre
    // column.
    canvas->SetTextAlign(TextAlignCenter);
    DrawText(textRect, St);
}

void TSeriesMarks::DrawText(const TRect& R, const AnsiString& St)
{
    TCanvas3D* canvas = SeriesCanvas();
    if (!canvas)
        return;
    int cx = 0;
    int cy = 0;
    RectCenter(R, cx, cy);
    // HTML text goes out in one call from the top edge, without line splitting or rotation.
    if (FTextFormat == ttfHtml) {
        canvas->TextOut(cx, R.Top, St, true);
        return;
    }
    const bool text3D = canvas->GetSupports3DText();
    const int h = canvas->GetFontHeight();
    const std::vector<AnsiString> lines = SplitLines(St);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line i starts i font heights below the top.
        const int lineTop = static_cast<int>(i) * h;
        if (FAngle == 0) {
            int y = R.Top + lineTop;
            // A visible pen moves the text down by its width.
            if (FPen->Visible())
                y += FPen->Width();
            if (text3D)
                canvas->TextOut3D(cx, y, MarksZ, lines[i]);
            else
                canvas->TextOut(cx, y, lines[i]);
        } else {
            const double a = FAngle * RirPiStep;
            const double o = static_cast<double>(lineTop) + cy - R.Bottom;
            int x = cx + RirRoundPixel(o * std::sin(a));
            const int y = cy + RirRoundPixel(o * std::cos(a));
            // At exactly 90 the text moves 2 pixels right.
            if (FAngle == 90)
                x += 2;
            if (text3D)
                canvas->RotateLabel3D(x, y, MarksZ, lines[i], FAngle);
            else
                canvas->RotateLabel(x, y, lines[i], FAngle);
        }
    }
}

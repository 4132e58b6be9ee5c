// The chart legend: construction, settings, the choice of what is listed and the item texts. The
// layout, drawing and click test are in LegendDraw.cpp.

#include "chart/engine/Chart.h"

#include <algorithm>

namespace {
// The names are listed in the same order as the enumerators in Legend.h, so a value's position in
// its table is the enumerator's value: lsValues is 2 and names "lsValues".
const char* const kLegendStyleNames[] = {"lsAuto", "lsSeries", "lsValues", "lsLastValues"};
const char* const kLegendAlignmentNames[] = {"laLeft", "laRight", "laTop", "laBottom"};
const char* const kCheckBoxesStyleNames[] = {"cbsCheck", "cbsRadio"};
const char* const kLegendTextStyleNames[] = {"ltsPlain", "ltsLeftValue", "ltsRightValue", "ltsLeftPercent",
    "ltsRightPercent", "ltsXValue", "ltsValue", "ltsPercent", "ltsXAndValue", "ltsXAndPercent"};
} // namespace

// Each count must equal the length of its table above: 4, 4, 2 and 10 names.
const TEnumInfo LegendStyleNames {kLegendStyleNames, 4};
const TEnumInfo LegendAlignmentNames {kLegendAlignmentNames, 4};
const TEnumInfo CheckBoxesStyleNames {kCheckBoxesStyleNames, 2};
const TEnumInfo LegendTextStyleNames {kLegendTextStyleNames, 10};

KELVANOR_CLASS_IMPL(TCustomChartLegend)

KELVANOR_PUBLISHED(TChartLegend)
{
    using L = TChartLegend;
    PublishShapeLook(p);
    p.Property("Alignment", &L::Alignment, &L::SetAlignment, &LegendAlignmentNames).Default(laRight);
    p.Property("Brush", &L::Brush, &L::SetBrush);
    p.Property("CheckBoxes", &L::CheckBoxes, &L::SetCheckBoxes).Default(false);
    p.Property("CheckBoxesStyle", &L::CheckBoxesStyle, &L::SetCheckBoxesStyle, &CheckBoxesStyleNames)
        .Default(cbsCheck);
    // ColorWidth has no field of its own in the legend: it reads and writes the Width of the owned
    // symbol object.
    p.Property("ColorWidth", &L::GetSymbolWidth, &L::SetSymbolWidth).Default(20);
    p.Property("CurrentPage", &L::CurrentPage, &L::SetCurrentPage).Default(true);
    p.Property("CustomPosition", &L::CustomPosition, &L::SetCustomPosition).Stored(&L::IsCustomStored);
    p.Property("DividingLines", &L::DividingLines, &L::SetDividingLines);
    p.Property("FirstValue", &L::FirstValue, &L::SetFirstValue).Default(0);
    p.Property("FontSeriesColor", &L::FontSeriesColor, &L::SetFontSeriesColor).Default(false);
    p.Property("Frame", &L::Frame, &L::SetFrame);
    p.Property("HorizMargin", &L::HorizMargin, &L::SetHorizMargin).Default(0);
    p.Property("Inverted", &L::Inverted, &L::SetInverted).Default(false);
    // Left and Top are stored only when IsPositionStored says so, while CustomPosition has its own
    // test, IsCustomStored.
    p.Property("Left", &L::GetLeft, &L::SetLeft).Stored(&L::IsPositionStored);
    p.Property("LegendStyle", &L::LegendStyle, &L::SetLegendStyle, &LegendStyleNames).Default(lsAuto);
    p.Property("MaxNumRows", &L::MaxNumRows, &L::SetMaxNumRows).Default(10);
    p.Property("ResizeChart", &L::ResizeChart, &L::SetResizeChart).Default(true);
    p.Property("Symbol", &L::Symbol, &L::SetSymbol);
    p.Property("TextStyle", &L::TextStyle, &L::SetTextStyle, &LegendTextStyleNames).Default(ltsLeftValue);
    p.Property("Title", &L::Title, &L::SetTitle);
    p.Property("Top", &L::GetTop, &L::SetTop).Stored(&L::IsPositionStored);
    // The stored name is TopPos, but writing it goes through SetTopLeftPos; SetTopPos is only an
    // alias of that setter.
    p.Property("TopPos", &L::TopPos, &L::SetTopLeftPos).Default(10);
    p.Property("Transparency", &L::Transparency, &L::SetTransparency).Default(0);
    p.Property("VertMargin", &L::VertMargin, &L::SetVertMargin).Default(0);
    p.Property("VertSpacing", &L::VertSpacing, &L::SetVertSpacing).Default(0);
    p.Property("Visible", &L::Visible, &L::SetVisible).Default(true);
}

// The legend owns the dividing-line pen, the symbol and the title that are created here, and the
// destructor deletes all three. Changes to the pen are reported to the panel's CanvasChanged.
// Registering with the chart's listeners is what lets RirEvent learn that a series has been
// removed.
TCustomChartLegend::TCustomChartLegend(TCustomChart* AChart)
    : TRirCustomShapePosition(AChart)
    , FChart(AChart)
{
    FDividingLines = new TChartHiddenPen(TNotifyEvent(AChart, &TCustomRirPanel::CanvasChanged));
    FSymbol = new TLegendSymbol(this);
    FTitle = new TLegendTitle(AChart);
    if (FChart && FChart->Listeners)
        FChart->Listeners->Add(this);
}

TCustomChartLegend::~TCustomChartLegend()
{
    // The legend unregisters before its parts are freed, so no broadcast can reach a legend that
    // is half destroyed.
    if (FChart && FChart->Listeners)
        FChart->Listeners->Remove(this);
    delete FTitle;
    delete FSymbol;
    delete FDividingLines;
}

void TCustomChartLegend::Assign(TPersistent* Source)
{
    // The fields are copied directly rather than through the setters, so this step repaints
    // nothing and no check-box style is applied to the chart's series. The style is resolved again
    // afterwards because LegendStyle and CheckBoxes may both have changed. The control alignment
    // is not copied.
    if (auto* legend = dynamic_cast<TCustomChartLegend*>(Source)) {
        FAlignment = legend->FAlignment;
        FCheckBoxes = legend->FCheckBoxes;
        FCheckBoxesStyle = legend->FCheckBoxesStyle;
        FCurrentPage = legend->FCurrentPage;
        FDividingLines->Assign(legend->FDividingLines);
        FFirstValue = legend->FFirstValue;
        FFontSeriesColor = legend->FFontSeriesColor;
        FHorizMargin = legend->FHorizMargin;
        FInverted = legend->FInverted;
        FLegendStyle = legend->FLegendStyle;
        FMaxNumRows = legend->FMaxNumRows;
        FResizeChart = legend->FResizeChart;
        FSymbol->Assign(legend->FSymbol);
        FTextStyle = legend->FTextStyle;
        FTitle->Assign(legend->FTitle);
        FTopPos = legend->FTopPos;
        FVertMargin = legend->FVertMargin;
        FVertSpacing = legend->FVertSpacing;
        CalcLegendStyle();
    }
    if (auto* positioned = dynamic_cast<TRirCustomShapePosition*>(Source)) {
        SetCustomPosition(positioned->CustomPosition());
        // A position that is not custom keeps this legend's own Left and Top; only the flag is
        // copied.
        if (positioned->CustomPosition()) {
            SetLeft(positioned->GetLeft());
            SetTop(positioned->GetTop());
        }
    }
    inherited::Assign(Source);
}

const TClassInfo* TCustomChartLegend::GetGradientClass() const
{
    return TChartLegendGradient::StaticClass();
}

void TCustomChartLegend::RirEvent(TRirEvent* Event)
{
    // The legend does not own its series: one that leaves the chart (or is freed) is forgotten.
    auto* event = dynamic_cast<TRirSeriesEvent*>(Event);
    // Only removal of the very series that is linked clears the link; events about other series
    // and other kinds of event are ignored.
    if (event && event->Event == seRemove && event->Series && event->Series == FSeries)
        FSeries = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TCustomChartLegend::SetBoolean(bool& Field, bool Value)
{
    // With a parent chart the write goes through the chart's SetBooleanProperty. Without one, the
    // field is simply stored.
    if (FParentChart)
        FParentChart->SetBooleanProperty(Field, Value);
    else
        Field = Value;
}

void TCustomChartLegend::SetInteger(int& Field, int Value)
{
    if (FParentChart)
        FParentChart->SetIntegerProperty(Field, Value);
    else
        Field = Value;
}

void TCustomChartLegend::SetAlignment(TLegendAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        Repaint();
    }
}

void TCustomChartLegend::SetControlAlignment(TLegendAlignment Value, int MaxRows)
{
    // A negative MaxRows is clamped to 0, which PlacedMaxNumRows treats as no extra limit. A call
    // repaints only the first time, or when the alignment or the row limit actually differs from
    // before.
    MaxRows = std::max(0, MaxRows);
    if (!FHasControlAlignment || FControlAlignment != Value || FControlMaxNumRows != MaxRows) {
        FHasControlAlignment = true;
        FControlAlignment = Value;
        FControlMaxNumRows = MaxRows;
        Repaint();
    }
}

void TCustomChartLegend::ClearControlAlignment()
{
    if (FHasControlAlignment) {
        FHasControlAlignment = false;
        Repaint();
    }
}

TLegendAlignment TCustomChartLegend::PlacedAlignment() const
{
    // The control alignment applies only while the chart is drawing on its own canvas. Any other
    // drawing, and any query made outside a drawing, gets FAlignment.
    return FHasControlAlignment && FChart && FChart->DrawingOwnCanvas() ? FControlAlignment : FAlignment;
}

int TCustomChartLegend::PlacedMaxNumRows() const
{
    const bool placed
        = FHasControlAlignment && FControlMaxNumRows > 0 && FChart && FChart->DrawingOwnCanvas();
    // For example, MaxNumRows 10 with a control limit of 3 gives 3 rows. A control limit of 0 or
    // 12 gives 10, because the control can only lower the limit.
    return placed ? std::min(FMaxNumRows, FControlMaxNumRows) : FMaxNumRows;
}

void TCustomChartLegend::SetTextStyle(TLegendTextStyle Value)
{
    if (FTextStyle != Value) {
        FTextStyle = Value;
        Repaint();
    }
}

void TCustomChartLegend::SetCheckBoxes(bool Value)
{
    SetBoolean(FCheckBoxes, Value);
    // Whether the legend is drawn at all depends on the resolved style, which check boxes change.
    CalcLegendStyle();
}

void TCustomChartLegend::SetCurrentPage(bool Value)
{
    SetBoolean(FCurrentPage, Value);
}

void TCustomChartLegend::SetFontSeriesColor(bool Value)
{
    SetBoolean(FFontSeriesColor, Value);
}

void TCustomChartLegend::SetInverted(bool Value)
{
    SetBoolean(FInverted, Value);
}

void TCustomChartLegend::SetResizeChart(bool Value)
{
    SetBoolean(FResizeChart, Value);
}

void TCustomChartLegend::SetHorizMargin(int Value)
{
    SetInteger(FHorizMargin, Value);
}

void TCustomChartLegend::SetMaxNumRows(int Value)
{
    SetInteger(FMaxNumRows, Value);
}

void TCustomChartLegend::SetTopLeftPos(int Value)
{
    SetInteger(FTopPos, Value);
}

void TCustomChartLegend::SetVertMargin(int Value)
{
    SetInteger(FVertMargin, Value);
}

void TCustomChartLegend::SetVertSpacing(int Value)
{
    SetInteger(FVertSpacing, Value);
}

void TCustomChartLegend::SetFirstValue(int Value)
{
    // The check comes before the store, so a rejected value leaves FFirstValue as it was.
    if (Value < 0)
        throw LegendException(RirMsg_LegendFirstValue);
    SetInteger(FFirstValue, Value);
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle Value)
{
    if (FLegendStyle != Value) {
        FLegendStyle = Value;
        // The style is resolved before the repaint, so that the next drawing lists by the new
        // style.
        CalcLegendStyle();
        Repaint();
    }
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle Value)
{
    if (FCheckBoxesStyle == Value)
        return;
    FCheckBoxesStyle = Value;
    // Series are walked in chart order, and only those that are active and shown in the legend are
    // counted. The first of them stays on; every later one is switched off. For example, with A
    // active, B active but hidden from the legend, and C active, only C is turned off. Switching
    // back to check boxes reactivates nothing.
    if (Value == cbsRadio && FChart) {
        bool first = true;
        for (int i = 0; i < FChart->SeriesCount(); ++i) {
            TChartSeries* series = FChart->GetSeries(i);
            if (!series->Active() || !series->ShowInLegend())
                continue;
            if (first)
                first = false;
            else
                series->SetActive(false);
        }
    }
    Repaint();
}

void TCustomChartLegend::SetSeries(TChartSeries* Value)
{
    // The link is stored and the chart repainted even when the value is unchanged; the resolved
    // style is not recalculated here.
    FSeries = Value;
    Repaint();
}

void TCustomChartLegend::SetDividingLines(TChartHiddenPen* Value)
{
    // The owned pen keeps its identity and takes the settings of Value. Passing the pen itself is
    // skipped, so it is never assigned from itself.
    if (Value != FDividingLines)
        FDividingLines->Assign(Value);
}

void TCustomChartLegend::SetSymbol(TLegendSymbol* Value)
{
    if (Value != FSymbol)
        FSymbol->Assign(Value);
}

void TCustomChartLegend::SetTitle(TLegendTitle* Value)
{
    if (Value != FTitle)
        FTitle->Assign(Value);
}

int TCustomChartLegend::GetSymbolWidth() const
{
    return FSymbol->Width();
}

void TCustomChartLegend::SetSymbolWidth(int Value)
{
    FSymbol->SetWidth(Value);
}

// ---------------------------------------------------------------------------------------------------
// Queries and texts

bool TCustomChartLegend::ShouldDraw()
{
    // Check boxes keep the legend drawn even when no series is active, so that series can be
    // switched back on from it.
    return FVisible && (HasCheckBoxes() || (FChart && FChart->CountActiveSeries() > 0));
}

void TCustomChartLegend::CalcLegendStyle()
{
    // An explicit style is taken as it is. lsAuto depends on the number of active series at the
    // moment of the call, which is why the setters and Assign call this again.
    if (FLegendStyle != lsAuto) {
        ResolvedStyle = FLegendStyle;
        return;
    }
    const int active = FChart ? FChart->CountActiveSeries() : 0;
    // Without check boxes, 0 or 1 active series give lsValues and 2 give lsSeries. With check
    // boxes the result is always lsSeries.
    ResolvedStyle = !FCheckBoxes && active < 2 ? lsValues : lsSeries;
}

TChartSeries* TCustomChartLegend::GetLegendSeries() const
{
    if (FSeries)
        return FSeries;
    return FChart ? FChart->GetASeries() : nullptr;
}

void TCustomChartLegend::PrepareSymbolPen()
{
    if (FChart)
        FChart->LegendSymbolPen = FSymbol->DefaultPen() ? nullptr : FSymbol->Pen();
}

int TCustomChartLegend::CalcItemHeight()
{
    TCanvas3D* canvas = ParentCanvas();
    // For example, a 13-pixel font with check boxes becomes 17; VertSpacing 2 makes 19; a vertical
    // legend with visible dividing lines of width 1 makes 20.
    int h = canvas ? canvas->GetFontHeight() : 0;
    if (HasCheckBoxes())
        h = std::max(17, h);
    h += FVertSpacing;
    if (GetVertical() && FDividingLines->Visible())
        h += FDividingLines->Width();
    return h;
}

int TCustomChartLegend::FirstItemTop()
{
    int result = ShapeBounds.Top;
    // The 2 pixels are the gap under the title. A shadow counts only for an opaque title, and abs
    // covers shadows that fall upward as well as downward.
    if (TitleShown) {
        result += FTitle->GetHeight() + 2;
        if (!FTitle->Transparent() && FTitle->Shadow())
            result += std::abs(FTitle->Shadow()->VertSize());
    }
    return result;
}

AnsiString TCustomChartLegend::FormattedLegend(int Index)
{
    if (!FChart)
        return AnsiString();
    // ResolvedStyle starts as lsAuto and is only replaced by CalcLegendStyle, so before that first
    // call every text is empty.
    switch (ResolvedStyle) {
    case lsSeries: return FChart->SeriesTitleLegend(Index, !FCheckBoxes);
    case lsValues: return FChart->FormattedValueLegend(GetLegendSeries(), Index);
    case lsLastValues: {
        TChartSeries* series = FChart->SeriesLegend(Index, !FCheckBoxes);
        // The last point is taken as Count() - 1 of the series returned for Index.
        return series ? FChart->FormattedValueLegend(series, series->Count() - 1) : AnsiString();
    }
    case lsAuto: break;
    }
    return AnsiString();
}

AnsiString TCustomChartLegend::FormattedValue(TChartSeries* ASeries, int ValueIndex)
{
    if (!ASeries || ValueIndex == -1)
        return AnsiString();
    // Replacing the line separator with a blank keeps each item's text on one row of the legend.
    return ReplaceChar(ASeries->LegendString(ValueIndex, FTextStyle), RirLineSeparator, ' ');
}

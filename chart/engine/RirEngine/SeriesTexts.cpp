// TChartSeries: the texts of marks and legend lines, the number formats they use, the layout and
// drawing of marks and legend symbols, and the names under which series are listed.

#include "chart/engine/RirEngine.h"

#include "chart/engine/RirHtml.h"
#include "platform/rtl/Streaming.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------
// Number texts

void TChartSeries::SetValueFormat(const AnsiString& Value)
{
    SetStringProperty(FValueFormat, Value);
}

void TChartSeries::SetPercentFormat(const AnsiString& Value)
{
    SetStringProperty(FPercentFormat, Value);
}

AnsiString TChartSeries::MarkPercent(int ValueIndex, bool AddTotal)
{
    const double total = MandatoryValues()->GetTotalABS();
    // Uses the absolute value against the total of absolute values, and a zero total gives 100.
    // For example, with values 30 and -10 the total is 40, so the mark of -10 reads 25.
    const double percent = total == 0 ? 100.0 : std::fabs(GetMarkValue(ValueIndex)) * 100.0 / total;
    AnsiString result = FormatFloat(FPercentFormat, percent);
    // With AddTotal the total is appended in the value format; multi-line marks use the two-line
    // message.
    if (AddTotal) {
        const bool multiLine = Marks() && Marks()->MultiLine();
        result = Format(multiLine ? RirMsg_DefaultPercentOf2 : RirMsg_DefaultPercentOf, result,
            FormatFloat(FValueFormat, total));
    }
    return result;
}

AnsiString TChartSeries::XLabelText(double Value)
{
    // A series with no horizontal axis formats X with the value format.
    return GetHorizAxis() ? GetHorizAxis()->LabelValue(Value) : FormatFloat(FValueFormat, Value);
}

// ---------------------------------------------------------------------------------------------------
// Mark texts

AnsiString TChartSeries::GetMarkText(int ValueIndex)
{
    TSeriesMarks* marks = Marks();
    const bool multiLine = marks->MultiLine();
    // Parts of combined styles are joined by a line break in multi-line marks and by a space
    // otherwise.
    const AnsiString separator = multiLine ? AnsiString(RirLineSeparator) : AnsiString(" ");
    const auto value = [&] { return FormatFloat(FValueFormat, GetMarkValue(ValueIndex)); };
    const auto labelOrValue = [&] {
        const AnsiString label = GetXLabel(ValueIndex);
        // An empty label falls back to the formatted value.
        return label.IsEmpty() ? value() : label;
    };
    const auto xText = [&] { return XLabelText(NotMandatoryValues()->GetValue(ValueIndex)); };

    AnsiString result;
    switch (marks->Style()) {
    case smsValue: result = value(); break;
    case smsPercent: result = MarkPercent(ValueIndex, false); break;
    case smsLabel: result = labelOrValue(); break;
    case smsLabelPercent: result = labelOrValue() + separator + MarkPercent(ValueIndex, false); break;
    case smsLabelValue: result = labelOrValue() + separator + value(); break;
    case smsLegend:
        // Without a chart the legend text stays empty; single-line marks turn column separators
        // into spaces.
        if (ParentChart())
            result = ParentChart()->FormattedValueLegend(this, ValueIndex);
        if (!multiLine)
            result = ReplaceChar(result, RirColumnSeparator, ' ');
        break;
    case smsPercentTotal: result = MarkPercent(ValueIndex, true); break;
    case smsLabelPercentTotal: result = labelOrValue() + separator + MarkPercent(ValueIndex, true); break;
    case smsXValue: result = xText(); break;
    case smsXY: result = xText() + separator + value(); break;
    }
    if (OnGetMarkText)
        OnGetMarkText(this, ValueIndex, result);
    return result;
}

void TChartSeries::SetMarks(TSeriesMarks* Value)
{
    Marks()->Assign(Value);
}

// ---------------------------------------------------------------------------------------------------
// Drawing marks

void TChartSeries::DrawMarks()
{
    TCustomAxisPanel* chart = ParentChart();
    TSeriesMarks* marks = Marks();
    // A negative FirstVisibleIndex means nothing is visible.
    if (!chart || !marks || FirstVisibleIndex < 0)
        return;
    TCanvas3D* canvas = chart->Canvas;
    TSeriesMarkPosition position;
    // Clamped, so a stale LastVisibleIndex cannot run past the points.
    const int last = std::min(LastVisibleIndex, Count() - 1);
    for (int i = FirstVisibleIndex; i <= last; ++i) {
        // Only indexes that are multiples of DrawEvery are drawn: with 3 these are 0, 3, 6. Null
        // points and points the handler rejects are skipped.
        if (i % marks->DrawEvery() != 0 || IsNull(i) || (OnMarkWanted && !OnMarkWanted(this, i)))
            continue;
        const AnsiString text = GetMarkText(i);
        if (text.IsEmpty())
            continue;
        TRirCustomShape* item = marks->MarkItem(i);
        if (!item->Visible())
            continue;

        canvas->AssignFont(item->Font());
        // Text is scaled by hand only in 3D on a canvas without 3D text: size 10 at zoom 150
        // becomes 15, and never less than 1.
        if (chart->View3D() && !canvas->GetSupports3DText()) {
            TView3DOptions* options = chart->View3DOptions();
            if (options->ZoomText() && options->Zoom() != 100)
                canvas->Font->SetSize(
                    std::max(1, RirRoundPixel(canvas->Font->Size() * options->Zoom() * 0.01)));
        }

        int width;
        int height;
        if (item->TextFormat() == ttfHtml) {
            const TSize size = HtmlTextExtent(canvas, text);
            width = size.cx;
            height = size.cy;
        } else {
            int lines = 0;
            width = chart->MultiLineTextWidth(text, lines);
            height = canvas->GetFontHeight() * lines;
        }
        // Padding of one "W" width; a visible symbol adds the font height less 4.
        width += canvas->TextWidth("W");
        TSeriesMarksSymbol* symbol = marks->Symbol();
        if (symbol && symbol->Visible())
            width += canvas->GetFontHeight() - 4;

        canvas->AssignVisiblePen(item->Frame());
        // A visible frame adds twice its width (2 for width 1), and no frame adds 1.
        const int frame = item->Frame()->Visible() ? 2 * item->Frame()->Width() : 1;
        width += frame;
        height += frame;

        position.BoxWidth = width;
        position.BoxHeight = height;
        position.ArrowTip = TPoint(CalcXPos(i), CalcYPos(i));
        position.ArrowStart = position.ArrowTip;
        // The box is centred over the point with its bottom on it: tip (100,200), width 40, height
        // 20 gives a top-left of (80,181).
        position.BoxTopLeft = TPoint(position.ArrowTip.X - width / 2, position.ArrowTip.Y - height + 1);
        if (symbol && symbol->Visible()) {
            const int size = canvas->GetFontHeight();
            const int left = position.BoxTopLeft.X + 2;
            const int top = position.BoxTopLeft.Y + 2;
            // The symbol is a square of font height, 2 pixels inside the box's top-left.
            symbol->ShapeBounds = TRect(left, top, left + size, top + size);
        }
        DrawMark(i, text, &position);
    }
}

void TChartSeries::DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition)
{
    Marks()->InternalDraw(ValueIndex, GetValueColor(ValueIndex), St, APosition);
}

int TChartSeries::MaxMarkWidth()
{
    int result = 0;
    TSeriesMarks* marks = Marks();
    // Only visible mark items count; an empty series gives 0.
    for (int i = 0; i < Count(); ++i)
        if (marks->MarkItem(i)->Visible())
            result = std::max(result, marks->TextWidth(i));
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Legend

AnsiString TChartSeries::LegendString(int LegendIndex, TLegendTextStyle LegendTextStyle)
{
    const int index = LegendToValueIndex(LegendIndex);
    AnsiString result = GetXLabel(index);
    // The plain style is just the label of the value behind this legend line.
    if (LegendTextStyle == ltsPlain)
        return result;

    const double value = GetMarkValue(index);
    const auto valueText = [&] {
        // Date-time values are shown in a date format chosen from the value itself.
        return MandatoryValues()->GetDateTime() ? FormatDateTime(DateTimeDefaultFormat(value), value)
                                                : FormatFloat(FValueFormat, value);
    };
    const auto percentText = [&] {
        const double total = MandatoryValues()->GetTotalABS();
        // Unlike the marks, the legend keeps the sign of the value.
        return FormatFloat(FPercentFormat, total == 0 ? 100.0 : value * 100.0 / total);
    };
    const auto xText = [&] { return XLabelText(XValues()->GetValue(index)); };
    const AnsiString column(RirColumnSeparator);
    const auto leftOf
        = [&](const AnsiString& text) { return result.IsEmpty() ? text : text + column + result; };
    const auto rightOf
        = [&](const AnsiString& text) { return result.IsEmpty() ? text : result + column + text; };

    switch (LegendTextStyle) {
    case ltsPlain: break;
    case ltsLeftValue: result = leftOf(valueText()); break;
    case ltsRightValue: result = rightOf(valueText()); break;
    case ltsLeftPercent: result = leftOf(percentText()); break;
    case ltsRightPercent: result = rightOf(percentText()); break;
    case ltsXValue: result = xText(); break;
    case ltsValue: result = valueText(); break;
    case ltsPercent: result = percentText(); break;
    case ltsXAndValue: result = xText() + column + valueText(); break;
    case ltsXAndPercent: result = xText() + column + percentText(); break;
    }
    return result;
}

namespace {

void AppendText(std::string& Key, const AnsiString& Text)
{
    // A length prefix keeps texts apart: "ab" then "c" differs from "a" then "bc".
    AppendKeyBytes(Key, Text.str().size());
    Key += Text.str();
}

// The name a stream without a root gives a referenced component; empty when it gives none.
AnsiString ReferenceName(TComponent* Target)
{
    // An unnamed target gives an empty name, as does one whose owner is unnamed; owner "Owner" and
    // target "Src" give "Owner.Src".
    if (!Target || Target->Name().IsEmpty())
        return AnsiString();
    if (TComponent* owner = Target->Owner())
        return owner->Name().IsEmpty() ? AnsiString() : owner->Name() + "." + Target->Name();
    return Target->Name();
}

// Appends the published values of Instance and of the objects it holds, one after another in the
// order of its class's properties (so that equal bytes are equal values), and writes its defined
// properties to Writer, appending how much they wrote. The values are taken as they are rather than
// streamed: no names, no defaults left out, no identifiers looked up; a value that streams
// differently always appends differently.
void AppendProperties(std::string& Key, TPersistent* Instance, TWriter& Writer, TStream& Defined, int Depth)
{
    // Depth is bounded, so a cycle of nested objects throws instead of recursing without end.
    if (Depth > MaxStreamDepth)
        throw EWriteError("Properties nested too deep to stream");
    AppendKeyBytes(Key, Instance->ClassType());
    for (const TPropInfo* prop : Instance->ClassType()->Properties()) {
        // Each property adds a marker, '-' when not stored and '+' otherwise, so skipped
        // properties still shift the bytes.
        if (!prop->IsStored(Instance)) {
            Key += '-';
            continue;
        }
        Key += '+';
        switch (prop->Kind) {
        case tkInteger:
        case tkBool:
        case tkChar:
        case tkEnum:
        case tkSet: AppendKeyBytes(Key, prop->GetOrd(Instance)); break;
        case tkFloat: AppendKeyBytes(Key, prop->GetFloat(Instance)); break;
        case tkString: AppendText(Key, prop->GetStr(Instance)); break;
        // Handlers have a name only in a stream with a root.
        case tkMethod: break;
        case tkComponent:
            AppendText(Key, ReferenceName(dynamic_cast<TComponent*>(prop->GetObj(Instance))));
            break;
        case tkClass: {
            TObject* obj = prop->GetObj(Instance);
            // A collection adds its count and then each item; another persistent recurses; any
            // other object, or none, adds '0'.
            if (auto* collection = dynamic_cast<TCollection*>(obj)) {
                Key += 'c';
                AppendKeyBytes(Key, collection->Count());
                for (int i = 0; i < collection->Count(); ++i)
                    AppendProperties(Key, collection->Items(i), Writer, Defined, Depth + 1);
            } else if (auto* nested = dynamic_cast<TPersistent*>(obj)) {
                Key += 'p';
                AppendProperties(Key, nested, Writer, Defined, Depth + 1);
            } else {
                Key += '0';
            }
            break;
        }
        }
    }
    // Only the size of what DefineProperties wrote is added here; PropertiesKey appends those
    // bytes at the end.
    const std::int64_t before = Defined.Size();
    Instance->DefineProperties(&Writer);
    AppendKeyBytes(Key, Defined.Size() - before);
}

} // namespace

std::string PropertiesKey(TPersistent* Instance)
{
    // A legend and its series' symbols are compared at every drawing of a live chart: their values
    // are gathered directly, and only what the objects stream themselves goes through a writer.
    std::string key;
    key.reserve(512);
    TMemoryStream defined;
    {
        TWriter writer(&defined);
        // The writer's block ends before the stream's memory is copied.
        AppendProperties(key, Instance, writer, defined, 0);
    }
    key.append(static_cast<const char*>(defined.Memory()), static_cast<std::size_t>(defined.Size()));
    return key;
}

void TChartSeries::DrawLegend(int ValueIndex, const TRect& Rect)
{
    // With colours per point, the series as a whole (index -1) has no legend symbol.
    if (ValueIndex == -1 && ColorEachPoint())
        return;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    const bool oldAutoRepaint = chart->AutoRepaint;
    // Repainting is held off while the brush is changed, and both exit paths restore it and the
    // brush style.
    chart->AutoRepaint = false;
    TCanvas3D* canvas = chart->Canvas;
    TChartBrush* brush = Brush();
    const TBrushStyle oldBrushStyle = brush->Style();
    try {
        const TColor color = ValueIndex == -1 ? GetSeriesColor() : LegendItemColor(ValueIndex);
        canvas->Brush->SetColor(color);
        if (color != clNone) {
            TColor backColor = chart->LegendBackColor;
            TBrushStyle brushStyle = oldBrushStyle;
            canvas->AssignVisiblePen(Pen());
            PrepareLegendCanvas(ValueIndex, backColor, brushStyle);
            if (chart->LegendSymbolPen)
                canvas->AssignVisiblePen(chart->LegendSymbolPen);
            // clDefault falls back to the legend's colour, then to the chart's colour.
            if (backColor == clDefault) {
                backColor = chart->LegendBackColor;
                if (backColor == clDefault)
                    backColor = chart->Color();
            }
            const TBitmap* pattern = brush->Bitmap();
            // The style from PrepareLegendCanvas is set only when it changed and the brush has no
            // bitmap pattern.
            if (brushStyle != oldBrushStyle && (!pattern || pattern->Empty()))
                brush->SetStyle(brushStyle);
            chart->SetBrushCanvas(color, brush, backColor);
            DrawLegendShape(ValueIndex, Rect);
        }
    } catch (...) {
        if (brush->Style() != oldBrushStyle)
            brush->SetStyle(oldBrushStyle);
        chart->AutoRepaint = oldAutoRepaint;
        throw;
    }
    if (brush->Style() != oldBrushStyle)
        brush->SetStyle(oldBrushStyle);
    chart->AutoRepaint = oldAutoRepaint;
}

void TChartSeries::DrawLegendShape(int /*ValueIndex*/, const TRect& Rect)
{
    TCustomAxisPanel* chart = ParentChart();
    TCanvas3D* canvas = chart->Canvas;
    canvas->DoRectangle(Rect);
    // A symbol in the legend's own colour would vanish: draw its outline again on top.
    if (canvas->Brush->Color() == chart->LegendBackColor) {
        const TColor oldPenColor = canvas->Pen->Color();
        // On a black background the outline is drawn in white.
        if (canvas->Brush->Color() == clBlack)
            canvas->Pen->SetColor(clWhite);
        canvas->Brush->SetStyle(bsClear);
        canvas->DoRectangle(Rect);
        canvas->Pen->SetColor(oldPenColor);
    }
}

// ---------------------------------------------------------------------------------------------------
// Series names

AnsiString SeriesTitleOrName(TCustomChartSeries* ASeries)
{
    // Falls back from title to name to "Series" plus the 1-based position in the chart; a nameless
    // series outside a chart gives an empty text.
    if (!ASeries)
        return AnsiString();
    AnsiString result = ASeries->Title();
    if (result.IsEmpty())
        result = ASeries->Name();
    if (result.IsEmpty()) {
        if (TCustomAxisPanel* chart = ASeries->ParentChart())
            result = RirMsg_Series + RirStr(chart->SeriesList()->IndexOf(ASeries) + 1);
    }
    return result;
}

void FillSeriesItems(TStrings* AItems, TCustomSeriesList* AList, bool UseTitles)
{
    // Internal elements are left out; EndUpdate runs whether or not filling throws.
    AItems->BeginUpdate();
    try {
        for (int i = 0; i < AList->Count(); ++i) {
            TChartSeries* series = AList->Get(i);
            if (series->InternalElement)
                continue;
            AItems->AddObject(UseTitles ? SeriesTitleOrName(series) : series->Name(), series);
        }
    } catch (...) {
        AItems->EndUpdate();
        throw;
    }
    AItems->EndUpdate();
}

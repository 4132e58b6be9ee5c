#pragma once

// The chart legend: the framed box beside the chart rectangle that lists the series of a chart or
// the points of one series, with colour symbols, up to two text columns per item, check boxes that
// switch series, dividing lines and a title; its symbol settings, its title box and its gradient.
// Included through chart/engine/Chart.h only.

#include "platform/graphics/DeviceContext.h"

#include <array>
#include <string>
#include <vector>

class TCustomChart;
class TCustomChartLegend;

// What the legend lists. The underlying type is fixed so that the chart can name the type early.
enum TLegendStyle : int { lsAuto, lsSeries, lsValues, lsLastValues };
extern const TEnumInfo LegendStyleNames;
enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
extern const TEnumInfo LegendAlignmentNames;
enum TLegendSymbolSize { lcsPercent, lcsPixels };
extern const TEnumInfo LegendSymbolSizeNames;
enum TLegendSymbolPosition { spLeft, spRight };
extern const TEnumInfo LegendSymbolPositionNames;
enum TCheckBoxesStyle { cbsCheck, cbsRadio };
extern const TEnumInfo CheckBoxesStyleNames;
extern const TEnumInfo LegendTextStyleNames;

KELVANOR_EXCEPTION(LegendException, Exception);

// Lets a tool reserve room in the legend: the handler enlarges ASize by what it needs.
using TLegendCalcSize = Event<void(TCustomChartLegend* Sender, int& ASize)>;
// Called after each legend symbol is drawn (also when the symbol has no width); may move R.
using TSymbolDrawEvent = Event<void(TObject* Sender, TChartSeries* Series, int ValueIndex, TRect& R)>;

// ---------------------------------------------------------------------------------------------------
// Symbol settings

// How wide the colour symbol of each legend item is and whether series draw it with their own pen.
class TLegendSymbol : public TPersistent {
    KELVANOR_CLASS(TLegendSymbol, TPersistent)
public:
    explicit TLegendSymbol(TCustomChartLegend* ALegend = nullptr);
    ~TLegendSymbol() override;

    // From another symbol: Continuous, Pen, Position, Squared, Width, WidthUnits and Visible.
    void Assign(TPersistent* Source) override;

    TCustomChartLegend* Legend() const { return FLegend; }

    bool Continuous() const { return FContinuous; }
    void SetContinuous(bool Value);
    bool DefaultPen() const { return FDefaultPen; }
    void SetDefaultPen(bool Value);
    TChartPen* Pen() const { return FPen; }
    void SetPen(TChartPen* Value);
    TLegendSymbolPosition Position() const { return FPosition; }
    void SetPosition(TLegendSymbolPosition Value);
    bool Squared() const { return FSquared; }
    void SetSquared(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TLegendSymbolSize WidthUnits() const { return FWidthUnits; }
    void SetWidthUnits(TLegendSymbolSize Value);

    // The symbol width in pixels beside Value pixels of text: 0 when hidden; squared: the legend's
    // item height less 5; else Width pixels or Width percent of Value.
    int CalcWidth(int Value);

    TSymbolDrawEvent OnDraw;

private:
    void PenChanged(TObject* Sender);
    void Changed();
    void SetBoolean(bool& Field, bool Value);

    TCustomChartLegend* FLegend;
    bool FContinuous = false;
    bool FDefaultPen = true;
    TChartPen* FPen = nullptr;
    TLegendSymbolPosition FPosition = spLeft;
    bool FSquared = false;
    bool FVisible = true;
    int FWidth = 20;
    TLegendSymbolSize FWidthUnits = lcsPercent;
};

// ---------------------------------------------------------------------------------------------------
// Title box and gradient

// The small text box above the legend items.
class TLegendTitle : public TRirShape {
    KELVANOR_CLASS(TLegendTitle, TRirShape)
public:
    explicit TLegendTitle(TCustomRirPanel* AOwner = nullptr);
    ~TLegendTitle() override;

    // From another legend title: the text and TextAlignment; then the box.
    void Assign(TPersistent* Source) override;
    // Silver, size 2 (also as the stored defaults).
    void InitShadow(TRirShadow* AShadow) override;

    TStrings* Text() const { return FText; }
    // Copies the lines and repaints.
    void SetText(TStrings* Value);
    TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlign(TAlignment Value);
    void SetTextAlignment(TAlignment Value) { SetTextAlign(Value); }
    // The first line, empty without lines.
    AnsiString GetCaption() const;
    // An empty text leaves no line.
    void SetCaption(const AnsiString& Value);

    // The widest line plus a "W", and the frame and shadow of an opaque box.
    int TotalWidth();
    // Sets the box height from the lines in the title font.
    void CalcHeight();
    // Places the box inside the top of R, clear of its own shadow.
    void CalcShapeBounds(const TRect& R);
    void DrawText();

private:
    void TextChanged(TObject* Sender);
    // The frame pen's width when the frame is visible, else 0.
    int FramePenWidth() const;

    TStringList* FText = nullptr;
    TAlignment FTextAlignment = taLeftJustify;
};

// The gradient class of legends: silver to white, right to left.
class TChartLegendGradient : public TRirGradient {
    KELVANOR_CLASS(TChartLegendGradient, TRirGradient)
public:
    explicit TChartLegendGradient(TNotifyEvent changeHandler = nullptr);
};

// ---------------------------------------------------------------------------------------------------
// The legend

class TCustomChartLegend : public TRirCustomShapePosition, public IRirEventListener {
    KELVANOR_CLASS(TCustomChartLegend, TRirCustomShapePosition)
public:
    explicit TCustomChartLegend(TCustomChart* AChart);
    ~TCustomChartLegend() override;

    // From another legend: its settings, then the positioned box.
    void Assign(TPersistent* Source) override;
    const TClassInfo* GetGradientClass() const override;

    TCustomChart* Chart() const { return FChart; }

    // ---- settings (each setter repaints the chart when the value changes)

    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value);
    // Where the drawings on the chart's own control place the legend instead of Alignment: a
    // window with no room for it beside its plot puts it elsewhere for the moment, with at most
    // MaxRows rows when it goes above or under the plot (0: MaxNumRows), so that it does not take
    // the plot's height. Neither stored nor copied, so files, pictures and printouts keep
    // Alignment and MaxNumRows.
    bool HasControlAlignment() const { return FHasControlAlignment; }
    void SetControlAlignment(TLegendAlignment Value, int MaxRows = 0);
    void ClearControlAlignment();
    // The alignment the drawing under way lays the legend out by; Alignment outside drawings.
    TLegendAlignment PlacedAlignment() const;
    // The most rows above or under the plot in the drawing under way.
    int PlacedMaxNumRows() const;
    bool CheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value);
    TCheckBoxesStyle CheckBoxesStyle() const { return FCheckBoxesStyle; }
    // Switching to radio buttons leaves only the first active legend series active.
    void SetCheckBoxesStyle(TCheckBoxesStyle Value);
    bool CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(bool Value);
    TChartHiddenPen* DividingLines() const { return FDividingLines; }
    void SetDividingLines(TChartHiddenPen* Value);
    // The first item listed. A legend with room left after its last item lists from the last
    // full view instead (from 0 when every item fits); a drawing on the chart's own control keeps
    // that place here, drawings elsewhere leave the value (see FirstShownValue).
    int FirstValue() const { return FFirstValue; }
    // A negative value raises LegendException and keeps the old one.
    void SetFirstValue(int Value);
    bool FontSeriesColor() const { return FFontSeriesColor; }
    void SetFontSeriesColor(bool Value);
    int HorizMargin() const { return FHorizMargin; }
    void SetHorizMargin(int Value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value);
    TLegendStyle LegendStyle() const { return FLegendStyle; }
    void SetLegendStyle(TLegendStyle Value);
    int MaxNumRows() const { return FMaxNumRows; }
    void SetMaxNumRows(int Value);
    bool ResizeChart() const { return FResizeChart; }
    void SetResizeChart(bool Value);
    // The series whose points are listed; null: the chart's first active series. The link goes
    // when the series leaves the chart.
    TChartSeries* Series() const { return FSeries; }
    void SetSeries(TChartSeries* Value);
    TLegendSymbol* Symbol() const { return FSymbol; }
    void SetSymbol(TLegendSymbol* Value);
    TLegendTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TLegendTextStyle Value);
    TLegendTitle* Title() const { return FTitle; }
    void SetTitle(TLegendTitle* Value);
    int TopPos() const { return FTopPos; }
    void SetTopLeftPos(int Value);
    void SetTopPos(int Value) { SetTopLeftPos(Value); }
    int VertMargin() const { return FVertMargin; }
    void SetVertMargin(int Value);
    int VertSpacing() const { return FVertSpacing; }
    void SetVertSpacing(int Value);
    // The symbol's Width (published as ColorWidth).
    int GetSymbolWidth() const;
    void SetSymbolWidth(int Value);

    // ---- queries

    // Left or right of the chart (as placed in the drawing under way).
    bool GetVertical() const
    {
        const TLegendAlignment placed = PlacedAlignment();
        return placed == laLeft || placed == laRight;
    }
    bool HasCheckBoxes() const { return FCheckBoxes && ResolvedStyle != lsValues; }
    // Visible, with check boxes or with at least one active series.
    bool ShouldDraw();
    // Resolves lsAuto: the points of the only active series, else the series.
    void CalcLegendStyle();
    TChartSeries* GetLegendSeries() const;
    TRect GetRectLegend() const { return ShapeBounds; }
    // Points the chart's symbol pen at the symbol's pen, or at none when series use their own.
    void PrepareSymbolPen();
    // The row height in the canvas font.
    int CalcItemHeight();
    // The top of the first row: below the title when one is shown.
    int FirstItemTop();
    // The text of item Index by the resolved style (the chart's event is not asked here).
    AnsiString FormattedLegend(int Index);
    // The legend text of one point of the series; line breaks become blanks. Empty for -1.
    AnsiString FormattedValue(TChartSeries* ASeries, int ValueIndex);

    // ---- layout, drawing and mouse

    // Lays the legend out, draws it and takes its room from the chart rectangle.
    void DrawLegend();
    // The item under the point by the last layout, -1 for none.
    int Clicked(int X, int Y);
    int Clicked(const TPoint& P) { return Clicked(P.X, P.Y); }
    // A click on item Index: switches series through the check boxes; true when it did.
    bool DoMouseDown(int X, int Y, int Index);

    // The chart's broadcasts: a series that leaves the chart is no longer the legend series.
    void RirEvent(TRirEvent* Event) override;

    // ---- values of the last layout (read by the click test and by tools)

    int SymbolPixelWidth = 0;
    // The first item listed: FirstValue, or the first of the last full view.
    int FirstShownValue = 0;
    int LastShownValue = -1;
    int ShownItemCount = 0;
    bool TitleShown = false;
    TLegendStyle ResolvedStyle = lsAuto;
    TLegendCalcSize CalcSizeHook;
    int ColumnCount = 0;
    int RowCount = 0;
    // The items one step of a scroll moves: a row of a legend in rows of several columns, else one.
    int ItemsPerStep = 1;
    bool AutoColumnWidths = true;
    std::array<int, 2> ColumnWidths {0, 0};

    // What the box of the last layout, its frame and its shadow cover, with a margin.
    TRect CoveredArea() const;
    // What is kept of the legend's drawing on the panel's own canvas, and under which key.
    const TKeptDrawing& Kept() const { return FKept; }

private:
    // Frame width: the bevel's, or the visible frame pen's.
    int FrameWidth() const;
    // The box of the last layout with its shadow.
    TRect BoxWithShadow() const;
    // Items shown from FirstValue on (before the room is taken into account).
    int CountItems();
    // The texts of items First..Last, split into two columns, by position.
    void BuildItemTexts(int First, int Last);
    // 2 blanks - 1 plus both column widths (measured when AutoColumnWidths).
    int CalcTextWidth();
    // A legend beside the chart that takes its room from the chart keeps the plot most of the
    // chart's width: past two fifths of it, the trailing blanks of the texts go first, then the
    // symbols narrow to a few pixels, and past a little over half of it the texts are cut.
    // Width is the items' width without the check boxes, BoxExtra what they add to the box.
    void FitBesideChart(int& Width, int BoxExtra);
    // The width of one text column of an item in the legend font.
    int ColumnTextWidth(const AnsiString& Text);
    // The text cut at its end to at most Width pixels, trailing blanks first.
    AnsiString CutToWidth(const AnsiString& Text, int Width);
    void DrawItem(int Index, int Position);
    void DrawSymbol(TChartSeries* ASeries, int ValueIndex, TRect R);
    // The box with its title and items, as laid out.
    void DrawBoxAndItems();
    // What the legend draws at this drawing, as bytes: its layout, texts and settings, its series'
    // symbols and the panel's background behind it. Empty where a drawing of it cannot be kept:
    // on other canvases than the panel's own, with handlers that draw or place items, for symbols
    // that cannot tell what they are drawn from.
    std::string DrawingKey();
    // What the box, its frame and its shadow cover, with a margin; false when they reach beyond the
    // chart's room.
    bool DrawnArea(TRect& Area) const;
    void TakeChartRoom();
    void SetBoolean(bool& Field, bool Value);
    void SetInteger(int& Field, int Value);

    // The narrowest a symbol becomes when the legend has to fit beside the chart.
    static constexpr int MinFittedSymbolWidth = 8;

    TCustomChart* FChart;
    TLegendAlignment FAlignment = laRight;
    bool FHasControlAlignment = false;
    TLegendAlignment FControlAlignment = laRight;
    int FControlMaxNumRows = 0;
    // Where the last layout placed the legend: clicks between drawings are read by it.
    TLegendAlignment FLaidOutAlignment = laRight;
    bool FCheckBoxes = false;
    TCheckBoxesStyle FCheckBoxesStyle = cbsCheck;
    bool FCurrentPage = true;
    TChartHiddenPen* FDividingLines = nullptr;
    int FFirstValue = 0;
    bool FFontSeriesColor = false;
    int FHorizMargin = 0;
    bool FInverted = false;
    TLegendStyle FLegendStyle = lsAuto;
    int FMaxNumRows = 10;
    bool FResizeChart = true;
    TChartSeries* FSeries = nullptr;
    TLegendSymbol* FSymbol = nullptr;
    TLegendTextStyle FTextStyle = ltsLeftValue;
    TLegendTitle* FTitle = nullptr;
    int FTopPos = 10;
    int FVertMargin = 0;
    int FVertSpacing = 0;

    // Layout of the current drawing.
    std::vector<std::array<AnsiString, 2>> FItemTexts;
    // The item whose texts FItemTexts begins with.
    int FTextsFirst = 0;
    int FItemHeight = 0;
    int FSpaceWidth = 0;
    int FTextWidth = 0;
    int FTextX = 0;
    int FSymbolX = 0;
    int FCheckBoxX = 0;

    // A live chart is drawn again every second, mostly with the same legend.
    TKeptDrawing FKept;
};

// The legend as the chart declares it: publishes the settings.
class TChartLegend : public TCustomChartLegend {
    KELVANOR_CLASS(TChartLegend, TCustomChartLegend)
public:
    explicit TChartLegend(TCustomChart* AChart)
        : TCustomChartLegend(AChart)
    {
    }
};

// Draws the legend symbol of the whole series into R on any canvas (the editors' lists). The series'
// chart is used, else AChart, else a short-lived chart; a series without chart is attached for the
// call only.
void PaintSeriesLegend(
    TChartSeries* ASeries, TCanvas* ACanvas, const TRect& R, TCustomChart* AChart = nullptr);

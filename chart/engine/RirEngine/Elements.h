#pragma once

// Chart elements: everything a chart holds and draws (series and tools). Included through
// chart/engine/RirEngine.h only.

#include "chart/engine/RirCanvas.h"
#include "platform/rtl/Classes.h"

class TCustomAxisPanel;

// What the element layer tells a chart's listeners about a series.
enum TChartSeriesEvent {
    seAdd,
    seRemove,
    seChangeTitle,
    seChangeColor,
    seSwap,
    seChangeActive,
    seDataChanged
};

// Flags for editors and persistence; the stream keeps them as the sum of 1 << flag.
enum TChartSeriesStyleItem {
    tssIsTemplate,
    tssDenyChangeType,
    tssDenyDelete,
    tssDenyClone,
    tssIsPersistent,
    tssHideDataSource
};
using TChartSeriesStyle = TSet<TChartSeriesStyleItem>;
extern const TEnumInfo ChartSeriesStyleNames;

// A component drawn by a chart: an on/off switch, a brush, a pen and the link to its chart.
// Changing a property never paints: it asks the chart to repaint.
class TCustomChartElement : public TComponent {
    KELVANOR_CLASS(TCustomChartElement, TComponent)
public:
    explicit TCustomChartElement(TComponent* AOwner);
    // Leaves the chart. Descendants whose SetParentChart does more (series) leave in their own
    // destructor, where their override still runs.
    ~TCustomChartElement() override;

    // Copies Active (without repaint), brush, pen and Tag from another element.
    void Assign(TPersistent* Source) override;

    bool Active() const { return FActive; }
    virtual void SetActive(bool Value);
    TChartBrush* Brush() const { return FBrush; }
    void SetBrush(TChartBrush* Value);
    TChartPen* Pen() const { return FPen; }
    virtual void SetPen(TChartPen* Value);
    TCustomAxisPanel* ParentChart() const { return FParentChart; }
    // Stores the link only; series override it to enter and leave the chart's series list.
    virtual void SetParentChart(TCustomAxisPanel* Value);

    // A pen that repaints this element's chart when it changes; the caller owns it.
    TChartPen* CreateChartPen();
    virtual void CanvasChanged(TObject* Sender);
    // Invalidates the chart; nothing while detached.
    virtual void Repaint();

    // Store a differing value and repaint; an equal value changes nothing.
    void SetBooleanProperty(bool& Variable, bool Value);
    void SetColorProperty(TColor& Variable, TColor Value);
    void SetDoubleProperty(double& Variable, double Value);
    void SetIntegerProperty(int& Variable, int Value);
    void SetStringProperty(AnsiString& Variable, const AnsiString& Value);

    // The class name of the editor form of this element's class; empty: no editor of its own.
    // The answer depends on the class only.
    virtual AnsiString GetEditorClass() const { return AnsiString(); }
    // GetEditorClass of an element class (asked of a short-lived instance without owner).
    static AnsiString EditorClass(TClass ElementClass);

    // The streaming system writes elements as children of their chart and re-attaches them.
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;

    // The library's own machinery: not streamed as a child of the chart, left out of the lists
    // of the editors.
    bool InternalElement = false;

protected:
    bool FActive = true;
    TChartBrush* FBrush = nullptr;
    TCustomAxisPanel* FParentChart = nullptr;
    TChartPen* FPen = nullptr;
};

// What every series has whatever its data: title, legend switch, identifier, style flags and
// the layout hooks of the drawing pipeline.
class TCustomChartSeries : public TCustomChartElement {
    KELVANOR_CLASS(TCustomChartSeries, TCustomChartElement)
public:
    explicit TCustomChartSeries(TComponent* AOwner);

    // "Identifier" and "Style" beside the published properties.
    void DefineProperties(TFiler* Filer) override;
    void Assign(TPersistent* Source) override;
    // Also tells the chart's listeners (seChangeActive) and the designer, even when unchanged.
    void SetActive(bool Value) override;

    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value);
    const AnsiString& Title() const { return FTitle; }
    // Also tells the chart's listeners (seChangeTitle) and the designer, even when unchanged.
    void SetTitle(const AnsiString& Value);
    const AnsiString& Identifier() const { return FIdentifier; }
    void SetIdentifier(const AnsiString& Value) { FIdentifier = Value; }
    TChartSeriesStyle Style() const { return FStyle; }
    void SetStyle(TChartSeriesStyle Value) { FStyle = Value; }

    void RepaintDesigner();
    // Whether one of the two classes derives from the other.
    bool SameClass(const TCustomChartSeries* Series) const;

    // Room in pixels the series needs beside the plot (markers, bar widths); 0 here.
    virtual void CalcHorizMargins(int& Left, int& Right);
    virtual void CalcVerticalMargins(int& Top, int& Bottom);
    // Called for every active series before the chart computes its layout.
    virtual void DoBeforeDrawChart() { }
    // The chart put the series into its series list.
    virtual void Added() { }
    // Sets the chart's 3-D view (gallery previews).
    virtual void GalleryChanged3D(bool Flag);
    // The chart took the series out of its list: the link goes without repaint.
    virtual void Removed();

protected:
    bool FShowInLegend = true;
    AnsiString FTitle;
    AnsiString FIdentifier;
    TChartSeriesStyle FStyle;
};

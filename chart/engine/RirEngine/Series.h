#pragma once

// TChartSeries: the base class of every series type. Included through chart/engine/RirEngine.h only.

// The base class of every series type. So far it carries what its value lists rely on: the list
// of value lists, the change notification, the point exchange used by sorting, the data-source
// check and the repainting property setter.
class TChartSeries : public TComponent {
    KELVANOR_CLASS(TChartSeries, TComponent)
public:
    explicit TChartSeries(TComponent* AOwner);
    // Frees the value lists the series created.
    ~TChartSeries() override;

    TChartValueLists& ValuesList() { return FValuesList; }
    const TChartValueLists& ValuesList() const { return FValuesList; }

    // Tells the series (and later its dependants) that its values changed.
    virtual void NotifyValue(TValueEvent AEvent, int ValueIndex);
    // Exchanges points A and B in every value list.
    virtual void SwapValueIndex(int A, int B);
    // Asks the chart to recompute the series from its data source; nothing without a chart.
    virtual void CheckDataSource();
    // Asks the owning chart to draw again; nothing without a chart.
    virtual void Repaint();

    // Stores the value when it differs and then repaints.
    void SetBooleanProperty(bool& Variable, bool Value);

    // ---- points, labels, colours, data stream

    // ---- extents, visible range, axis binding, data sources, functions, texts

private:
    friend class TChartValueList;
    void ValueListDestroyed(TChartValueList* List) { FValuesList.Remove(List); }

    TChartValueLists FValuesList;
};

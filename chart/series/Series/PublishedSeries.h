#pragma once

// The published series settings that the bar, circled, pie and shape types share, declared once
// for the publishing functions of those types (their .cpp files include this header).

#include "chart/engine/Chart.h"

// Texts, colours, marks, data source and events of every series type.
template <class T> void PublishSeriesBasics(TPublisher<T>& p)
{
    p.Property("ColorSource", &TChartSeries::ColorSource, &TChartSeries::SetColorSource).Default("");
    p.Property("Cursor", &TChartSeries::Cursor, &TChartSeries::SetCursor).Default(0);
    p.Property("Marks", &TChartSeries::Marks, &TChartSeries::SetMarks);
    p.Property("ParentChart", &TChartSeries::ParentChart, &TChartSeries::SetParentChart).Stored(false);
    p.Property("DataSource", &TChartSeries::GetDataSource, &TChartSeries::SetDataSource);
    p.Property("PercentFormat", &TChartSeries::PercentFormat, &TChartSeries::SetPercentFormat)
        .Stored(&TChartSeries::IsPercentFormatStored);
    p.IdentProperty(
         "SeriesColor", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor, &ColorIdentMap())
        .Stored(&TChartSeries::IsColorStored);
    p.Property("ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend).Default(true);
    p.Property("Title", &TChartSeries::Title, &TChartSeries::SetTitle).Default("");
    p.Property("ValueFormat", &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat)
        .Stored(&TChartSeries::IsValueFormatStored);
    p.Property("XLabelsSource", &TChartSeries::XLabelsSource, &TChartSeries::SetLabelsSource).Default("");
    p.template Event<void(TObject*)>("AfterDrawValues", &TChartSeries::AfterDrawValues);
    p.template Event<void(TObject*)>("BeforeDrawValues", &TChartSeries::BeforeDrawValues);
    p.template Event<void(TChartSeries*, int)>("OnAfterAdd", &TChartSeries::OnAfterAdd);
    p.template Event<bool(TChartSeries*)>("OnBeforeAdd", &TChartSeries::OnBeforeAdd);
    p.template Event<void(TChartSeries*)>("OnClearValues", &TChartSeries::OnClearValues);
    p.template Event<void(TChartSeries*, int, TMouseButton, TShiftState, int, int)>(
        "OnClick", &TChartSeries::OnClick);
    p.template Event<void(TChartSeries*, int, TMouseButton, TShiftState, int, int)>(
        "OnDblClick", &TChartSeries::OnDblClick);
    p.template Event<void(TChartSeries*, int, AnsiString&)>("OnGetMarkText", &TChartSeries::OnGetMarkText);
    p.template Event<void(TObject*)>("OnMouseEnter", &TChartSeries::OnMouseEnter);
    p.template Event<void(TObject*)>("OnMouseLeave", &TChartSeries::OnMouseLeave);
}

// The axes and depth of a series drawn against axes.
template <class T> void PublishSeriesAxes(TPublisher<T>& p)
{
    p.Property("Depth", &TChartSeries::Depth, &TChartSeries::SetDepth).Default(-1);
    p.Property("HorizAxis", &TChartSeries::HorizAxis, &TChartSeries::SetHorizAxis, &HorizAxisNames)
        .Default(aBottomAxis);
    p.Property("VertAxis", &TChartSeries::VertAxis, &TChartSeries::SetVertAxis, &VertAxisNames)
        .Default(aLeftAxis);
}

// The X and Y value lists (their settings, not their values).
template <class T> void PublishSeriesValueLists(TPublisher<T>& p)
{
    p.Property("XValues", &TChartSeries::XValues, &TChartSeries::SetXValues);
    p.Property("YValues", &TChartSeries::YValues, &TChartSeries::SetYValues);
}

// The channel window's display controls and handlers: found after the form is read, published so
// that the form's bindings reach them, and cut off before the components are freed.

#include "channel/classSubWindow.h"

#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ColorBox.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Mask.h"
#include "platform/forms/StdCtrls.h"

// Registers each display handler under the name the form's event bindings use, so a binding
// reaches a member only if its string here matches exactly.
void TmdiSubWindow::PublishDisplay(TPublisher<TmdiSubWindow>& p)
{
    using W = TmdiSubWindow;
    p.Method("tabDataOptionsShow", &W::tabDataOptionsShow);
    p.Method("tabDataGraphShow", &W::tabDataGraphShow);
    p.Method("cmdGraphRefreshClick", &W::cmdGraphRefreshClick);
    p.Method("cmbLineSeriesChange", &W::cmbLineSeriesChange);
    p.Method("edLineNameKeyPress", &W::edLineNameKeyPress);
    p.Method("chkAutomaticScaleClick", &W::chkAutomaticScaleClick);
    p.Method("edTimeWindowKeyPress", &W::edTimeWindowKeyPress);
    p.Method("chkGradientMouseDown", &W::chkGradientMouseDown);
    p.Method("btnBackTempAxisClick", &W::btnBackTempAxisClick);
    p.Method("btnBackPowerAxisClick", &W::btnBackPowerAxisClick);
    p.Method("btnBackTimeAxisClick", &W::btnBackTimeAxisClick);
    p.Method("edTempMinChange", &W::edTempMinChange);
    p.Method("edTempMaxChange", &W::edTempMaxChange);
    p.Method("edPowerMinChange", &W::edPowerMinChange);
    p.Method("edPowerMaxChange", &W::edPowerMaxChange);
    p.Method("edTimeMinChange", &W::edTimeMinChange);
    p.Method("edTimeMaxChange", &W::edTimeMaxChange);
    p.Method("clbLineColorChange", &W::clbLineColorChange);
    p.Method("chkTimeWindowClick", &W::chkTimeWindowClick);
    p.Method("edTimeWindowChange", &W::edTimeWindowChange);
    p.Method("edTempAxisLabelChange", &W::edTempAxisLabelChange);
    p.Method("edPowerAxisLabelChange", &W::edPowerAxisLabelChange);
    p.Method("edTimeAxisLabelChange", &W::edTimeAxisLabelChange);
    p.Method("edLineNameChange", &W::edLineNameChange);

    // Chart handlers for zoom, undo zoom, drawing, mouse and wheel. DetachDisplayEvents clears
    // these same chart events before teardown, so a chart handler added here should also be
    // cleared there.
    p.Method("graDataGraphZoom", &W::graDataGraphZoom);
    p.Method("graDataGraphUndoZoom", &W::graDataGraphUndoZoom);
    p.Method("chkAutomaticScaleMouseDown", &W::chkAutomaticScaleMouseDown);
    p.Method("graDataGraphMouseDown", &W::graDataGraphMouseDown);
    p.Method("graDataGraphMouseUp", &W::graDataGraphMouseUp);
    p.Method("graDataGraphBeforeDrawChart", &W::graDataGraphBeforeDrawChart);
    p.Method("graDataGraphMouseMove", &W::graDataGraphMouseMove);
    p.Method("graDataGraphMouseWheel", &W::graDataGraphMouseWheel);
    p.Method("graDataGraphMouseWheelDown", &W::graDataGraphMouseWheelDown);
    p.Method("graDataGraphMouseWheelUp", &W::graDataGraphMouseWheelUp);

    // One mark-text handler per value series, each published by name. DetachDisplayEvents clears
    // OnGetMarkText on every entry of ValueSeries.
    p.Method("TInternGetMarkText", &W::TInternGetMarkText);
    p.Method("TExternGetMarkText", &W::TExternGetMarkText);
    p.Method("SollwertGetMarkText", &W::SollwertGetMarkText);
    p.Method("HTGetMarkText", &W::HTGetMarkText);
    p.Method("TCGetMarkText", &W::TCGetMarkText);
    p.Method("T1GetMarkText", &W::T1GetMarkText);
    p.Method("T0GetMarkText", &W::T0GetMarkText);
    p.Method("VGetMarkText", &W::VGetMarkText);
    p.Method("HeizungGetMarkText", &W::HeizungGetMarkText);
    p.Method("FGetMarkText", &W::FGetMarkText);
    p.Method("IGetMarkText", &W::IGetMarkText);
    p.Method("TUGetMarkText", &W::TUGetMarkText);
    p.Method("TX0GetMarkText", &W::TX0GetMarkText);
    p.Method("TX1GetMarkText", &W::TX1GetMarkText);
    p.Method("AIFGetMarkText", &W::AIFGetMarkText);
    p.Method("AIF_OutGetMarkText", &W::AIF_OutGetMarkText);
    p.Method("AIF_Out2GetMarkText", &W::AIF_Out2GetMarkText);
    p.Method("AIF_Out3GetMarkText", &W::AIF_Out3GetMarkText);
    p.Method("PokoGetMarkText", &W::PokoGetMarkText);
    p.Method("ECSGetMarkText", &W::ECSGetMarkText);
    p.Method("DrehzahlGetMarkText", &W::DrehzahlGetMarkText);
    p.Method("DruckGetMarkText", &W::DruckGetMarkText);
    p.Method("AGetMarkText", &W::AGetMarkText);
    p.Method("BGetMarkText", &W::BGetMarkText);
    p.Method("chkErrorClick", &W::chkErrorClick);
    // The legend handlers pair with the chart's OnGetLegendText and OnGetLegendRect, which
    // DetachDisplayEvents clears because a chart may ask for its legend during teardown.
    p.Method("graDataGraphGetLegendText", &W::graDataGraphGetLegendText);
    p.Method("graDataGraphGetLegendRect", &W::graDataGraphGetLegendRect);
}

// Fills the display fields by child name. DetachDisplayEvents dereferences clbLineColor,
// edTempMin, edTempMax, edPowerMin and edPowerMax without a check, so this lookup has to run
// before it.
void TmdiSubWindow::FindDisplayComponents()
{
    edTempMin = FindChild<TMaskEdit>(this, "edTempMin");
    edTempMax = FindChild<TMaskEdit>(this, "edTempMax");
    edPowerMin = FindChild<TMaskEdit>(this, "edPowerMin");
    edPowerMax = FindChild<TMaskEdit>(this, "edPowerMax");
    clbLineColor = FindChild<TColorBox>(this, "clbLineColor");
    btnBackTempAxis = FindChild<TSpeedButton>(this, "btnBackTempAxis");
    btnBackPowerAxis = FindChild<TSpeedButton>(this, "btnBackPowerAxis");
    btnBackTimeAxis = FindChild<TSpeedButton>(this, "btnBackTimeAxis");
    txtZoomWarning = FindChild<TLabel>(this, "txtZoomWarning");
}

// Only event pointers are cleared and the components themselves stay. This must run before they
// are freed, while every pointer dereferenced below still refers to a live component.
void TmdiSubWindow::DetachDisplayEvents()
{
    // A page control shows another page while its pages go, and a chart may still be asked for its
    // legend: nothing of that may reach a window that is being taken apart.
    tabDataOptions->OnShow = nullptr;
    tabDataGraph->OnShow = nullptr;
    // The window's own OnResize is cleared as well as the chart's, since either can fire while
    // pages and controls are removed.
    OnResize = nullptr;
    // The two page scroll bars are the only components here checked for null; every other pointer
    // below is dereferenced directly.
    for (TScrollBar* bar : {PagesHScroll, PagesVScroll})
        if (bar)
            bar->OnChange = nullptr;
    TChart* chart = graDataGraph;
    chart->OnZoom = nullptr;
    chart->OnUndoZoom = nullptr;
    chart->OnBeforeDrawChart = nullptr;
    chart->OnGetLegendText = nullptr;
    chart->OnGetLegendRect = nullptr;
    // The chart's OnResize is cleared too, although PublishDisplay publishes no chart resize
    // handler.
    chart->OnResize = nullptr;
    chart->OnMouseDown = nullptr;
    chart->OnMouseUp = nullptr;
    chart->OnMouseMove = nullptr;
    chart->OnMouseWheel = nullptr;
    chart->OnMouseWheelDown = nullptr;
    chart->OnMouseWheelUp = nullptr;
    // OnMarkWanted is cleared along with OnGetMarkText on every entry of ValueSeries, so each
    // entry must still be a live series at this point.
    for (TFastLineSeries* series : ValueSeries) {
        series->OnGetMarkText = nullptr;
        series->OnMarkWanted = nullptr;
    }
    // Each check box loses both its click and its mouse-down handler, matching the
    // chkAutomaticScaleMouseDown and chkGradientMouseDown bindings published above.
    for (TCheckBox* box : {chkAutomaticScale, chkTimeWindow, chkError, chkGradient}) {
        box->OnClick = nullptr;
        box->OnMouseDown = nullptr;
    }
    // The element type is named so that each edit converts to TCustomEdit whatever its own type; a
    // plain braced list would need all of them to share one type.
    for (TCustomEdit* edit :
        std::initializer_list<TCustomEdit*> {edTempMin, edTempMax, edPowerMin, edPowerMax, edTimeMin,
            edTimeMax, edTimeWindow, edTempAxisLabel, edPowerAxisLabel, edTimeAxisLabel, edLineName}) {
        edit->OnChange = nullptr;
        edit->OnKeyPress = nullptr;
    }
    // The line-series combo and the colour box only carry OnChange handlers, so that is all they
    // need cleared.
    cmbLineSeries->OnChange = nullptr;
    clbLineColor->OnChange = nullptr;
}

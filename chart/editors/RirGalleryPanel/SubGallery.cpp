// The pop-up sub-gallery: the sub-styles of the focused miniature's type in a borderless window
// below it; a choice restyles the miniature.

#include "chart/editors/RirGalleryPanel.h"

#include <algorithm>

// KeyPreview is set on the sub form, so keys arrive here before the sub panel sees them. Escape
// closes the form with mrCancel and zeroes Key so it goes no further. Every other key is handed to
// the sub panel's own key handler.
void TChartGalleryPanel::SubFormKeyDown(TObject*, unsigned short& Key, TShiftState Shift)
{
    if (!FSubForm)
        return;
    if (Key == VK_ESCAPE) {
        FSubForm->SetModalResult(mrCancel);
        Key = 0;
    } else if (FSubPanel)
        FSubPanel->ChartKeyDown(FSubPanel, Key, Shift);
}

// Clicking the top bar or its arrow closes the form with mrOk, and ShowSubGallery then raises
// OnSubSelected.
void TChartGalleryPanel::SubBarClick(TObject*)
{
    if (FSubForm)
        FSubForm->SetModalResult(mrOk);
}

// Fills a black triangle with its apex at (4,0) and its base along y = 8.
void TChartGalleryPanel::SubArrowPaint(TObject* Sender)
{
    auto* box = dynamic_cast<TPaintBox*>(Sender);
    if (!box)
        return;
    TCanvas* c = box->Canvas();
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlack);
    const TPoint p[3] = {TPoint(0, 8), TPoint(4, 0), TPoint(9, 8)};
    c->Polygon(p, 3);
}

// A non-zero index is handed to each series through SetSubGallery. Index 0 instead rebuilds the
// chart with the same number of plain series of the first series' class. In both cases the index
// is stored as the chart's tag.
void TChartGalleryPanel::ApplySubStyle(int Index)
{
    TGalleryChart* chart = FSelectedChart;
    if (!chart || chart->SeriesCount() == 0)
        return;
    if (Index != 0) {
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->GetSeries(i)->SetSubGallery(chart->GetSeries(i), Index);
    } else {
        // Sub-style 0 is the plain series: made anew, as the page shows it.
        const TClass cls = chart->GetSeries(0)->ClassType();
        // The count is kept because SeriesCount() drops to 0 once the series are freed.
        const int count = chart->SeriesCount();
        // Repainting is off while the chart is empty or half rebuilt; turning it back on and
        // calling Invalidate gives one repaint at the end.
        chart->AutoRepaint = false;
        chart->FreeAllSeries();
        for (int i = 0; i < count; ++i)
            CreateNewSeries(chart, chart, cls);
        // This guards the case where CreateNewSeries added nothing.
        if (chart->SeriesCount() > 0)
            chart->GetSeries(0)->GalleryChanged3D(FView3D);
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->GetSeries(i)->PrepareForGallery(true);
        chart->AutoRepaint = true;
        chart->Invalidate();
    }
    // The galleries read the chosen sub-style from here.
    chart->SetTag(Index);
}

void TChartGalleryPanel::SubPanelSelected(TObject*)
{
    if (!FSubPanel || !FSubPanel->SelectedChart())
        return;
    // The position of the chosen miniature in the sub panel's chart list becomes the sub-style
    // index, so its first miniature is sub-style 0.
    ApplySubStyle(FSubPanel->Charts()->IndexOf(FSubPanel->SelectedChart()));
    if (FSubForm)
        FSubForm->SetModalResult(mrOk);
}

void TChartGalleryPanel::ShowSubGallery()
{
    TGalleryChart* chart = FSelectedChart;
    if (!chart || chart->SeriesCount() == 0)
        return;
    // Any earlier sub form is freed first, and both fields are cleared so the handlers see no form
    // meanwhile.
    delete FSubForm;
    FSubForm = nullptr;
    FSubPanel = nullptr;
    chart->UnFocus();

    auto* form = new TForm(this);
    FSubForm = form;
    form->SetBorderStyle(bsNone);
    form->SetKeyPreview(true);
    form->OnKeyDown = TKeyEvent(this, &TChartGalleryPanel::SubFormKeyDown);
    // The form's top-left corner is the screen point of the miniature's bottom-left corner. Its
    // size starts as this panel's size, at least 1 by 1.
    const TPoint at = chart->ClientToScreen(TPoint(0, chart->Height()));
    form->SetBounds(at.X, at.Y, std::max(Width(), 1), std::max(Height(), 1));

    auto* bar = new TPanel(form);
    bar->SetParent(form);
    bar->SetCaption("");
    bar->SetAlign(alTop);
    bar->SetHeight(12);
    bar->OnClick = TNotifyEvent(this, &TChartGalleryPanel::SubBarClick);
    auto* arrow = new TPaintBox(form);
    arrow->SetParent(bar);
    arrow->SetBounds(4, 2, 8, 8);
    arrow->OnPaint = TNotifyEvent(this, &TChartGalleryPanel::SubArrowPaint);
    arrow->OnClick = TNotifyEvent(this, &TChartGalleryPanel::SubBarClick);

    auto* sub = new TChartGalleryPanel(form);
    FSubPanel = sub;
    sub->SetView3D(FView3D);
    sub->SetSmooth(FSmooth);
    sub->SetDisplaySub(false);
    sub->NoForwardKeys = true;
    sub->SetParent(form);
    sub->SetAlign(alClient);
    sub->OnSelectedChart = TNotifyEvent(this, &TChartGalleryPanel::SubPanelSelected);
    // Rows are the sub-chart count divided by the columns, rounded up and at least 1. For example,
    // 7 charts in 3 columns gives (7 + 2) / 3 = 3 rows, and 0 charts still gives 1 row.
    const int rows = std::max(
        1, (sub->CreateSubCharts(chart->GetSeries(0)->ClassType()) + sub->NumCols() - 1) / sub->NumCols());
    form->SetHeight(sub->ChartHeight() * rows + 8);
    sub->SetNumRows(rows);
    sub->ShowSelectedChart();

    // This keeps the form 2 pixels inside the work area. For example, with work.Right = 1920, a
    // width of 400 and left = 1700, the right edge 2100 exceeds 1918, so left becomes 1518.
    if (Screen) {
        const TRect work = Screen->WorkAreaRect();
        int left = form->Left();
        int top = form->Top();
        if (left + form->Width() > work.Right - 2)
            left = work.Right - 2 - form->Width();
        if (top + form->Height() > work.Bottom - 2)
            top = work.Bottom - 2 - form->Height();
        form->SetBounds(left, top, form->Width(), form->Height());
    }

    // Blocks until Escape gives mrCancel, or a bar click or a choice gives mrOk.
    const TModalResult result = form->ShowModal();
    if (result == mrOk)
        OnSubSelected(this);
    // The form owns the bar, the arrow and the sub panel, so deleting it frees them too. The
    // fields are cleared first so nothing keeps pointing at them.
    FSubPanel = nullptr;
    FSubForm = nullptr;
    delete form;
    // The miniature was unfocused before the pop-up opened; this shows the selection again.
    ShowSelectedChart();
}

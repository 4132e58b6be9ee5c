// The export dialog of a chart: series data and the chart file with its header.

#include "chart/export/RirExportForm.h"

#include "chart/engine/RirConst.h"

// Publishes nothing of its own; the event handlers come from the base form's published list.
KELVANOR_PUBLISHED(TRirExportForm)
{
    (void)p;
}

TRirExportForm::TRirExportForm(TComponent* Owner)
    : TRirExportFormBase(Owner)
{
    // Between the format list and the options pages.
    Splitter1 = new TSplitter(this);
    Splitter1->SetName("Splitter1");
    Splitter1->SetParent(TabPicture);
    // Placed at the group box's right edge, so left alignment keeps it just after the format list.
    Splitter1->SetLeft(RGFormat->Left() + RGFormat->Width());
    Splitter1->SetAlign(alLeft);
}

TCustomChart* TRirExportForm::ExportChart() const
{
    // The result is null when the panel is not a full chart; the data and native saves then
    // receive a null chart.
    return dynamic_cast<TCustomChart*>(ExportPanel);
}

TSeriesData* TRirExportForm::CreateData()
{
    TCustomChart* chart = ExportChart();
    TChartSeries* series = nullptr;
    const int item = CBSeries->ItemIndex();
    // The All entry is inserted without an object, so choosing it leaves series null. An
    // out-of-range index does the same.
    if (item >= 0 && item < CBSeries->Items()->Count())
        series = dynamic_cast<TChartSeries*>(CBSeries->Items()->Objects(item));
    std::unique_ptr<TSeriesData> data;
    // Item 0 is text, 1 XML and 2 HTML; every other index, including -1, gives Excel.
    switch (RGText->ItemIndex()) {
    case 0: {
        auto text = std::make_unique<TSeriesDataText>(chart, series);
        // Only the text format takes the delimiter and the quote string.
        text->TextDelimiter = GetSeparator();
        text->TextQuotes = EQuotes->Text();
        data = std::move(text);
        break;
    }
    case 1: data = std::make_unique<TSeriesDataXML>(chart, series); break;
    case 2: data = std::make_unique<TSeriesDataHTML>(chart, series); break;
    default: data = std::make_unique<TSeriesDataXLS>(chart, series); break;
    }
    data->IncludeLabels = CBLabels->Checked();
    data->IncludeIndex = CBIndex->Checked();
    data->IncludeHeader = CBHeader->Checked();
    data->IncludeColors = CBColors->Checked();
    // The caller owns the returned data.
    return data.release();
}

void TRirExportForm::DoSaveNativeToFile(const AnsiString& FileName, bool IncludeData)
{
    SaveChartToFile(ExportChart(), FileName, IncludeData, NativeAsText());
}

bool TRirExportForm::ExistData()
{
    // Data exists only for an axis panel that holds at least one series.
    auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel);
    return chart && chart->SeriesCount() > 0;
}

TMemoryStream* TRirExportForm::CreateNativeStream()
{
    auto stream = std::make_unique<TMemoryStream>();
    SaveChartToStream(ExportChart(), stream.get(), CBNativeData->Checked(), NativeAsText());
    return stream.release();
}

// This override does not call the base one, so the data tab and the native-data check box stay
// visible here.
void TRirExportForm::PrepareOnShow()
{
    TStrings* items = CBSeries->Items();
    items->Clear();
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(ExportPanel))
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* s = chart->GetSeries(i);
            // A series with an empty title is listed under its component name.
            items->AddObject(s->Title().IsEmpty() ? s->Name() : s->Title(), s);
        }
    // All is inserted at the top after the series are added, so it shifts every series down by one
    // and is selected by default.
    items->Insert(0, RirMsg_All);
    CBSeries->SetItemIndex(0);
}

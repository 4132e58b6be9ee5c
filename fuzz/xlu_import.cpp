// ".xlu" recordings analysed and imported by the import dialog into a bare view window: the header
// words, the column titles with their count, and the rows with their fix-ups.
//
// Input: the file's bytes.

#include "fuzz/support/FuzzTarget.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ModalHook.h"
#include "shell/KelvanorStart.h"
#include "shell/classFileReader.h"
#include "shell/classFileReader/Import.h"
#include "tests/shell/DataFileTestView.h"

#include <cstdlib>
#include <string>

namespace {

// Importing never opens a modal window.
class TNoModals : public TModalHandler {
public:
    // Answer never returns; any modal request fails the run.
    TModalAnswer Answer(const TModalRequest& request) override
    {
        FuzzFail(std::string("a modal window while importing: ") + request.Text.str());
    }
};

TfrmFileReader* StartProgram()
{
    static TfrmFileReader* const dialog = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        StartProgramUnits();
        InitializeSeries();
        static TNoModals noModals;
        SetModalHandler(&noModals);
        Application->CreateForm(frmFileReader);
        std::atexit([] {
            SetModalHandler(nullptr);
            EndProgramUnits();
        });
        return frmFileReader;
    }();
    return dialog;
}

std::string Recording(int count, const std::string& header, const std::vector<std::string>& rows)
{
    // Tab-separated text with CRLF line ends: the header line, the title line "Zeit" with count -
    // 1 titles C0, C1 and so on, and then the rows. For count 15 the titles are Zeit and C0 to
    // C13.
    std::string text = header + "\r\nZeit";
    for (int k = 0; k + 1 < count; ++k)
        text += "\tC" + std::to_string(k);
    text += "\r\n";
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TfrmFileReader* dialog = StartProgram();
    // A fresh view for each input, filled as an earlier file would leave it, so the checks below
    // test that the import resets it.
    TBareDataView view;
    // The window as an earlier file left it: every series filled, titled, shown and listed.
    for (int k = 0; k < DataFileSeriesCount; ++k) {
        view.series[k]->SetTitle("earlier");
        view.series[k]->AddXY(1, 1);
        view.series[k]->SetActive(true);
        view.series[k]->SetShowInLegend(true);
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TDataFileBytes file(bytes);
    const bool accepted = dialog->AnalyseXluFile(&file, "/lab/fuzz.xlu", view);
    if (accepted != ImportAccepted)
        FuzzFail("the analysis returned another result than it noted");
    // Every series was given a point above, so a rejected file must still clear the value series.
    if (!accepted) {
        for (int k = 0; k < ImportValueColumns; ++k)
            if (view.series[k]->Count() > 0)
                FuzzFail("a rejected file left points");
        return 0;
    }
    if (dialog->lstLeftAxis->Count() + dialog->lstRightAxis->Count() < 14)
        FuzzFail("an accepted file lists fewer than 14 value columns");
    dialog->ReadData(file, view);
    // Series 0 sets the row count, and each further listed column must have just as many points.
    const int rows = view.series[0]->Count();
    for (int k = 1; k < dialog->lstLeftAxis->Count() + dialog->lstRightAxis->Count(); ++k)
        if (view.series[k]->Count() != rows)
            FuzzFail("the value series of one import differ in length");
    if (static_cast<std::size_t>(rows) > size)
        FuzzFail("more rows than bytes");
    // Nothing of the earlier file is left: the legend lists the file's columns and no other.
    const int columns = ImportSeriesColumns();
    // Every series is checked. The first columns are in the legend with the file's titles, and the
    // rest are hidden and empty.
    for (int k = 0; k < DataFileSeriesCount; ++k) {
        TChartSeries* series = view.series[k];
        if (series->ShowInLegend() != (k < columns))
            FuzzFail("the legend lists another series than the file's columns");
        if (k < columns && series->Title() != ImportColumnTitles[k])
            FuzzFail("a column keeps the title of an earlier file");
        if (k >= columns && series->Count() > 0)
            FuzzFail("a series of an earlier file keeps its points");
    }
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    std::vector<TFuzzSeed> seeds;
    const std::string header = "Versuch7 C:\\Daten\\Lauf7.xlu 05/Mar/2004 14:32 Kommentar zwei";
    for (int count : {15, 16, 20, 23, 24}) {
        // The full row carries a value for every column, with 150 and 250 at columns 9 and 10. The
        // other rows are short, non-numeric with an empty field, or blank.
        std::string full = "1.5";
        for (int k = 0; k + 1 < count; ++k)
            full += "\t" + std::to_string(k == 9 ? 150 : k == 10 ? 250 : k);
        seeds.push_back({"count-" + std::to_string(count),
            Recording(count, header, {"0.5\t21.3\t22.0", full, "2.5\tx\t\t3", ""})});
    }
    seeds.push_back({"rejected", Recording(17, "2004-03-05 x", {"0.5\t1"})});
    // A header with several date, time and path forms and no data rows.
    seeds.push_back({"words", Recording(15, "Probe 7a 5.3.2004 14:32:10 D:\\a\\b.xlu 007/Jan/99 #x", {})});
    return seeds;
}

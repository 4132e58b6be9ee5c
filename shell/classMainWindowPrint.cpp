// File > Print (diagram, event report, memo) and File > Export graph of the main window: both act
// on the active channel window.

#include "shell/classMainWindow.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/export/RirExport.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirTools.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Printers.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// Texts of the language table.
constexpr int TextEventReport = 69;
constexpr int TextWarning = 265;
constexpr int TextPrintFailed = 289;
constexpr int TextPrintPending = 317;
constexpr int TextExportFailed = 322;
constexpr int TextSaveAs = 360;
constexpr int TextPrintedToFile = 431;
constexpr int TextPictureName = 435;
constexpr int TextPictureFilter = 436;

// Where every text line starts on the page, and how many lines a page holds before it turns.
constexpr int TextLeft = 200;
constexpr int TextTop = 200;
constexpr int LinesPerPage = 55;
constexpr int TextFontSize = 12;

// The picture dialog's filter entries.
constexpr int FilterBitmap = 1;
constexpr int FilterJpeg = 2;
constexpr int FilterGif = 3;

// The picture type to write: a known picture extension typed by the user names it, so that the file
// holds what its name says; any other name takes the type of the chosen filter.
int PictureFilterFor(const AnsiString& fileName, int filterIndex)
{
    const AnsiString ext = ExtractFileExt(fileName).LowerCase();
    if (ext == ".bmp")
        return FilterBitmap;
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif")
        return FilterJpeg;
    if (ext == ".gif")
        return FilterGif;
    return filterIndex;
}

TmdiSubWindow* ActiveWindow(const TfrmMainWindow& main)
{
    const int channel = main.ActiveChannel();
    return channel >= 1 && channel <= ChannelCount ? mdiSubWindow[channel] : nullptr;
}

void Warn(const TfrmMainWindow& main, int text)
{
    Application->MessageBox(Language->GetText(main.LanguageIndex, text),
        Language->GetText(main.LanguageIndex, TextWarning), MB_OK);
}

// The window's picture dialog; a window whose form declares none gets one made like it.
TSaveDialog* PictureSaveDialog(TmdiSubWindow* window, const TfrmMainWindow& main)
{
    if (auto* dialog = dynamic_cast<TSaveDialog*>(window->FindComponent("dlgPictureSaveDialog")))
        return dialog;
    auto* dialog = new TSaveDialog(window);
    dialog->SetName("dlgPictureSaveDialog");
    dialog->Title = Language->GetText(main.LanguageIndex, TextSaveAs);
    dialog->DefaultExt = "jpg";
    dialog->FilterIndex = FilterJpeg;
    dialog->Options << ofOverwritePrompt;
    return dialog;
}

// The program's printer. The chart, the printout that matters most here, goes on a landscape page:
// that is where the printer starts, and what its settings show until the user chooses otherwise.
TPrinter* ProgramPrinter(TfrmMainWindow& main)
{
    TPrinter* printer = Printer();
    if (!main.PrinterOriented && !printer->Printing()) {
        printer->SetOrientation(poLandscape);
        main.PrinterOriented = true;
    }
    return printer;
}

// A text printout: the information block, the title, then the lines of the memo, 55 to a page.
void PrintTextReport(TmdiSubWindow* window, const AnsiString& title, TMemo* body)
{
    TPrinter* printer = Printer();
    // Fifty-five lines from the top position fit on an upright page only.
    const TPrinterOrientation orientation = printer->Orientation();
    if (!printer->Printing())
        printer->SetOrientation(poPortrait);
    TCanvas* canvas = printer->Canvas();
    bool begun = false;
    bool fontChanged = false;
    int savedSize = 0;
    try {
        printer->BeginDoc();
        begun = true;
        canvas = printer->Canvas();
        savedSize = canvas->Font()->Size();
        canvas->Font()->SetSize(TextFontSize);
        fontChanged = true;

        int y = TextTop;
        int count = 0;
        auto line = [&](const AnsiString& text) {
            canvas->TextOut(TextLeft, y, text);
            y += canvas->TextHeight(text);
            ++count;
        };
        std::vector<AnsiString> header {"Information", " "};
        for (int i = 0; i < window->memInfo->Lines()->Count(); ++i)
            header.push_back(window->memInfo->Lines()->Get(i));
        header.insert(header.end(), {" ", title, " "});
        for (const AnsiString& text : header)
            line(text);
        // The header counts towards the first page; the page turns after the line drawn while 55
        // lines stood on it, and that line is counted as the first of the next page.
        TStrings* lines = body->Lines();
        for (int i = 0; i < lines->Count(); ++i) {
            const AnsiString text = lines->Get(i);
            canvas->TextOut(TextLeft, y, text);
            if (count != 0 && count % LinesPerPage == 0) {
                printer->NewPage();
                y = TextTop;
                count = 0;
            }
            y += canvas->TextHeight(text);
            ++count;
        }
        printer->EndDoc();
        canvas->Font()->SetSize(savedSize);
    } catch (...) {
        // A failed job is given up, not left open for the next print to stumble over.
        if (begun && printer->Printing())
            printer->Abort();
        if (fontChanged)
            printer->Canvas()->Font()->SetSize(savedSize);
        if (!printer->Printing())
            printer->SetOrientation(orientation);
        throw;
    }
    printer->SetOrientation(orientation);
}

// Paper and pictures show the legend from its first entry, as many entries as fit, and without the
// legend's scroll bar, which only serves the window; the window keeps its own scroll position.
class TLegendFromTop {
public:
    explicit TLegendFromTop(TmdiSubWindow* w)
        : FLegend(w->graDataGraph->Legend())
        , FScrollBar(w->ChartTool1)
        , FFirstValue(FLegend->FirstValue())
        , FScrollBarActive(FScrollBar && FScrollBar->Active())
    {
        if (FScrollBar)
            FScrollBar->SetActive(false);
        FLegend->SetFirstValue(0);
    }
    ~TLegendFromTop()
    {
        FLegend->SetFirstValue(FFirstValue);
        if (FScrollBar)
            FScrollBar->SetActive(FScrollBarActive);
    }
    TLegendFromTop(const TLegendFromTop&) = delete;
    TLegendFromTop& operator=(const TLegendFromTop&) = delete;

private:
    TChartLegend* FLegend;
    TLegendScrollBar* FScrollBar;
    int FFirstValue;
    bool FScrollBarActive;
};

// The name a printout goes by (the PDF's title): the chart's title, else the data file's name, else
// the program's.
AnsiString DocumentTitle(TmdiSubWindow* w)
{
    AnsiString title = w->graDataGraph->Title()->Words();
    if (title.IsEmpty())
        title = ExtractFileName(w->DataFileName);
    return title.IsEmpty() ? Application->Title() : title;
}

// The chart on one landscape page, laid out as it would be on a screen as large as the page: the window's
// size no longer decides how much of the paper the legend and the texts take, nor are they stretched more one
// way than the other. The printer's own orientation is put back afterwards, as a landscape print does.
void PrintChartOnPage(TChart* chart)
{
    TPrinter* printer = Printer();
    const TPrinterOrientation orientation = printer->Orientation();
    printer->SetOrientation(poLandscape);
    try {
        printer->BeginDoc();
        const TRect page = chart->ChartPrintRect();
        const int dpi = std::max(1, printer->Resolution());
        const int ppi = Screen->PixelsPerInch();
        const TRect screen(0, 0, MulDiv(page.Width(), ppi, dpi), MulDiv(page.Height(), ppi, dpi));
        chart->PrintPartialCanvas(printer->Canvas(), page, screen);
        printer->EndDoc();
    } catch (...) {
        if (!printer->Printing())
            printer->SetOrientation(orientation);
        throw;
    }
    printer->SetOrientation(orientation);
}

// What the paper version of the chart changes, kept to be put back afterwards.
struct TChartAppearance {
    TColor LabelColor = clBtnFace;
    TLegendStyle LegendStyle = lsAuto;
    TColor BackWallColor = clWhite;
    TColor LeftMinorTicks = clBlack;
    TColor BottomMinorTicks = clBlack;
    bool GradientVisible = false;
    bool BandActive = false;
    int LeftGridWidth = 1;
    int RightGridWidth = 1;
    int BottomGridWidth = 1;
};

std::array<TLabel*, 5> CoordinateLabels(TmdiSubWindow* w)
{
    return {w->lblXCoord, w->lblY1Coord, w->lblY2Coord, w->txtSeries, w->txtSelection};
}

TChartAppearance SaveAppearance(TmdiSubWindow* w)
{
    TChart* chart = w->graDataGraph;
    TChartAppearance a;
    a.LabelColor = w->lblXCoord->Color();
    a.LegendStyle = chart->Legend()->LegendStyle();
    a.BackWallColor = chart->BackWall()->Color();
    a.LeftMinorTicks = chart->LeftAxis()->MinorTicks()->Color();
    a.BottomMinorTicks = chart->BottomAxis()->MinorTicks()->Color();
    a.GradientVisible = chart->Gradient()->Visible();
    a.BandActive = w->ChartTool2->Active();
    // Each axis keeps its own grid width.
    a.LeftGridWidth = chart->LeftAxis()->Grid()->Width();
    a.RightGridWidth = chart->RightAxis()->Grid()->Width();
    a.BottomGridWidth = chart->BottomAxis()->Grid()->Width();
    return a;
}

void PrepareForPaper(TmdiSubWindow* w)
{
    TChart* chart = w->graDataGraph;
    for (TLabel* label : CoordinateLabels(w))
        label->SetColor(clBtnFace);
    chart->Legend()->SetLegendStyle(lsSeries);
    chart->Legend()->Repaint();
    chart->LeftAxis()->MinorTicks()->SetColor(clBlack);
    chart->BottomAxis()->MinorTicks()->SetColor(clBlack);
    chart->BackWall()->SetColor(clWhite);
    chart->Gradient()->SetVisible(false);
    w->ChartTool2->SetActive(false);
    chart->LeftAxis()->Grid()->SetWidth(0);
    chart->RightAxis()->Grid()->SetWidth(0);
    chart->BottomAxis()->Grid()->SetWidth(0);
    chart->PrintMargins = TRect(0, 0, 0, 0);
    // Proportional printing would put its own margins in place of these: the chart fills the page.
    chart->SetPrintProportional(false);
}

void RestoreAppearance(TmdiSubWindow* w, const TChartAppearance& a)
{
    TChart* chart = w->graDataGraph;
    for (TLabel* label : CoordinateLabels(w))
        label->SetColor(a.LabelColor);
    chart->Legend()->SetLegendStyle(a.LegendStyle);
    chart->Legend()->Repaint();
    chart->LeftAxis()->MinorTicks()->SetColor(a.LeftMinorTicks);
    chart->BottomAxis()->MinorTicks()->SetColor(a.BottomMinorTicks);
    chart->BackWall()->SetColor(a.BackWallColor);
    chart->Gradient()->SetVisible(a.GradientVisible);
    w->ChartTool2->SetActive(a.BandActive);
    chart->LeftAxis()->Grid()->SetWidth(a.LeftGridWidth);
    chart->RightAxis()->Grid()->SetWidth(a.RightGridWidth);
    chart->BottomAxis()->Grid()->SetWidth(a.BottomGridWidth);
}

// Without a printer the job goes to a PDF file the user names, proposed from the window's data
// file (or "Kelvanor.pdf" in the dialog's folder). False when the user cancelled.
bool ChoosePdfFile(const TfrmMainWindow& main, TmdiSubWindow* window)
{
    TPrinter* printer = Printer();
    printer->FileName = AnsiString();
    if (!printer->PrintsToFile())
        return true;
    TSaveDialog dialog(nullptr);
    dialog.Title = Language->GetText(main.LanguageIndex, TextSaveAs);
    dialog.Filter = "PDF (*.pdf)|*.pdf";
    dialog.DefaultExt = "pdf";
    dialog.Options << ofOverwritePrompt;
    dialog.FileName = window->DataFileName.IsEmpty() ? AnsiString("Kelvanor.pdf")
                                                     : ChangeFileExt(window->DataFileName, ".pdf");
    if (!dialog.Execute())
        return false;
    printer->FileName = dialog.FileName;
    return true;
}

// Runs one print command on the active channel window: one job per window at a time,
// PrintPending set while it runs and cleared on every path, a failure reported once. A job that
// went to a file says where.
void RunPrintJob(TfrmMainWindow& main, const std::function<void(TmdiSubWindow*)>& print)
{
    TmdiSubWindow* window = ActiveWindow(main);
    if (!window)
        return;
    if (window->PrintPending) {
        Warn(main, TextPrintPending);
        return;
    }
    if (!ChoosePdfFile(main, window))
        return;
    window->PrintPending = true;
    try {
        ProgramPrinter(main)->Title = DocumentTitle(window);
        print(window);
    } catch (...) {
        window->PrintPending = false;
        Printer()->FileName = AnsiString();
        Warn(main, TextPrintFailed);
        return;
    }
    window->PrintPending = false;
    TPrinter* printer = Printer();
    if (!printer->FileName.IsEmpty() && printer->WrittenFile() == printer->FileName)
        Application->MessageBox(
            Language->GetText(main.LanguageIndex, TextPrintedToFile) + "\n" + printer->WrittenFile(),
            Application->Title(), MB_OK | MB_ICONINFORMATION);
    printer->FileName = AnsiString();
}
} // namespace

void TfrmMainWindow::mnuPrintProtocolClick(TObject*)
{
    RunPrintJob(*this, [this](TmdiSubWindow* window) {
        PrintTextReport(window, Language->GetText(LanguageIndex, TextEventReport), window->memSerialData);
    });
}

void TfrmMainWindow::mnuPrintMemoClick(TObject*)
{
    RunPrintJob(*this, [](TmdiSubWindow* window) {
        // The word is the same in every language.
        PrintTextReport(window, "Memo", window->memMemo);
    });
}

void TfrmMainWindow::mnuPrintGraphClick(TObject*)
{
    RunPrintJob(*this, [](TmdiSubWindow* window) {
        const TChartAppearance saved = SaveAppearance(window);
        TPrinter* printer = Printer();
        // A job that another print runs is not ours to give up.
        const bool otherJob = printer->Printing();
        try {
            TLegendFromTop legend(window);
            PrepareForPaper(window);
            PrintChartOnPage(window->graDataGraph);
        } catch (...) {
            if (!otherJob && printer->Printing())
                printer->Abort();
            RestoreAppearance(window, saved);
            throw;
        }
        RestoreAppearance(window, saved);
    });
}

void TfrmMainWindow::mnuExportClick(TObject*)
{
    TmdiSubWindow* window = ActiveWindow(*this);
    if (!window)
        return;
    TSaveDialog* dialog = PictureSaveDialog(window, *this);
    // The file types read in the program's language, in the same order whatever it is.
    dialog->Filter = Language->GetText(LanguageIndex, TextPictureFilter);
    dialog->FileName = Language->GetText(LanguageIndex, TextPictureName);
    if (!dialog->Execute())
        return;
    const AnsiString fileName = dialog->FileName;
    try {
        TLegendFromTop legend(window);
        switch (PictureFilterFor(fileName, dialog->FilterIndex)) {
        case FilterBitmap: window->graDataGraph->SaveToBitmapFile(fileName); break;
        case FilterJpeg: {
            TJPEGExportFormat format;
            format.Panel = window->graDataGraph;
            format.SaveToFile(fileName);
            break;
        }
        case FilterGif: {
            // A chart of more than 256 colours gets an optimised palette from the format itself.
            TGIFExportFormat format;
            format.Panel = window->graDataGraph;
            format.SaveToFile(fileName);
            break;
        }
        default: break;
        }
    } catch (...) {
        Warn(*this, TextExportFailed);
    }
}

void TfrmMainWindow::actFilePrintSetupExecute(TObject*)
{
    ProgramPrinter(*this);
    TPrinterSetupDialog dialog(nullptr);
    dialog.Execute();
}

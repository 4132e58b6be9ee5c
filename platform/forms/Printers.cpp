/*
 * Wraps a QPrinter and QPainter pair behind TPrinter. The paper, orientation and resolution
 * settings live in TPrinterImpl and throw if changed while a job runs. BeginDoc builds the printer
 * and painter from these settings and gives the canvas a painter-backed device context; NewPage
 * and EndDoc flush it, and EndJob tears it down. Outside a job, Canvas returns a measuring context
 * with no surface. The printer list is the system printers followed by a final "PDF" entry, which
 * means file output.
 */
#include "platform/forms/Printers.h"

#include "platform/forms/QtForms.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {
AnsiString& OutputOverride()
{
    // It is allocated once and never freed, so it stays valid during static destruction.
    static AnsiString* name = new AnsiString();
    return *name;
}
TPrinter* gPrinter = nullptr;

constexpr int kDefaultDpi = 150;
} // namespace

struct TPrinterImpl {
    std::unique_ptr<QPrinter> Printer;
    std::unique_ptr<QPainter> Painter;
    // The page context while a job runs, a measuring context (no surface) otherwise.
    std::unique_ptr<TDeviceContext> PageDC;
    std::unique_ptr<TDeviceContext> MeasureDC;
    TCanvas Canvas;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId Paper = QPageSize::A4;
    int Dpi = kDefaultDpi;
};

KELVANOR_CLASS_IMPL(TPrinter)

TPrinter::TPrinter()
    : FImpl(std::make_unique<TPrinterImpl>())
{
}

TPrinter::~TPrinter()
{
    // A running job is aborted, and the canvas is detached before the context it points to is
    // destroyed.
    if (FPrinting)
        Abort();
    FImpl->Canvas.SetHandle(nullptr);
}

void TPrinter::SetOutputFileOverride(const AnsiString& fileName)
{
    OutputOverride() = fileName;
}

namespace {
bool& NoPrinters()
{
    static bool none = false;
    return none;
}
} // namespace

void TPrinter::SetNoPrinters(bool value)
{
    NoPrinters() = value;
}

TStrings* TPrinter::Printers()
{
    // With SetNoPrinters(true) it returns a separate empty list with no "PDF" entry. Otherwise the
    // list is built on first use and kept, so printers added later are not seen.
    if (NoPrinters()) {
        if (!FNoPrinters)
            FNoPrinters = std::make_unique<TStringList>();
        return FNoPrinters.get();
    }
    if (!FPrinters) {
        FPrinters = std::make_unique<TStringList>();
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            FPrinters->Add(FromQ(name));
        FPrinters->Add("PDF");
    }
    return FPrinters.get();
}

int TPrinter::PrinterIndex() const
{
    if (FPrinterIndex < 0) {
        TStrings* names = const_cast<TPrinter*>(this)->Printers();
        // For the list {"A","B","PDF"}, a default of "B" gives 1, while an unknown default gives
        // 0. The check against Count()-1 keeps the PDF entry from being chosen as the default,
        // unless it is the only entry.
        const int system = names->IndexOf(FromQ(QPrinterInfo::defaultPrinterName()));
        // Without a default the first printer; without any printer the PDF file printer.
        FPrinterIndex = system >= 0 && system < names->Count() - 1 ? system : 0;
    }
    return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(int value)
{
    // -1 is accepted and makes the next PrinterIndex call choose the default again.
    if (value < -1 || value >= Printers()->Count())
        throw EInvalidOperation("Printer index out of range");
    FPrinterIndex = value;
}

bool TPrinter::PrintsToFile() const
{
    // While an override file is set, BeginDoc writes a PDF, but this still reports false.
    if (!OutputOverride().IsEmpty())
        return false;
    TStrings* names = const_cast<TPrinter*>(this)->Printers();
    return names->Count() > 0 && PrinterIndex() >= names->Count() - 1;
}

TPrinterOrientation TPrinter::Orientation() const
{
    return FImpl->Orientation == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation value)
{
    if (FPrinting)
        throw EInvalidOperation("Printing in progress");
    FImpl->Orientation = value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

TPrinterPaper TPrinter::Paper() const
{
    return FImpl->Paper == QPageSize::Letter ? ppLetter : ppA4;
}

void TPrinter::SetPaper(TPrinterPaper value)
{
    if (FPrinting)
        throw EInvalidOperation("Printing in progress");
    FImpl->Paper = value == ppLetter ? QPageSize::Letter : QPageSize::A4;
}

int TPrinter::Resolution() const
{
    return FImpl->Dpi;
}

void TPrinter::SetResolution(int dpi)
{
    if (FPrinting)
        throw EInvalidOperation("Printing in progress");
    if (dpi < 1)
        throw EInvalidOperation("Printer resolution must be positive");
    FImpl->Dpi = dpi;
}

namespace {
QSize PageSize(const TPrinterImpl& impl)
{
    // From the paper's exact size: the page size's own pixel sizes go through whole points.
    const QSizeF mm = QPageSize(impl.Paper).size(QPageSize::Millimeter);
    // For example, A4 (210 by 297 mm) at 150 dpi gives 1240 by 1754 dots; landscape swaps this to
    // 1754 by 1240.
    const QSize px(qRound(mm.width() / 25.4 * impl.Dpi), qRound(mm.height() / 25.4 * impl.Dpi));
    return impl.Orientation == QPageLayout::Landscape ? QSize(px.height(), px.width()) : px;
}
} // namespace

int TPrinter::PageWidth() const
{
    return PageSize(*FImpl).width();
}

int TPrinter::PageHeight() const
{
    return PageSize(*FImpl).height();
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EInvalidOperation("Printing in progress");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The page's coordinates start at the paper's corner, as the page size says.
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(FImpl->Paper));
    printer->setPageOrientation(FImpl->Orientation);
    printer->setDocName(ToQ(Title));
    // A Copies value below 1 prints one copy.
    printer->setCopyCount(std::max(1, Copies));
    AnsiString file = OutputOverride();
    TStrings* names = Printers();
    const int index = PrinterIndex();
    // The output file comes from the override first, then FileName, then "<home>/<Title or
    // print>.pdf".
    bool pdf = !file.IsEmpty() || index >= names->Count() - 1;
    if (pdf) {
        if (file.IsEmpty())
            file = FileName;
        if (file.IsEmpty()) {
            AnsiString home;
            FileNameFromQt(QDir::homePath(), home);
            file = home + "/" + (Title.IsEmpty() ? AnsiString("print") : Title) + ".pdf";
        }
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(FileNameToQt(file));
    } else {
        printer->setPrinterName(ToQ(names->Get(index)));
        // FWrittenFile stays empty for a real printer.
        file = AnsiString();
    }
    auto painter = std::make_unique<QPainter>();
    // On failure, the unique pointers free the printer and painter, and the TPrinter state is left
    // unchanged.
    if (!painter->begin(printer.get()))
        throw EInvalidOperation("Printer selected is not valid");
    // Device pixels of the page are dots at our resolution, whatever the printer's own is.
    const double scale = static_cast<double>(printer->resolution()) / FImpl->Dpi;
    // For example, a 1200 dpi printer at Dpi 150 gives a scale of 8, so one page dot covers 8
    // device pixels.
    painter->scale(scale, scale);
    FImpl->Printer = std::move(printer);
    FImpl->Painter = std::move(painter);
    FImpl->PageDC.reset(CreatePainterDC(FImpl->Painter.get(), PageWidth(), PageHeight(), FImpl->Dpi));
    FImpl->Canvas.SetHandle(FImpl->PageDC.get());
    FWrittenFile = file;
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

TCanvas* TPrinter::Canvas()
{
    if (!FPrinting) {
        if (!FImpl->MeasureDC)
            FImpl->MeasureDC.reset(CreatePainterDC(nullptr, PageWidth(), PageHeight(), FImpl->Dpi));
        FImpl->Canvas.SetHandle(FImpl->MeasureDC.get());
    }
    return &FImpl->Canvas;
}

namespace {
void EndJob(TPrinterImpl* impl)
{
    // The canvas and context are released before the painter ends, and the painter before the
    // printer it draws on.
    impl->Canvas.SetHandle(nullptr);
    impl->PageDC.reset();
    impl->Painter->end();
    impl->Painter.reset();
    impl->Printer.reset();
}
} // namespace

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EInvalidOperation("Printer is not currently printing");
    // Flushing first puts the pending drawing on the current page, not the next one.
    FImpl->PageDC->Flush();
    FImpl->Printer->newPage();
    // The painter starts the page afresh: the context gives it pen, brush, font and clip again.
    FImpl->PageDC->Target().InvalidateAll();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EInvalidOperation("Printer is not currently printing");
    FImpl->PageDC->Flush();
    EndJob(FImpl.get());
    FPrinting = false;
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    // FAborted stays true until the next BeginDoc clears it.
    FAborted = true;
    FImpl->Printer->abort();
    EndJob(FImpl.get());
    FPrinting = false;
}

TPrinter* Printer()
{
    // The shared instance is created on first call and lives until FinalizePrinter.
    if (!gPrinter)
        gPrinter = new TPrinter();
    return gPrinter;
}

void FinalizePrinter()
{
    delete gPrinter;
    gPrinter = nullptr;
}

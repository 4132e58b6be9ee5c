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
    static AnsiString* name = new AnsiString();
    return *name;
}
TPrinter* gPrinter = nullptr;

// Pages are drawn into a bitmap at this resolution and handed to the printer page by page.
constexpr int kPageDpi = 150;
} // namespace

struct TPrinterImpl {
    std::unique_ptr<QPrinter> Printer;
    std::unique_ptr<QPainter> Painter;
    std::unique_ptr<TBitmap> Page;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
};

KELVANOR_CLASS_IMPL(TPrinter)

TPrinter::TPrinter()
    : FImpl(std::make_unique<TPrinterImpl>())
{
}

TPrinter::~TPrinter()
{
    if (FPrinting)
        Abort();
}

void TPrinter::SetOutputFileOverride(const AnsiString& fileName)
{
    OutputOverride() = fileName;
}

TStrings* TPrinter::Printers()
{
    if (!FPrinters) {
        FPrinters = std::make_unique<TStringList>();
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            FPrinters->Add(FromQ(name));
        FPrinters->Add("PDF");
    }
    return FPrinters.get();
}

void TPrinter::SetPrinterIndex(int value)
{
    if (value < -1 || value >= Printers()->Count())
        throw EInvalidOperation("Printer index out of range");
    FPrinterIndex = value < 0 ? 0 : value;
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

namespace {
QSize PageSize(QPageLayout::Orientation o)
{
    QPageSize a4(QPageSize::A4);
    QSize px = a4.sizePixels(kPageDpi);
    return o == QPageLayout::Landscape ? QSize(px.height(), px.width()) : px;
}
} // namespace

int TPrinter::PageWidth() const
{
    return PageSize(FImpl->Orientation).width();
}

int TPrinter::PageHeight() const
{
    return PageSize(FImpl->Orientation).height();
}

int TPrinter::Resolution() const
{
    return kPageDpi;
}

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EInvalidOperation("Printing in progress");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(FImpl->Orientation);
    printer->setDocName(ToQ(Title));
    printer->setCopyCount(std::max(1, Copies));
    AnsiString file = OutputOverride();
    TStrings* names = Printers();
    bool pdf = !file.IsEmpty() || FPrinterIndex >= names->Count() - 1;
    if (pdf) {
        if (file.IsEmpty())
            file = FromQ(QDir::homePath()) + "/" + (Title.IsEmpty() ? AnsiString("print") : Title) + ".pdf";
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(ToQ(file));
    } else {
        printer->setPrinterName(ToQ(names->Get(FPrinterIndex)));
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get()))
        throw EInvalidOperation("Printer selected is not valid");
    FImpl->Printer = std::move(printer);
    FImpl->Painter = std::move(painter);
    FImpl->Page = std::make_unique<TBitmap>();
    FImpl->Page->SetSize(PageWidth(), PageHeight());
    FImpl->Page->Canvas()->Brush()->SetColor(clWhite);
    FImpl->Page->Canvas()->FillRect(Rect(0, 0, PageWidth(), PageHeight()));
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

TCanvas* TPrinter::Canvas()
{
    if (!FImpl->Page) {
        FImpl->Page = std::make_unique<TBitmap>();
        FImpl->Page->SetSize(PageWidth(), PageHeight());
    }
    return FImpl->Page->Canvas();
}

namespace {
void FlushPage(TPrinterImpl* impl)
{
    TBitmap* page = impl->Page.get();
    QImage img(page->Width(), page->Height(), QImage::Format_RGB32);
    for (int y = 0; y < page->Height(); ++y) {
        const std::uint8_t* src = page->ScanLine(y);
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < page->Width(); ++x)
            dst[x] = qRgb(src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
    }
    QRect target = impl->Painter->viewport();
    impl->Painter->drawImage(target, img);
}

void ClearPage(TBitmap* page)
{
    page->Canvas()->Brush()->SetColor(clWhite);
    page->Canvas()->Brush()->SetStyle(bsSolid);
    page->Canvas()->FillRect(Rect(0, 0, page->Width(), page->Height()));
}
} // namespace

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EInvalidOperation("Printer is not currently printing");
    FlushPage(FImpl.get());
    FImpl->Printer->newPage();
    ClearPage(FImpl->Page.get());
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EInvalidOperation("Printer is not currently printing");
    if (!FAborted)
        FlushPage(FImpl.get());
    FImpl->Painter->end();
    FImpl->Painter.reset();
    FImpl->Printer.reset();
    FImpl->Page.reset();
    FPrinting = false;
}

void TPrinter::Abort()
{
    if (!FPrinting)
        return;
    FAborted = true;
    FImpl->Printer->abort();
    FImpl->Painter->end();
    FImpl->Painter.reset();
    FImpl->Printer.reset();
    FImpl->Page.reset();
    FPrinting = false;
}

TPrinter* Printer()
{
    if (!gPrinter)
        gPrinter = new TPrinter();
    return gPrinter;
}

void FinalizePrinter()
{
    delete gPrinter;
    gPrinter = nullptr;
}

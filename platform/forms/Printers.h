#pragma once

// The printer: one print job at a time, drawn through Canvas page by page. The canvas draws
// straight onto the printer's page (vector output, searchable text); its device pixels are those of
// the paper at Resolution dots per inch.

#include "platform/forms/Controls.h"

struct TPrinterImpl;

enum TPrinterOrientation { poPortrait, poLandscape };
enum TPrinterPaper { ppA4, ppLetter };

class TPrinter : public TObject {
    KELVANOR_CLASS(TPrinter, TObject)
public:
    TPrinter();
    ~TPrinter() override;

    void BeginDoc();
    void EndDoc();
    void NewPage();
    void Abort();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }

    // Draws on the current page (device pixels at the printer's resolution; the device context
    // supports logical mapping modes). Outside a job it only measures.
    TCanvas* Canvas();
    int PageWidth() const;
    int PageHeight() const;
    // Dots per inch of the page, the same both ways (150 unless set).
    int Resolution() const;
    // The setters below raise EInvalidOperation while a job runs.
    void SetResolution(int dpi);
    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation value);
    TPrinterPaper Paper() const;
    void SetPaper(TPrinterPaper value);
    AnsiString Title;
    int Copies = 1;

    // The installed printers; the last entry is always the PDF file printer. The chosen one starts
    // as the system's default printer, or the PDF file printer when the system has none.
    TStrings* Printers();
    int PrinterIndex() const;
    void SetPrinterIndex(int value);
    // The next job goes to the PDF file printer, into FileName (not while the tests' override names
    // the file). A program asks the user for the name then.
    bool PrintsToFile() const;
    // Where the PDF file printer writes ("": the job's title plus ".pdf" in the home folder).
    AnsiString FileName;
    // The file the last job of the PDF file printer was written to ("" after a printer's job).
    const AnsiString& WrittenFile() const { return FWrittenFile; }

    // Tests and batch runs: every job goes to this PDF file instead of a printer ("" = off).
    static void SetOutputFileOverride(const AnsiString& fileName);
    // Tests: the machine has no printer at all, not even the PDF file printer.
    static void SetNoPrinters(bool value);

    TPrinterImpl* Impl() const { return FImpl.get(); }

private:
    std::unique_ptr<TPrinterImpl> FImpl;
    std::unique_ptr<TStringList> FPrinters;
    std::unique_ptr<TStringList> FNoPrinters;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
    mutable int FPrinterIndex = -1; // -1: the default, chosen on first use
    AnsiString FWrittenFile;
};

// The one printer of the program (made on first use, freed by FinalizeForms).
TPrinter* Printer();

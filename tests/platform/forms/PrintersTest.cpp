/*
 * Tests for the printer object returned by Printer(), which writes a job into a PDF file. The
 * output-file override sends the job from BeginDoc through EndDoc to a given path, with one page
 * for BeginDoc and one more for each NewPage. Orientation cannot change while a job runs, and
 * EndDoc or NewPage without a job throws EInvalidOperation. When no system printer exists, the PDF
 * file printer at index 0 writes to FileName. Each test puts back the override, FileName and
 * orientation it changed before the next test calls Printer() again.
 */
#include "platform/forms/Printers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

TEST(Printer, JobGoesToThePdfFileWithOnePagePerNewPage)
{
    // The process id in the name keeps concurrent test runs from sharing a file.
    std::string file = "/tmp/kelvanor-print-" + std::to_string(getpid()) + ".pdf";
    TPrinter::SetOutputFileOverride(file.c_str());
    TPrinter* p = Printer();
    p->Title = "Chart";
    p->SetOrientation(poLandscape);
    EXPECT_GT(p->PageWidth(), p->PageHeight());
    p->BeginDoc();
    EXPECT_TRUE(p->Printing());
    // Changing the orientation during a job throws.
    EXPECT_THROW(p->SetOrientation(poPortrait), EInvalidOperation);
    p->Canvas()->Rectangle(10, 10, 200, 100);
    p->NewPage();
    p->Canvas()->TextOut(20, 20, "Event report");
    EXPECT_EQ(p->PageNumber(), 2);
    p->EndDoc();
    EXPECT_FALSE(p->Printing());
    // Clearing the override and restoring portrait leaves the printer as later tests expect it.
    TPrinter::SetOutputFileOverride("");
    p->SetOrientation(poPortrait);

    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string pdf = ss.str();
    ASSERT_GE(pdf.size(), 4u);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    size_t pages = 0;
    // Each "/Type /Page" match is counted unless it begins the 12-character "/Type /Pages" of the
    // page tree, so only page objects count: 2 for BeginDoc plus one NewPage.
    for (size_t pos = pdf.find("/Type /Page"); pos != std::string::npos;
         pos = pdf.find("/Type /Page", pos + 1))
        if (pdf.compare(pos, 12, "/Type /Pages") != 0)
            ++pages;
    EXPECT_EQ(pages, 2u);
    std::remove(file.c_str());
}

TEST(Printer, EndWithoutBeginIsAnError)
{
    // No job is running here, so both calls throw.
    EXPECT_THROW(Printer()->EndDoc(), EInvalidOperation);
    EXPECT_THROW(Printer()->NewPage(), EInvalidOperation);
}

TEST(Printer, WithoutASystemPrinterTheJobGoesToTheFileTheProgramNames)
{
    // Without a printer the PDF file printer is chosen and writes where it is told.
    TPrinter* p = Printer();
    // The printer list always holds the file printer, so a count above one means a real printer,
    // and the checks below only hold without one.
    if (p->Printers()->Count() > 1)
        GTEST_SKIP() << "this machine has a printer";
    EXPECT_EQ(p->PrinterIndex(), 0);
    EXPECT_TRUE(p->PrintsToFile());
    const std::string file = "/tmp/kelvanor-named-" + std::to_string(getpid()) + ".pdf";
    p->FileName = file.c_str();
    p->BeginDoc();
    p->Canvas()->TextOut(20, 20, "Event report");
    p->EndDoc();
    p->FileName = "";
    // WrittenFile still gives the path used after FileName has been cleared.
    EXPECT_EQ(p->WrittenFile(), file.c_str());
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in.good());
    in.close();
    std::remove(file.c_str());

    // While the tests' override names the file, nobody is asked for one.
    TPrinter::SetOutputFileOverride("/tmp/override.pdf");
    // While the override is set, PrintsToFile is false even with the file printer chosen.
    EXPECT_FALSE(p->PrintsToFile());
    TPrinter::SetOutputFileOverride("");
}

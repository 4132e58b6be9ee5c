// The export dialog on a real chart: its pages, the size and delimiter choices, saves through the
// save dialogs, copies and the mail hand-off (through a stand-in mail program).

#include "ExportTestSupport.h"

#include "chart/export/RirExportForm.h"
#include "chart/export/RirStore.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/QtForms.h"
#include "platform/system/MailHandOff.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

using namespace export_test;

namespace {

// SetUp initialises the store and the export form after the base fixture, and TearDown finalises
// them in the reverse order. The temporary files are deleted last of all.
class ExportDialog : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        InitializeRirStore();
        InitializeRirExportForm();
        chart->SetName("Chart1");
        series->SetName("Series1");
        series->SetTitle("Oven");
    }
    void TearDown() override
    {
        // Clears any mail program set by FakeMailer or a test, so it does not carry into later
        // tests.
        SetMailProgram("");
        FinalizeRirExportForm();
        FinalizeRirStore();
        ExportTest::TearDown();
        for (const std::string& f : files)
            std::remove(f.c_str());
    }
    // Shows the dialog of the given class for the chart; Check runs while it is shown.
    template <class Form = TRirExportForm, class CheckFn> void Run(CheckFn&& Check)
    {
        ModalScript script;
        // The script answers the next modal of the form's class by running Check on it. It then
        // returns mrCancel, which closes the dialog and lets ShowModal return. The script must
        // exist before ShowModal is called.
        script.Expect(Form::StaticClass()->ClassName(), [&](const TModalRequest& r) {
            Check(dynamic_cast<Form*>(r.Form));
            return static_cast<int>(mrCancel);
        });
        std::unique_ptr<Form> form(CreateForm<Form>(nullptr));
        // Set before showing, so the dialog reads this chart's size and series.
        form->ExportPanel = chart;
        form->ShowModal();
    }
    std::string Temp(const std::string& stem, const std::string& ext)
    {
        // Recorded so that TearDown removes the file, whether or not the test created it.
        files.push_back(TempName(stem, ext));
        return files.back();
    }
    // A mail program that writes its arguments to a file and ends with the status given.
    std::string FakeMailer(int Status)
    {
        const std::string script = Temp("mailer", ".sh");
        const std::string log = Temp("mailer", ".log");
        // The script writes each argument on its own line into log, so a test can read back the
        // flags and the attached path in order.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << log << "\nexit " << Status << "\n";
        chmod(script.c_str(), 0700);
        SetMailProgram(script.c_str());
        return log;
    }
    std::vector<std::string> files;
};

TEST_F(ExportDialog, KeepsTheAspectRatioWithoutLooping)
{
    // 600 by 300 gives an aspect ratio of 2.
    chart->SetBounds(0, 0, 600, 300);
    Run([&](TRirExportForm* d) {
        EXPECT_EQ(d->Caption(), "Export Dialog");
        EXPECT_EQ(d->UDWidth->Position(), 600);
        EXPECT_EQ(d->UDHeight->Position(), 300);
        EXPECT_DOUBLE_EQ(d->AspectRatio(), 2.0);
        // Width 400 gives height 400 / 2 = 200, and height 75 gives width 150. Once the aspect box
        // is cleared, width 500 leaves the height at 75. Each edit must update the other field
        // once without setting off its own handler again.
        d->EWidth->SetText("400");
        EXPECT_EQ(d->UDHeight->Position(), 200);
        d->EHeight->SetText("75");
        EXPECT_EQ(d->UDWidth->Position(), 150);
        d->CBAspect->SetChecked(false);
        d->EWidth->SetText("500");
        EXPECT_EQ(d->UDHeight->Position(), 75);
    });
}

TEST_F(ExportDialog, CloseStaysAtTheRightEdgeWhenTheDialogIsEnlarged)
{
    Run([&](TRirExportForm* d) {
        // The gap is measured from the right edge of the button panel, so after each resize Close
        // must keep the same distance from it while Copy keeps its left position.
        const int gap = d->PanelButtons->ClientWidth() - d->BClose->Left();
        const int copy = d->BCopy->Left();
        for (const int width : {700, 416, 900}) {
            d->SetWidth(width);
            // Lets the widget layout apply the new width before positions are read.
            QApplication::processEvents();
            EXPECT_EQ(d->PanelButtons->ClientWidth() - d->BClose->Left(), gap) << width;
            EXPECT_EQ(d->BCopy->Left(), copy);
        }
    });
}

TEST_F(ExportDialog, ButtonsFollowThePageAndTheFormat)
{
    // An existing program makes mail available, so Send is enabled or not by the page and the
    // format alone.
    SetMailProgram("/bin/true");
    Run([&](TRirExportForm* d) {
        struct Case {
            const char* Name;
            TTabSheet* Page;
            int Text; // data format, -1: untouched
            int NativeFormat;
            bool Copy, Save;
        };
        // Copy is off for native binary and for the fourth data format; Save and Send are on in
        // every case while the chart has a series.
        const Case cases[] = {
            {"picture", d->TabPicture, -1, 0, true, true},
            {"native binary", d->TabNative, -1, 0, false, true},
            {"native text", d->TabNative, -1, 1, true, true},
            {"data text", d->TabData, 0, 0, true, true},
            {"data excel", d->TabData, 3, 0, false, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name);
            d->PageControl1->SetActivePage(c.Page);
            d->CBNativeFormat->SetItemIndex(c.NativeFormat);
            if (c.Text >= 0)
                d->RGText->SetItemIndex(c.Text);
            d->EnableButtons();
            EXPECT_EQ(d->BCopy->Enabled(), c.Copy);
            EXPECT_EQ(d->BSave->Enabled(), c.Save);
            EXPECT_EQ(d->BSend->Enabled(), c.Save);
        }
    });
    // A chart without series has no data to copy, save or send.
    delete series;
    Run([&](TRirExportForm* d) {
        d->PageControl1->SetActivePage(d->TabData);
        d->EnableButtons();
        EXPECT_FALSE(d->BCopy->Enabled());
        EXPECT_FALSE(d->BSave->Enabled());
        EXPECT_FALSE(d->BSend->Enabled());
    });
}

TEST_F(ExportDialog, DelimitersAndDataFilterEntries)
{
    Run([&](TRirExportForm* d) {
        EXPECT_EQ(d->CBDelim->ItemIndex(), 1); // "Tab"
        EXPECT_EQ(d->CBSeries->Items()->Get(0), "(all)");
        EXPECT_EQ(d->CBSeries->Items()->Get(1), "Oven");
        struct Case {
            int Delimiter;
            const char* Custom;
            int Text;
            char Separator;
            int FilterIndex;
        };
        // Indices 0 to 3 map to fixed separators. Index 4, or no selection (-1), takes the ECustom
        // text, falling back to a space when it is empty. The filter index is the delimiter index
        // plus one for the first text format, with every custom case at 5. Text formats 1 to 3
        // give 6 to 8 whatever the delimiter.
        const Case cases[] = {
            {0, "", 0, ' ', 1},
            {1, "", 0, '\t', 2},
            {2, "", 0, ',', 3},
            {3, "", 0, ';', 4}, // "Colon" is a semicolon
            {4, "|", 0, '|', 5},
            {4, "", 0, ' ', 5},
            {-1, "#", 0, '#', 5},
            {1, "", 1, '\t', 6},
            {1, "", 2, '\t', 7},
            {1, "", 3, '\t', 8},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Delimiter << " " << c.Text);
            d->CBDelim->SetItemIndex(c.Delimiter);
            d->ECustom->SetText(c.Custom);
            d->RGText->SetItemIndex(c.Text);
            EXPECT_EQ(d->GetSeparator(), c.Separator);
            EXPECT_EQ(d->GetDataFilterIndex(), c.FilterIndex);
        }
    });
}

TEST_F(ExportDialog, SavesThroughTheDialogsInTheChosenForm)
{
    const std::string jpeg = Temp("dialog", ".jpg");
    const std::string other = Temp("dialog", ".xyz");
    const std::string data = Temp("dialog", ".txt");
    const std::string native = Temp("dialog", ".rir");
    Run([&](TRirExportForm* d) {
        ASSERT_GT(d->LBFormat->Items()->Count(), 1);
        EXPECT_EQ(d->LBFormat->ItemIndex(), 0);
        ASSERT_EQ(d->SelectedFormat()->FileExtension(), "bmp");
        ModalScript saves;
        // The two answers are used in order: the first save gets the .jpg name and the second gets
        // the .xyz name.
        saves.ExpectFile("TSaveDialog", jpeg.c_str());
        saves.ExpectFile("TSaveDialog", other.c_str());
        d->BSaveClick(d->BSave);
        d->BSaveClick(d->BSave);
        // The name's extension picks the format, else the selected one writes.
        EXPECT_EQ(ReadFile(jpeg).substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(ReadFile(other).substr(0, 2), "BM");

        d->PageControl1->SetActivePage(d->TabData);
        // Index 3 is the semicolon. Without header or labels but with the index, the first line is
        // the point index, a semicolon and its value, ending in CR LF.
        d->CBDelim->SetItemIndex(3);
        d->CBHeader->SetChecked(false);
        d->CBLabels->SetChecked(false);
        d->CBIndex->SetChecked(true);
        saves.ExpectFile("TSaveDialog", data.c_str());
        d->BSaveClick(d->BSave);
        EXPECT_EQ(ReadFile(data).substr(0, 5), "0;2\r\n");

        d->PageControl1->SetActivePage(d->TabNative);
        // The dialog is given an .abc name, yet the file is read back under .rir, so the native
        // save replaces the extension with .rir.
        saves.ExpectFile("TSaveDialog", (native.substr(0, native.size() - 4) + ".abc").c_str());
        d->BSaveClick(d->BSave);
        TMemoryStream written;
        written.LoadFromFile(native.c_str());
        EXPECT_TRUE(IsValidRirStream(&written));
    });
}

TEST_F(ExportDialog, GifWithTheDefaultOptionsGivesAPictureOfAnyChart)
{
    // A gradient behind smoothed text: far more colours than one GIF table holds.
    chart->Gradient()->SetVisible(true);
    chart->Gradient()->SetStartColor(clRed);
    chart->Gradient()->SetEndColor(clBlue);
    std::unique_ptr<TBitmap> reference = Reference();
    const std::vector<TColor> shown = Pixels(*reference);
    ASSERT_GT(std::set<TColor>(shown.begin(), shown.end()).size(), 256u);

    const std::string saved = Temp("dialog", ".gif");
    Run([&](TRirExportForm* d) {
        int gif = -1;
        // Finds the GIF format by the extension of the format object behind each entry.
        for (int i = 0; i < d->LBFormat->Items()->Count(); ++i)
            if (static_cast<TRirExportFormat*>(d->LBFormat->Items()->Objects(i))->FileExtension() == "gif")
                gif = i;
        ASSERT_GE(gif, 0);
        d->LBFormat->SetItemIndex(gif);
        // Setting the index alone does not select the format; the click handler makes it the
        // SelectedFormat.
        d->LBFormatClick(d->LBFormat);
        auto* options = dynamic_cast<TRirGIFOptions*>(d->SelectedFormat()->Options(false));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->RGCompression->ItemIndex(), 0);
        EXPECT_EQ(options->CBDither->ItemIndex(), 0);
        EXPECT_EQ(options->CBReduction->ItemIndex(), 0);
        ModalScript saves;
        saves.ExpectFile("TSaveDialog", saved.c_str());
        d->BSaveClick(d->BSave);
        // The user's choice on the form stays as it was.
        EXPECT_EQ(options->CBReduction->ItemIndex(), 0);
    });
    const DecodedGif decoded = DecodeGif(ReadFile(saved));
    ASSERT_TRUE(decoded.Ok) << decoded.Error;
    EXPECT_EQ(decoded.Width, reference->Width());
    EXPECT_EQ(decoded.Height, reference->Height());
    EXPECT_LE(decoded.ColorCount, 256);
    // Every pixel stays near its colour on screen.
    int far = 0;
    // The distance is the sum of the absolute differences of the three channels, and a pixel is
    // far when it exceeds 48. Fewer than 1% may be far, e.g. at most 99 of 10000 pixels.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TColor a = shown[i], b = decoded.Pixels[i];
        const int d = std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b))
            + std::abs(GetBValue(a) - GetBValue(b));
        far += d > 48;
    }
    EXPECT_LT(far, static_cast<int>(shown.size() / 100));
}

TEST_F(ExportDialog, ShowingAgainBuildsThePictureFilterAnew)
{
    // The same form is shown twice, so state left by the first showing is visible in the second.
    std::unique_ptr<TRirExportForm> form(CreateForm<TRirExportForm>(nullptr));
    form->ExportPanel = chart;
    AnsiString first;
    for (int i = 0; i < 2; ++i) {
        ModalScript script;
        script.Expect("TRirExportForm", [&](const TModalRequest&) {
            // The first showing records the filter, and the second must give an identical one, so
            // the entries are not added twice. Both times the first format's filter entry is
            // selected.
            if (i == 0)
                first = form->SaveDialogPicture->Filter;
            else
                EXPECT_EQ(form->SaveDialogPicture->Filter, first);
            EXPECT_EQ(form->SelectedFormat()->FileFilterIndex(), 1);
            return static_cast<int>(mrCancel);
        });
        form->ShowModal();
    }
}

TEST_F(ExportDialog, TheBaseFormHasNoDataAndWritesABareStream)
{
    const std::string native = Temp("base", ".rir");
    // Runs the base class, which hides the data page and the native-data option.
    Run<TRirExportFormBase>([&](TRirExportFormBase* d) {
        EXPECT_FALSE(d->TabData->TabVisible());
        EXPECT_FALSE(d->CBNativeData->Visible());
        d->SaveNative(native.c_str());
    });
    TMemoryStream bare;
    SaveRirToStream(chart, &bare);
    // The base form's native save must be byte for byte what SaveRirToStream writes for the chart.
    EXPECT_EQ(ReadFile(native), StreamBytes(bare));
}

TEST_F(ExportDialog, NativeTextCopiesToTheClipboardAndShowsItsSize)
{
    Run([&](TRirExportForm* d) {
        d->PageControl1->SetActivePage(d->TabNative);
        // Item 1 is the text form of the native format, whose clipboard copy starts with "object".
        d->CBNativeFormat->SetItemIndex(1);
        d->BCopyClick(d->BCopy);
        EXPECT_EQ(Clipboard()->AsText().SubString(1, 6), "object");
        d->CBFileSize->SetChecked(true);
        d->CBFileSizeClick(d->CBFileSize);
        std::unique_ptr<TMemoryStream> s(d->CreateNativeStream());
        // With the box checked, the label shows the size of the stream CreateNativeStream builds;
        // unchecking it resets the label to "?".
        EXPECT_EQ(d->LabelSize->Caption(), Format("%d bytes", static_cast<int>(s->Size())));
        d->CBFileSize->SetChecked(false);
        d->CBFileSizeClick(d->CBFileSize);
        EXPECT_EQ(d->LabelSize->Caption(), "?");
    });
}

TEST_F(ExportDialog, SendHandsAPrivateFileToTheMailProgram)
{
    const std::string log = FakeMailer(0);
    std::string sent;
    Run([&](TRirExportForm* d) {
        EXPECT_TRUE(d->BSend->Enabled());
        d->PageControl1->SetActivePage(d->TabData);
        d->RGText->SetItemIndex(1);
        d->BSendClick(d->BSend);
        std::ifstream in(log);
        std::string subjectFlag, subject, attachFlag;
        std::getline(in, subjectFlag);
        std::getline(in, subject);
        std::getline(in, attachFlag);
        std::getline(in, sent);
        EXPECT_EQ(subjectFlag, "--subject");
        EXPECT_EQ(subject, "ZedUdoru");
        EXPECT_EQ(attachFlag, "--attach");
        // 13 is the length of "/ZedUdoru.xml", so what is left is the folder made for the
        // attachment.
        EXPECT_EQ(sent.substr(sent.size() - 13), "/ZedUdoru.xml");
        // Only the user may open the folder; the mail program reads the file later.
        struct stat info { };
        ASSERT_EQ(stat(sent.substr(0, sent.size() - 13).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(FileExists(sent));
    });
    // The attachment outlives the send and is removed by FinalizeRirExportForm. Initialising again
    // keeps TearDown's own finalise call balanced.
    FinalizeRirExportForm();
    EXPECT_FALSE(FileExists(sent));
    InitializeRirExportForm();
}

TEST_F(ExportDialog, FailedMailsLeaveNothingBehind)
{
    const std::string log = FakeMailer(3);
    Run([&](TRirExportForm* d) {
        try {
            d->BSendClick(d->BSend);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Can not email ZedUdoru. Mapi Error: 3");
        }
    });
    std::ifstream in(log);
    std::string line, attached;
    // The attachment path is the last argument, so it is the last line of the log. It has the
    // picture page's default .bmp extension.
    while (std::getline(in, line))
        attached = line;
    EXPECT_EQ(attached.substr(attached.size() - 13), "/ZedUdoru.bmp");
    // Even after a failed send the attachment is gone.
    EXPECT_FALSE(FileExists(attached));
    // No program: status 1, and Send stays off.
    SetMailProgram("/nonexistent/mailer");
    // A program that cannot be run counts as unavailable, and sending through it reports status 1.
    EXPECT_FALSE(MailProgramAvailable());
    try {
        RirEmailFile("/tmp/x", "ZedUdoru");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Can not email ZedUdoru. Mapi Error: 1");
    }
    // No temporary folder at all.
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    // TMDIR is pointed at a missing folder and restored below, or unset if it was unset before.
    setenv("TMPDIR", "/nonexistent/tmp", 1);
    // A working mail program again, so the only failure left is the missing temporary folder.
    FakeMailer(0);
    Run([&](TRirExportForm* d) {
        try {
            d->BSendClick(d->BSend);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Can not find Temp folder");
        }
    });
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace

TEST_F(ExportDialog, EveryPageAndFormatIsShownWhole)
{
    // At the size it opens with and larger: each tab row fits; with KELVANOR_SCREENSHOTS set to a
    // folder the pages are written there to be looked at.
    for (const int grow : {0, 300}) {
        Run([&](TRirExportForm* d) {
            // The dialog is tried at its opening size and again grown by 300 wide and 150 high.
            d->SetBounds(d->Left(), d->Top(), d->Width() + grow, d->Height() + grow / 2);
            d->Show();
            auto look = [&](const std::string& name) {
                // Several passes let the layout and painting settle before anything is measured or
                // grabbed.
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                QWidget* w = d->Impl()->Widget;
                for (QTabBar* bar : w->findChildren<QTabBar*>())
                    if (bar->isVisibleTo(w) && bar->count() > 0) {
                        // If the last tab's right edge is inside the bar, the tabs fit in one row
                        // without scrolling.
                        EXPECT_LT(bar->tabRect(bar->count() - 1).right(), bar->width()) << name;
                    }
                const QImage image = w->grab().toImage();
                EXPECT_EQ(image.width(), d->Width());
                if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
                    image.save(QString::fromStdString(
                        std::string(folder) + "/ExportDialog_" + name + "_" + std::to_string(grow) + ".png"));
            };
            for (TTabSheet* page : {d->TabPicture, d->TabNative, d->TabData}) {
                d->PageControl1->SetActivePage(page);
                if (page != d->TabPicture) {
                    look(page->Name().c_str());
                    continue;
                }
                // The first format is chosen already: choosing it again keeps its options on the page.
                for (int f = 0; f < d->LBFormat->Items()->Count(); ++f) {
                    d->LBFormat->SetItemIndex(f);
                    d->LBFormatClick(d->LBFormat);
                    if (TForm* options = d->SelectedFormat()->Options(false)) {
                        // A format's options form must sit inside the page, not open as a window
                        // of its own.
                        EXPECT_FALSE(options->Impl()->Widget->isWindow()) << f;
                    }
                    look("Picture" + std::to_string(f));
                }
            }
            // Hidden again before the handler returns mrCancel and the modal run ends.
            d->Hide();
        });
    }
}

/*
 * Tests the export-format layer. Start-up fills a registry with the bitmap, metafile, GIF and JPEG
 * formats, and a picture class is looked up by file extension, both directly and through the HTML
 * picture hook. The help path is read from the registry. The base behaviour every format shares is
 * checked: dialog texts, filter-index numbering, panel checks and size defaults. Each format's
 * options form is made on first request and checked for its captions, lists and defaults, and for
 * the choices it restores when shown. TFakeFormat is put into the registry by some tests and taken
 * out again, because its static fields and the registry outlive a single test.
 */
#include "ExportTestSupport.h"

#include "chart/engine/RirButtons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/system/Registry.h"

#include <QComboBox>

#include <cstdlib>

namespace {
using namespace export_test;

// A format the tests register themselves: its extension and picture class are set per test.
class TFakeFormat : public TRirExportFormat {
    KELVANOR_CLASS(TFakeFormat, TRirExportFormat)
public:
    // Static, so every instance and every test sees the same value; a test that changes Extension
    // or Graphic sets it back before it ends, as the picture-class test does with Graphic.
    static inline AnsiString Extension = "jpg";
    static inline TGraphicClass Graphic = nullptr;
    void DoCopyToClipboard() override { }
    AnsiString Description() override { return "as &Fake"; }
    AnsiString FileExtension() override { return Extension; }
    AnsiString FileFilter() override { return "Fake|*.fake"; }
    TGraphicClass GraphicClass() override { return Graphic; }
    void SaveToStream(TStream* Stream) override { Stream->WriteBuffer("fake", 4); }
};
KELVANOR_CLASS_IMPL(TFakeFormat)

TRirExportFormatClass Fake()
{
    // The registry stores this class-info pointer, so tests compare registry entries against it
    // directly and pass it to register and unregister.
    return RirExportFormatClassOf<TFakeFormat>();
}

std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    // The registry pointer is checked on every pass, so after shut-down, when it is null, the list
    // comes back empty instead of dereferencing null.
    for (int i = 0; RirExportFormats && i < RirExportFormats->Count(); ++i)
        names.push_back(RirExportFormats->Get(i)->Info->Name());
    return names;
}

std::string ClassOf(TGraphic* graphic)
{
    // Takes ownership so each lookup result is freed once its class name is read; a null result
    // gives the text "null", which the tables use for extensions no format answers.
    std::unique_ptr<TGraphic> owned(graphic);
    return owned ? std::string(owned->ClassName().c_str()) : std::string("null");
}

using FormatFactory = std::function<TRirExportFormat*()>;
struct FormatCase {
    const char* Name;
    FormatFactory Make;
};
// Kept in the same order as the registry and as the naming test's table, which indexes both arrays
// with one counter.
const FormatCase AllFormats[] = {
    {"bmp", [] { return new TBMPExportFormat(); }},
    {"emf", [] { return new TEMFExportFormat(); }},
    {"gif", [] { return new TGIFExportFormat(); }},
    {"jpg", [] { return new TJPEGExportFormat(); }},
};

// --- Registry ----------------------------------------------------------------------------------

TEST_F(ExportTest, StartUpRegistersBitmapMetafileGifJpegInThatOrder)
{
    // Registry names are the class names, in registration order.
    EXPECT_EQ(RegisteredNames(),
        (std::vector<std::string> {
            "TBMPExportFormat", "TEMFExportFormat", "TGIFExportFormat", "TJPEGExportFormat"}));
    // A save dialog's filter list built from the registry: the metafile takes two entries.
    int index = 0;
    // Each format takes the next free index through IncFileFilterIndex, which advances the shared
    // counter by its number of filter entries. Bitmap gets 1, the metafile 2 and keeps 3 for its
    // old form, GIF 4 and JPEG 5, so the counter ends at 5.
    std::vector<int> first;
    for (int i = 0; i < RirExportFormats->Count(); ++i) {
        std::unique_ptr<TRirExportFormat> format(RirExportFormats->Get(i)->Create());
        format->IncFileFilterIndex(index);
        first.push_back(format->FileFilterIndex());
    }
    EXPECT_EQ(first, (std::vector<int> {1, 2, 4, 5}));
    EXPECT_EQ(index, 5);
    // Starting twice registers nothing twice.
    InitializeRirExport();
    EXPECT_EQ(RirExportFormats->Count(), 4);
}

TEST_F(ExportTest, RegisteringAndUnregisteringAClass)
{
    // Registering the same class twice keeps both entries, appended after the four built-ins at
    // positions 4 and 5.
    RegisterRirExportFormat(Fake());
    RegisterRirExportFormat(Fake());
    ASSERT_EQ(RirExportFormats->Count(), 6);
    EXPECT_EQ(RirExportFormats->Get(4), Fake());
    EXPECT_EQ(RirExportFormats->Get(5), Fake());
    // Each unregister call removes one entry; the third finds none and leaves the list as it is,
    // so only the built-ins remain, with JPEG last.
    UnRegisterRirExportFormat(Fake());
    EXPECT_EQ(RirExportFormats->Count(), 5);
    UnRegisterRirExportFormat(Fake());
    UnRegisterRirExportFormat(Fake()); // not listed any more: nothing changes
    EXPECT_EQ(RegisteredNames().size(), 4u);
    EXPECT_EQ(RegisteredNames().back(), "TJPEGExportFormat");
}

TEST_F(ExportTest, ShutDownFreesTheRegistryAndEmptiesTheHtmlPictureHook)
{
    // Start-up points the HTML hook at WithFileExtension; shut-down deletes the registry and
    // clears the hook, and lookups then return null.
    EXPECT_EQ(GraphicFileExtension, &WithFileExtension);
    FinalizeRirExport();
    EXPECT_EQ(RirExportFormats, nullptr);
    EXPECT_EQ(GraphicFileExtension, nullptr);
    EXPECT_EQ(WithFileExtension(".bmp"), nullptr);
    // The first registration makes the registry again.
    RegisterRirExportFormat(Fake());
    ASSERT_NE(RirExportFormats, nullptr);
    EXPECT_EQ(RirExportFormats->Count(), 1);
    UnRegisterRirExportFormat(Fake());
    // Start-up adds nothing while a registry exists, even an empty one, so the empty registry is
    // deleted by hand before start-up brings back the four built-ins.
    delete RirExportFormats;
    RirExportFormats = nullptr;
    InitializeRirExport();
    EXPECT_EQ(RegisteredNames().size(), 4u);
}

TEST_F(ExportTest, PictureClassByFileExtension)
{
    // Matching ignores letter case but needs the leading dot: "jpg" without it and the empty
    // string find no format.
    const struct {
        const char* Extension;
        const char* Class;
    } cases[] = {
        {".jpg", "TJPEGImage"},
        {".JPG", "TJPEGImage"},
        {".Bmp", "TBitmap"},
        {".gif", "TGIFImage"},
        {".emf", "TMetafile"},
        {".wmf", "null"}, // the metafile format answers "emf" until its options say otherwise
        {"jpg", "null"},
        {".png", "null"},
        {"", "null"},
    };
    // Both paths must give the same class, since after start-up the hook is WithFileExtension
    // itself.
    for (const auto& c : cases) {
        EXPECT_EQ(ClassOf(WithFileExtension(c.Extension)), c.Class) << c.Extension;
        EXPECT_EQ(ClassOf(GraphicFileExtension(c.Extension)), c.Class)
            << "through the HTML hook " << c.Extension;
    }
    // A new picture every time, empty.
    std::unique_ptr<TGraphic> a(WithFileExtension(".bmp")), b(WithFileExtension(".bmp"));
    // Two lookups give two distinct pictures, so each caller owns and frees its own, and a new
    // picture holds no image.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->Empty());
}

TEST_F(ExportTest, AMatchingFormatWithoutPictureClassLetsLaterFormatsAnswer)
{
    // Ahead of everything: a "jpg" format that reads nothing back, then one that reads bitmaps.
    TFakeFormat::Extension = "jpg";
    // Put at the front so the search meets it before the JPEG format; without a picture class it
    // does not end the search, and the JPEG format still answers.
    TFakeFormat::Graphic = nullptr;
    RirExportFormats->Insert(0, const_cast<TRirExportFormatClassInfo*>(Fake()));
    EXPECT_EQ(ClassOf(WithFileExtension(".jpg")), "TJPEGImage");
    // With a picture class set, the fake is the first match and wins, whatever the case of the
    // extension.
    TFakeFormat::Graphic = TBitmap::StaticClass();
    EXPECT_EQ(ClassOf(WithFileExtension(".JPG")), "TBitmap");
    UnRegisterRirExportFormat(Fake());
    // Reset because the static field outlives this test.
    TFakeFormat::Graphic = nullptr;
}

TEST_F(ExportTest, HelpPathComesFromTheHelpFolderValue)
{
    // The per-user configuration folder is pointed at a fresh temporary one, so the registry
    // starts empty and the writes stay out of real settings; the old value is restored at the end.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    const std::string dir = TempName("config", "");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // No folder value yet, so the path is empty.
    EXPECT_EQ(GetRegistryHelpPath("chart.hlp"), "");
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\Help", true));
        registry.WriteString("chart.hlp", "/usr/share/help");
        registry.WriteString("other.hlp", "/opt/help");
    }
    EXPECT_EQ(GetRegistryHelpPath("chart.hlp"), "/usr/share/help/chart.hlp");
    // A file name with no value gets an empty folder, so only the slash and the file name remain.
    EXPECT_EQ(GetRegistryHelpPath("missing.hlp"), "/missing.hlp");
    std::system(("rm -rf '" + dir + "'").c_str());
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// --- The base ----------------------------------------------------------------------------------

TEST_F(ExportTest, EveryFormatNamesItselfForDialogsAndReaders)
{
    const struct {
        const char* Name;
        const char* Description;
        const char* Extension;
        const char* Filter;
        const char* Graphic;
    } cases[] = {
        {"bmp", "as &Bitmap", "bmp", "Bitmaps (*.bmp)|*.bmp", "TBitmap"},
        {"emf", "as &Metafile", "emf", "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf",
            "TMetafile"},
        {"gif", "as &GIF", "gif", "GIF files (*.gif)|*.gif", "TGIFImage"},
        {"jpg", "as &JPEG", "jpg", "JPEG files (*.jpg)|*.jpg", "TJPEGImage"},
    };
    // AllFormats and cases share one order, so index i names the same format in both.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::unique_ptr<TRirExportFormat> format(AllFormats[i].Make());
        EXPECT_EQ(format->Description(), cases[i].Description);
        EXPECT_EQ(format->FileExtension(), cases[i].Extension);
        EXPECT_EQ(format->FileFilter(), cases[i].Filter);
        EXPECT_STREQ(format->GraphicClass()->Name(), cases[i].Graphic);
        // A new format: no panel, no size, no filter entry, no options form yet.
        EXPECT_EQ(format->Panel, nullptr);
        EXPECT_EQ(format->Width, 0);
        EXPECT_EQ(format->Height, 0);
        EXPECT_EQ(format->FileFilterIndex(), 0);
        // Options(false) only returns a form that already exists. Options(true) creates the form
        // hidden on its first call, and every later call of either kind returns that same form.
        EXPECT_EQ(format->Options(false), nullptr);
        TForm* options = format->Options(true);
        ASSERT_NE(options, nullptr) << cases[i].Name;
        EXPECT_FALSE(options->Visible());
        EXPECT_EQ(format->Options(false), options);
        EXPECT_EQ(format->Options(true), options);
    }
}

TEST_F(ExportTest, SavingOrCopyingWithoutPanelFailsAndWritesNothing)
{
    for (const FormatCase& c : AllFormats) {
        std::unique_ptr<TRirExportFormat> format(c.Make());
        const std::string file = TempName(std::string("nopanel-") + c.Name, ".pic");
        try {
            // The panel is checked before the file is opened, as the FileExists check below
            // requires.
            format->SaveToFile(file.c_str());
            ADD_FAILURE() << c.Name << " saved without a panel";
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message, "Panel property is not set in Export format");
        }
        EXPECT_FALSE(FileExists(file)) << c.Name;
        EXPECT_THROW(format->CopyToClipboard(), ChartException) << c.Name;
    }
}

TEST_F(ExportTest, ZeroSizesTakeThePanelSizeOnceAndOtherSizesStay)
{
    const struct {
        int Width, Height;
        int ExpectWidth, ExpectHeight;
    } cases[] = {
        {0, 0, 400, 250},
        {300, 0, 300, 250},
        {0, 120, 400, 120},
        {160, 90, 160, 90},
    };
    // The panel is 400 by 250 here. A zero width or height takes the panel's value and a set one
    // stays, so 300 by 0 gives 300 by 250. Offsets 18 and 22 hold the width and height in the
    // bitmap's information header.
    for (const auto& c : cases) {
        TBMPExportFormat format;
        format.Panel = chart;
        format.Width = c.Width;
        format.Height = c.Height;
        TMemoryStream bytes;
        format.Options(true);
        format.CheckSize();
        format.SaveToStream(&bytes);
        const std::string b = StreamBytes(bytes);
        EXPECT_EQ(I32(b, 18), c.ExpectWidth);
        EXPECT_EQ(I32(b, 22), c.ExpectHeight);
    }
    // A format keeps the size it computed at its first save when the panel is resized later.
    TJPEGExportFormat format;
    format.Panel = chart;
    const std::string file = TempName("resized", ".jpg");
    format.SaveToFile(file.c_str());
    // The second save still gives 400 by 250, because the size taken at the first save is kept.
    chart->SetBounds(0, 0, 200, 100);
    format.SaveToFile(file.c_str());
    const DecodedJpeg jpeg = DecodeJpeg(ReadFile(file));
    std::remove(file.c_str());
    ASSERT_TRUE(jpeg.Ok);
    EXPECT_EQ(jpeg.Width, 400);
    EXPECT_EQ(jpeg.Height, 250);
}

TEST_F(ExportTest, AFileThatCannotBeCreatedFailsAndTheFormatStaysUsable)
{
    TJPEGExportFormat format;
    format.Panel = chart;
    // No folder of that name exists, so the file cannot be created and the save throws; the same
    // format object then saves to a writable path.
    EXPECT_THROW(format.SaveToFile("/nonexistent-folder/picture.jpg"), Exception);
    const std::string file = TempName("usable", ".jpg");
    format.SaveToFile(file.c_str());
    EXPECT_TRUE(DecodeJpeg(ReadFile(file)).Ok);
    std::remove(file.c_str());
}

// --- Options forms -----------------------------------------------------------------------------

TEST_F(ExportTest, BitmapOptionsOfferTheColourDepthsUnlessMonochrome)
{
    TBMPExportFormat format;
    // Options(true) returns the base form type; it is cast to the bitmap form to reach its
    // controls.
    auto* options = static_cast<TBMPOptions*>(format.Options(true));
    EXPECT_EQ(options->CBMono->Caption(), "&Monochrome");
    EXPECT_FALSE(options->CBMono->Checked());
    EXPECT_EQ(options->Label1->Caption(), "&Colors:");
    EXPECT_EQ(options->Label1->FocusControl, options->CBColors);
    ASSERT_EQ(options->CBColors->Items()->Count(), 8);
    EXPECT_EQ(options->CBColors->Items()->Get(0), "Default");
    EXPECT_EQ(options->CBColors->Items()->Get(7), "16M (32 bit)");
    EXPECT_EQ(options->CBColors->ItemIndex(), 0);
    EXPECT_TRUE(options->CBColors->Enabled());

    // The click handler is called explicitly after each SetChecked: ticking disables the colour
    // list and unticking enables it again.
    options->CBMono->SetChecked(true);
    options->CBMonoClick(options->CBMono);
    EXPECT_FALSE(options->CBColors->Enabled());
    options->CBMono->SetChecked(false);
    options->CBMonoClick(options->CBMono);
    EXPECT_TRUE(options->CBColors->Enabled());

    // Showing the form puts the colour choice back to "Default".
    options->CBColors->SetItemIndex(6);
    options->Show();
    EXPECT_EQ(options->CBColors->ItemIndex(), 0);
    options->Hide();
}

TEST_F(ExportTest, JpegOptionsDefaultToQuality95InColourForQuality)
{
    TJPEGExportFormat format;
    auto* options = static_cast<TRirJPEGOptions*>(format.Options(true));
    EXPECT_EQ(options->CBGray->Caption(), "&Gray scale");
    EXPECT_FALSE(options->CBGray->Checked());
    EXPECT_EQ(options->RGPerf->Caption(), "&Performance:");
    EXPECT_EQ(options->RGPerf->Columns(), 2);
    ASSERT_EQ(options->RGPerf->Items()->Count(), 2);
    EXPECT_EQ(options->RGPerf->Items()->Get(0), "Q&uality");
    EXPECT_EQ(options->RGPerf->Items()->Get(1), "&Speed");
    EXPECT_EQ(options->RGPerf->ItemIndex(), 0);
    EXPECT_EQ(options->Label1->Caption(), "% &Quality:");
    EXPECT_EQ(options->UpDown1->Min(), 1);
    EXPECT_EQ(options->UpDown1->Max(), 100);
    EXPECT_EQ(options->UpDown1->Associate(), options->EQuality);
    EXPECT_EQ(options->EQuality->Text(), "95");
    EXPECT_EQ(format.GetQuality(), 95);
    EXPECT_EQ(options->Align(), alClient);
    // SetQuality also moves the up-down control, so the form and GetQuality agree.
    format.SetQuality(40);
    EXPECT_EQ(format.GetQuality(), 40);
    EXPECT_EQ(options->UpDown1->Position(), 40);
}

TEST_F(ExportTest, MetafileFormatSwitchesToTheOldFormByItsSecondFilterEntry)
{
    TEMFExportFormat format;
    // Without an options form the format is enhanced.
    EXPECT_TRUE(format.GetEnhanced());
    EXPECT_EQ(format.Options(false), nullptr);
    // With the counter at 6, the metafile takes 7 for its enhanced entry and 8 for the old one,
    // leaving the counter at 8; only those two indices are wanted.
    int index = 6;
    format.IncFileFilterIndex(index);
    EXPECT_EQ(index, 8);
    EXPECT_EQ(format.FileFilterIndex(), 7);
    EXPECT_FALSE(format.WantsFilterIndex(6));
    EXPECT_FALSE(format.WantsFilterIndex(9));
    EXPECT_TRUE(format.WantsFilterIndex(7));
    EXPECT_EQ(format.FileExtension(), "emf");
    // Asking for the second entry switches the format to the old form. The extension becomes wmf,
    // its filter index becomes 8, and the options form is created to hold that choice with
    // Enhanced unticked.
    EXPECT_TRUE(format.WantsFilterIndex(8));
    EXPECT_FALSE(format.GetEnhanced());
    EXPECT_EQ(format.FileExtension(), "wmf");
    EXPECT_EQ(format.FileFilterIndex(), 8);
    auto* options = static_cast<TEMFOptions*>(format.Options(false));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->CBEnhanced->Caption(), "&Enhanced");
    EXPECT_FALSE(options->CBEnhanced->Checked());
    // Making the format enhanced again moves its filter index back to the first entry.
    format.SetEnhanced(true);
    EXPECT_EQ(format.FileFilterIndex(), 7);
}

TEST_F(ExportTest, OptionsFormsKeepTheChoicesTheirFormsSet)
{
    // Created and never shown: what each list holds and shows is what the form streamed.
    std::unique_ptr<TRirGIFOptions> gif(CreateForm<TRirGIFOptions>(nullptr));
    std::unique_ptr<TRirJPEGOptions> jpeg(CreateForm<TRirJPEGOptions>(nullptr));
    std::unique_ptr<TBMPOptions> bitmap(CreateForm<TBMPOptions>(nullptr));
    // Reads the row count of the native Qt combo box behind the wrapper, to check that the
    // streamed items reached the widget itself; gives -1 when that widget is not a combo box.
    auto shownRows = [](TComboBox* combo) {
        auto* native = qobject_cast<QComboBox*>(combo->Impl()->Widget.data());
        return native ? native->count() : -1;
    };
    struct Case {
        const char* Name;
        TComboBox* Combo;
        int Rows;
    };
    const Case combos[] = {
        {"GIF dither", gif->CBDither, 7},
        {"GIF reduction", gif->CBReduction, 9},
        {"bitmap colours", bitmap->CBColors, 8},
    };
    // Each list starts on its first entry with visible text, although the form was never shown.
    for (const Case& c : combos) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(shownRows(c.Combo), c.Rows);
        EXPECT_EQ(c.Combo->ItemIndex(), 0);
        EXPECT_FALSE(c.Combo->Text().IsEmpty());
    }
    for (TRadioGroup* group : {gif->RGCompression, jpeg->RGPerf}) {
        SCOPED_TRACE(group->Name().c_str());
        EXPECT_EQ(group->ItemIndex(), 0);
    }
}

TEST_F(ExportTest, GifOptionsReturnToLzwNearestAndNoReductionWheneverShown)
{
    TGIFExportFormat format;
    auto* options = static_cast<TRirGIFOptions*>(format.Options(true));
    const std::vector<std::string> dithers {
        "Nearest", "Floyd Steinberg", "Stucki", "Sierra", "JaJuNI", "Steve Arche", "Burkes"};
    const std::vector<std::string> reductions {"None", "Windows 20", "Windows 256", "Windows Gray",
        "Monochrome", "Gray Scale", "Netscape", "Quantize", "Quantize 256"};
    // Copies a string list into std::string values so whole lists can be compared at once.
    auto items = [](TStrings* s) {
        std::vector<std::string> out;
        for (int i = 0; i < s->Count(); ++i)
            out.push_back(s->Get(i).c_str());
        return out;
    };
    EXPECT_EQ(options->RGCompression->Caption(), "&Compression:");
    EXPECT_EQ(items(options->RGCompression->Items()), (std::vector<std::string> {"LZW", "RLE"}));
    EXPECT_EQ(items(options->CBDither->Items()), dithers);
    EXPECT_EQ(items(options->CBReduction->Items()), reductions);
    EXPECT_EQ(options->Label1->FocusControl, options->CBDither);
    EXPECT_EQ(options->Label2->FocusControl, options->CBReduction);
    EXPECT_EQ(options->Align(), alClient);
    // Each round sets choices other than the defaults and shows the form; the next round must find
    // compression, dither and reduction back on their first entries, so the reset happens on every
    // show.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(options->RGCompression->ItemIndex(), 0);
        EXPECT_EQ(options->CBDither->ItemIndex(), 0);
        EXPECT_EQ(options->CBReduction->ItemIndex(), 0);
        options->RGCompression->SetItemIndex(1);
        options->CBDither->SetItemIndex(3);
        options->CBReduction->SetItemIndex(6);
        options->Show();
        options->Hide();
    }
}

} // namespace

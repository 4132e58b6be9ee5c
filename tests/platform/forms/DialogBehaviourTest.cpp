#include "platform/forms/DialogLanguage.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Printers.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/ModalScript.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
const char* const kPictureFilter
    = "Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg;*.jpeg|GIF Image (*.gif)|*.gif|All files (*.*)|*.*";
}

TEST(SaveDialog, TypedNameWithoutExtensionTakesTheChosenFiltersExtension)
{
    struct Case {
        const char* typed;
        int filterIndex;
        const char* defaultExt;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/chart", 3, "jpg", "/tmp/chart.gif"},
        {"/tmp/chart", 2, "bmp", "/tmp/chart.jpg"},
        {"/tmp/chart", 1, "gif", "/tmp/chart.bmp"},
        // A filter that names no extension leaves it to the default one.
        {"/tmp/chart", 4, "jpg", "/tmp/chart.jpg"},
        // Without a default extension nothing is added: the program adds its own.
        {"/tmp/chart", 3, "", "/tmp/chart"},
        {"/tmp/chart", 4, "", "/tmp/chart"},
        // A typed extension stays, whatever the filter.
        {"/tmp/chart.png", 3, "jpg", "/tmp/chart.png"},
        {"/tmp/chart.GIF", 1, "jpg", "/tmp/chart.GIF"},
        {"/tmp/chart.jpg", 3, "jpg", "/tmp/chart.jpg"},
        // Dots in folder names and a leading dot are no extension; a final dot takes it.
        {"/tmp/run.v2/chart", 3, "jpg", "/tmp/run.v2/chart.gif"},
        {"/tmp/.chart", 3, "jpg", "/tmp/.chart.gif"},
        {"/tmp/chart.", 3, "jpg", "/tmp/chart.gif"},
        // An index past the filters falls back to the default extension.
        {"/tmp/chart", 9, "jpg", "/tmp/chart.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveDialogFileName(c.typed, kPictureFilter, c.filterIndex, c.defaultExt), c.expected)
            << c.typed << " with filter " << c.filterIndex;
}

TEST(SaveDialog, ExecuteGivesBackTheNameWithTheFiltersExtension)
{
    ModalScript script;
    script.ExpectFile("TSaveDialog", "/tmp/chart").ExpectFile("TSaveDialog", "/tmp/chart.jpeg");
    TSaveDialog dlg(nullptr);
    dlg.Filter = kPictureFilter;
    dlg.FilterIndex = 3;
    dlg.DefaultExt = "jpg";
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName, "/tmp/chart.gif");
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.FileName, "/tmp/chart.jpeg");

    // An open dialog names an existing file: what was chosen stays as it is.
    script.ExpectFile("TOpenDialog", "/tmp/chart");
    TOpenDialog open(nullptr);
    open.Filter = kPictureFilter;
    open.FilterIndex = 3;
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/chart");
}

TEST(WindowCaption, IsTheCaptionAloneWithoutTheApplicationsName)
{
    // The window system appends the application's display name to every title when one is set.
    const AnsiString before = Application->Title();
    for (const char* title : {"Kelvanor", "Kelvanor 1.4"}) {
        Application->SetTitle(title);
        EXPECT_EQ(Application->Title(), title);
        EXPECT_NE(QGuiApplication::applicationDisplayName().toStdString(), title);
    }
    Application->SetTitle(before);
}

namespace {
// Presses a key on a control's native widget, as the keyboard would.
void PressKey(TControl* control, int qtKey)
{
    QWidget* w = control->Impl()->Widget;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}
} // namespace

TEST(MessageDialog, ShowsTheIconOfItsKindBesideTheText)
{
    struct Case {
        TMsgDlgType type;
        bool icon;
    };
    for (const Case& c : {Case {mtWarning, true}, Case {mtError, true}, Case {mtInformation, true},
             Case {mtConfirmation, true}, Case {mtCustom, false}}) {
        std::unique_ptr<TForm> dlg(
            CreateMessageDialog("Close data channel 1?", c.type, TMsgDlgButtons {mbYes, mbNo}));
        auto* image = dynamic_cast<TImage*>(dlg->FindComponent("Image"));
        auto* text = dynamic_cast<TLabel*>(dlg->FindComponent("Message"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(image != nullptr, c.icon) << c.type;
        if (!image)
            continue;
        // A picture, not an empty square of the dialog's colour, and the text beside it.
        TBitmap* bmp = image->Picture()->Bitmap();
        ASSERT_EQ(bmp->Width(), 32);
        int other = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                other += bmp->Canvas()->Pixel(x, y) != ColorToRGB(dlg->Color());
        EXPECT_GT(other, 100) << c.type;
        EXPECT_GE(text->Left(), image->Left() + image->Width());
        EXPECT_LE(text->Left() + text->Width(), dlg->ClientWidth());
    }
}

TEST(MessageDialog, ReturnAndEscapeAnswerWithTheDefaultAndTheCancelButton)
{
    struct Case {
        TMsgDlgButtons buttons;
        int key;
        TModalResult expected;
    };
    const Case cases[] = {
        {TMsgDlgButtons {mbYes, mbNo}, Qt::Key_Return, mrYes},
        {TMsgDlgButtons {mbYes, mbNo}, Qt::Key_Escape, mrNo},
        {mbYesNoCancel, Qt::Key_Escape, mrCancel},
        {TMsgDlgButtons {mbOK}, Qt::Key_Return, mrOk},
        {TMsgDlgButtons {mbOK}, Qt::Key_Escape, mrOk},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TForm> dlg(CreateMessageDialog("Really close data channel 1?", mtWarning, c.buttons));
        dlg->SetModalResult(mrNone);
        PressKey(dlg.get(), c.key);
        EXPECT_EQ(dlg->ModalResult(), c.expected) << c.key;
    }
}

TEST(Buttons, ReturnClicksTheFocusedButtonOnlyWhileItIsEnabled)
{
    TForm form(nullptr);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    ok->SetEnabled(false);
    PressKey(ok, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    ok->SetEnabled(true);
    PressKey(ok, Qt::Key_Return);
    PressKey(ok, Qt::Key_Enter);
    EXPECT_EQ(clicks, 2);
}

TEST(CheckBox, AnUncheckedEnabledBoxIsDrawnInTheWindowColourOnAnyFormColour)
{
    // On a dark form the box of an enabled, unchecked check box stays white; only a disabled one
    // takes the grey of the face.
    for (TColor formColor : {clBtnFace, clGray, clTeal}) {
        TForm form(nullptr);
        form.SetColor(formColor);
        form.SetBounds(0, 0, 200, 80);
        auto* box = new TCheckBox(&form);
        box->SetParent(&form);
        box->SetBounds(10, 10, 150, 17);
        box->SetCaption("Error display");
        form.Show();
        Application->ProcessMessages();
        auto* native = qobject_cast<QCheckBox*>(box->Impl()->Widget.data());
        ASSERT_NE(native, nullptr);
        QStyleOptionButton opt;
        opt.initFrom(native);
        const QPoint centre
            = native->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, native).center();
        const QColor enabled = native->grab().toImage().pixelColor(centre);
        EXPECT_EQ(enabled, QColor(Qt::white)) << formColor;
        box->SetEnabled(false);
        const QColor disabled = native->grab().toImage().pixelColor(centre);
        EXPECT_NE(disabled, enabled) << formColor;
    }
}

TEST(FileDialog, SpeaksTheProgramsLanguage)
{
    struct Case {
        TDialogLanguage language;
        const char* source;
        const char* shown;
    };
    const Case cases[] = {
        {TDialogLanguage::German, "Look in:", "Suchen in:"},
        {TDialogLanguage::German, "Files of type:", "Dateien des Typs:"},
        {TDialogLanguage::English, "Look in:", "Look in:"},
    };
    for (const Case& c : cases) {
        SetDialogLanguage(c.language);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        const QFileDialog::DialogLabel label
            = QString(c.source) == "Look in:" ? QFileDialog::LookIn : QFileDialog::FileType;
        EXPECT_EQ(dialog.labelText(label).toStdString(), c.shown) << c.source;
    }
    SetDialogLanguage(TDialogLanguage::English);
}

namespace {
// Looks at the real file dialog while it shows, every few milliseconds, until look has seen what
// it waits for; then the dialog is cancelled. A dialog that never shows it is cancelled after a
// bound long enough for any machine.
void LookWhileShown(TOpenDialog& dialog, const std::function<bool(QFileDialog*)>& look)
{
    TModalHandler* saved = SetModalHandler(nullptr);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (shown && (look(shown) || std::chrono::steady_clock::now() > giveUp))
            shown->reject();
    });
    poll.start();
    dialog.Execute();
    SetModalHandler(saved);
}

// The rows the dialog's detail view shows in its folder, each as the texts of its columns.
std::vector<std::vector<std::string>> DetailRows(QFileDialog* dialog)
{
    std::vector<std::vector<std::string>> rows;
    auto* view = dialog->findChild<QTreeView*>("treeView");
    if (!view || !view->model())
        return rows;
    const QAbstractItemModel* model = view->model();
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row) {
        std::vector<std::string> texts;
        for (int column = 0; column < model->columnCount(folder); ++column)
            texts.push_back(model->index(row, column, folder).data().toString().toStdString());
        rows.push_back(texts);
    }
    return rows;
}

// The toolkit's dialogs keep their state (the widths of the detail view's columns among it) in the
// user's settings and start from it the next time; while this lives they start from none, as on a
// new machine, and leave the user's as they were.
class FreshDialogSettings {
public:
    FreshDialogSettings()
        : FUserPath(QFileInfo(QSettings(QSettings::UserScope, "QtProject").fileName()).path())
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FFolder.path());
    }
    ~FreshDialogSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FUserPath); }
    FreshDialogSettings(const FreshDialogSettings&) = delete;
    FreshDialogSettings& operator=(const FreshDialogSettings&) = delete;

private:
    QString FUserPath;
    QTemporaryDir FFolder;
};

void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Zeit;Temperatur\n");
    // Written out first: a later write would give the file the time of writing again.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}
} // namespace

// The dates in the file dialog's detail view are written in the program's language, as a German
// reader writes them after a switch to German, whole, and the view still sorts by the time itself.
TEST(FileDialog, ShowsTheFilesDatesInTheProgramsLanguage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDateTime december(QDate(2026, 12, 15), QTime(16, 4));
    const QDateTime march(QDate(2027, 3, 1), QTime(9, 0));
    SetModified(folder.filePath("bath.csv"), december);
    SetModified(folder.filePath("probe.csv"), march);
    // English as the system writes it when the system speaks English, else as in America.
    const QLocale system = QLocale::system();
    const QLocale english
        = system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates);
    struct Case {
        TDialogLanguage language;
        std::string december;
        std::string march;
    };
    const Case cases[] = {
        {TDialogLanguage::German, "15.12.2026 16:04", "01.03.2027 09:00"},
        {TDialogLanguage::English, english.toString(december, QLocale::ShortFormat).toStdString(),
            english.toString(march, QLocale::ShortFormat).toStdString()},
    };
    constexpr int name = 0, date = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.december);
        const FreshDialogSettings fresh;
        SetDialogLanguage(c.language);
        TOpenDialog dialog(nullptr);
        dialog.InitialDir = folder.path().toStdString().c_str();
        std::vector<std::vector<std::string>> rows, ascending, descending;
        int room = 0, widest = 0;
        LookWhileShown(dialog, [&](QFileDialog* shown) {
            rows = DetailRows(shown);
            // The files come in one by one, their details after them.
            if (rows.size() < 2 || rows[0][date].empty() || rows[1][date].empty())
                return false;
            auto* view = shown->findChild<QTreeView*>("treeView");
            // A text wider than its column less the margin either side is cut short in the middle.
            const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            room = view->header()->sectionSize(date) - 2 * margin;
            for (const auto& row : rows)
                widest = std::max(
                    widest, view->fontMetrics().horizontalAdvance(QString::fromStdString(row[date])));
            view->sortByColumn(date, Qt::AscendingOrder);
            ascending = DetailRows(shown);
            view->sortByColumn(date, Qt::DescendingOrder);
            descending = DetailRows(shown);
            return true;
        });
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& row : rows)
            EXPECT_EQ(row[date], row[name] == "bath.csv" ? c.december : c.march) << row[name];
        EXPECT_GE(room, widest) << "the dates are shown cut short";
        // By the time, not by the text: "15.12.2026" is the earlier date.
        ASSERT_EQ(ascending.size(), 2u);
        EXPECT_EQ(ascending[0][name], "bath.csv");
        ASSERT_EQ(descending.size(), 2u);
        EXPECT_EQ(descending[0][name], "probe.csv");
    }
    SetDialogLanguage(TDialogLanguage::English);
}

// The file-type list of the real dialog, read while it shows and then cancelled.
TEST(FileDialog, FileTypesReadAsTheProgramWroteThemAndStillFilter)
{
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"Datendateien (*.csv,*.xlu)|*.csv;*.xlu", {"Datendateien (*.csv,*.xlu)"}},
        {kPictureFilter, {"Bitmap (*.bmp)", "JPEG Image (*.jpg)", "GIF Image (*.gif)", "All files (*.*)"}},
        {"Text|*.txt|All files|*", {"Text", "All files"}},
    };
    TModalHandler* saved = SetModalHandler(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        TOpenDialog dialog(nullptr);
        dialog.Filter = c.filter;
        std::vector<std::string> shown;
        QStringList patterns;
        QTimer::singleShot(50, [&] {
            auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!open)
                return;
            if (auto* types = open->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i)
                    shown.push_back(types->itemText(i).toStdString());
            patterns = open->nameFilters();
            open->reject();
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_EQ(shown, c.shown);
        // The patterns still reach the dialog, which filters by them.
        ASSERT_FALSE(patterns.isEmpty());
        EXPECT_TRUE(patterns.first().endsWith(")")) << patterns.first().toStdString();
    }
    SetModalHandler(saved);
}

// The real save dialog, a file type picked from its list and a name typed, as the user does: the
// program learns the type picked, and a name without extension takes that type's.
TEST(FileDialog, TheFileTypePickedIsTheOneTheProgramGets)
{
    const char* const filter = "BMP Image (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif";
    const QString folder
        = QDir::tempPath() + "/kelvanor-filetype-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    struct Case {
        int picked;
        const char* typed;
        const char* name;
    };
    const Case cases[] = {
        {1, "x.bmp", "x.bmp"},
        {3, "x.gif", "x.gif"},
        {1, "x", "x.bmp"},
        {3, "x", "x.gif"},
        {2, "x", "x.jpg"},
    };
    TModalHandler* saved = SetModalHandler(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picked) + " " + c.typed);
        TSaveDialog dialog(nullptr);
        dialog.Filter = filter;
        dialog.FilterIndex = 2;
        dialog.DefaultExt = "jpg";
        dialog.InitialDir = folder.toStdString().c_str();
        bool shown = false;
        QTimer::singleShot(50, [&] {
            auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* types = save ? save->findChild<QComboBox*>("fileTypeCombo") : nullptr;
            auto* name = save ? save->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!types || !name) {
                if (save)
                    save->reject();
                return;
            }
            shown = true;
            // The list is chosen from as a click does it: the index changes and is announced.
            types->setCurrentIndex(c.picked - 1);
            emit types->activated(c.picked - 1);
            emit types->textActivated(types->currentText());
            name->setText(c.typed);
            static_cast<QDialog*>(save)->accept();
        });
        ASSERT_TRUE(dialog.Execute());
        ASSERT_TRUE(shown);
        EXPECT_EQ(dialog.FilterIndex, c.picked);
        EXPECT_EQ(dialog.FileName, (folder + "/" + c.name).toStdString().c_str());
    }
    SetModalHandler(saved);
    QDir(folder).removeRecursively();
}

// The printer settings open on the paper and orientation the program's printer will print with,
// and what is chosen there is what it prints with next.
TEST(PrinterSetup, ShowsAndKeepsThePrintersOrientationAndPaper)
{
    TModalHandler* saved = SetModalHandler(nullptr);
    TPrinter* printer = Printer();
    const TPrinterOrientation orientation = printer->Orientation();
    const TPrinterPaper paper = printer->Paper();
    for (const auto& [o, p] : {std::pair {poLandscape, ppA4}, std::pair {poPortrait, ppLetter}}) {
        printer->SetOrientation(o);
        printer->SetPaper(p);
        QPageLayout shown;
        bool seen = false;
        QTimer::singleShot(50, [&] {
            auto* setup = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
            if (!setup)
                return;
            seen = true;
            shown = setup->printer()->pageLayout();
            setup->accept();
        });
        TPrinterSetupDialog dialog(nullptr);
        EXPECT_TRUE(dialog.Execute());
        ASSERT_TRUE(seen);
        EXPECT_EQ(shown.orientation(), o == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(shown.pageSize().id(), p == ppLetter ? QPageSize::Letter : QPageSize::A4);
        EXPECT_EQ(printer->Orientation(), o);
        EXPECT_EQ(printer->Paper(), p);
    }
    printer->SetOrientation(orientation);
    printer->SetPaper(paper);
    SetModalHandler(saved);
}

TEST(Memo, ItsScrollBarShowsArrowsAndThumbInAnyColours)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 360, 140);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(8, 8, 343, 97);
    memo->SetScrollBars(ssVertical);
    for (int i = 0; i < 30; ++i)
        memo->Lines()->Add("Device answers at address " + AnsiString(i));
    // The identification's success colours: white text on green.
    memo->SetColor(clGreen);
    memo->Font()->SetColor(clWhite);
    form.Show();
    Application->ProcessMessages();
    auto* area = qobject_cast<QAbstractScrollArea*>(memo->Impl()->Widget.data());
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage img = bar->grab().toImage();
    // Arrows and thumb edges are dark strokes on the light face.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += QColor(img.pixel(x, y)).lightness() < 100;
    EXPECT_GT(dark, 10);
    EXPECT_NE(bar->palette().color(QPalette::Button), QColor(Qt::darkGreen));

    // A line added at the end is scrolled into view, as an event log's newest line must be seen.
    bar->setValue(0);
    memo->Lines()->Add("Timeout !");
    Application->ProcessMessages();
    // (The last line may be shown by the last step or the one before it, as lines fall.)
    EXPECT_GE(bar->value(), bar->maximum() - 1);
    EXPECT_GT(bar->value(), 0);
}

namespace {
// The visible message form of this caption, or nullptr.
TForm* OpenMessageForm(const AnsiString& caption)
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TForm* form = Screen->Forms(i);
        if (form->Visible() && form->Caption() == caption && form->FindComponent("OK"))
            return form;
    }
    return nullptr;
}
} // namespace

// A timer does not fire again while its own handler runs: a modal box shown there holds the timer
// until it is answered, and a message window does not.
TEST(MessageWindow, LeavesTheTimerThatShowsItFiring)
{
    struct Case {
        const char* name;
        bool modal;
        int minimumTicksWhileOpen;
        int maximumTicksWhileOpen;
    };
    TModalHandler* saved = SetModalHandler(nullptr);
    // A 2 ms timer fires far more often than twice in the 300 ms the window is open, however loaded
    // the machine; a held timer does not fire at all.
    for (const Case& c : {Case {"modal box", true, 0, 0}, Case {"message window", false, 2, 1 << 30}}) {
        SCOPED_TRACE(c.name);
        TTimer timer(nullptr);
        timer.SetInterval(2);
        int ticks = 0;
        int ticksWhileOpen = 0;
        timer.OnTimer = [&](TObject*) {
            ++ticks;
            if (ticks > 1) {
                ticksWhileOpen += OpenMessageForm("Device") != nullptr;
                return;
            }
            if (c.modal)
                Application->MessageBox("Not heard for three minutes.", "Device", MB_OK);
            else
                ShowMessageWindow("Not heard for three minutes.", "Device");
        };
        // Answered after a while, whether the timer still fires or not.
        QTimer::singleShot(300, [] {
            if (TForm* box = OpenMessageForm("Device"))
                static_cast<TButton*>(box->FindComponent("OK"))->Click();
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until)
            Application->ProcessMessages();
        timer.SetEnabled(false);
        Application->ProcessMessages();
        EXPECT_GE(ticksWhileOpen, c.minimumTicksWhileOpen);
        EXPECT_LE(ticksWhileOpen, c.maximumTicksWhileOpen);
        EXPECT_EQ(OpenMessageForm("Device"), nullptr);
        EXPECT_EQ(OpenMessageWindows(), 0);
    }
    SetModalHandler(saved);
}

TEST(MessageWindow, SameTextIsShownOnceAndItsHandlerAnswersAtOnce)
{
    TModalHandler* saved = SetModalHandler(nullptr);
    ShowMessageWindow("Not heard for three minutes.", "Device");
    ShowMessageWindow("Not heard for three minutes.", "Device");
    EXPECT_EQ(OpenMessageWindows(), 1);
    EXPECT_EQ(ModalDepth(), 0);
    ShowMessageWindow("Error in saving the data!", "Device");
    EXPECT_EQ(OpenMessageWindows(), 2);
    while (TForm* box = OpenMessageForm("Device")) {
        static_cast<TButton*>(box->FindComponent("OK"))->Click();
        Application->ProcessMessages();
    }
    EXPECT_EQ(OpenMessageWindows(), 0);
    SetModalHandler(saved);

    ModalScript script;
    script.Expect("Not heard", IDOK);
    ShowMessageWindow("Not heard for three minutes.", "Device");
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0], "MessageWindow TMessageForm: \"Device\": \"Not heard for three minutes.\"");
    EXPECT_EQ(OpenMessageWindows(), 0);
}

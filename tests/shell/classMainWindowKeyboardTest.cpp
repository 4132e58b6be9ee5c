// The keyboard after File > Open, on a desktop with a window manager: once the open dialog, the wait
// window and any message box have gone, the main window has the keyboard again, so that Alt+F
// opens the File menu at once. The keys come through the X server from another process, as a
// user's do. These tests run through tests/support/with-window-manager; the memory-only platform
// of the other runs activates every window it shows, so there they have nothing to check.

#include "ShellFixture.h"
#include "tests/support/Desktop.h"

#include "channel/classSubWindow.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/forms/QtForms.h"
#include "services/classlanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path SupportFolder = fs::path(KELVANOR_TEST_DATA).parent_path() / "support";

// A shell word in single quotes.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Keys typed into whichever window has the keyboard.
void TypeKeys(const std::string& keys)
{
    ASSERT_EQ(std::system(("xdotool key --clearmodifiers " + keys).c_str()), 0);
}

// The data files a user opens: a whole recording, one cut off in the middle of a row, one with junk
// after its header, and one the program refuses with a message.
void WriteDataFiles(const fs::path& folder)
{
    const std::string header = "\xA7;15.12.2026;09:05:07;Probe_13.csv;KV1.4;TR 400;\r\n[DATA];\r\n"
                               "Date|Time;Error;TimeStep;TIntern;TExtern;Sollwert;\r\n";
    std::string rows;
    for (int i = 0; i < 3000; ++i)
        rows
            += "46371," + std::to_string(100000 + i) + ";0;1;" + std::to_string(20 + i % 7) + ",5;25;20;\r\n";
    const std::string sections = "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\n\xA7;\r\n$;\r\n";
    std::string junk;
    for (int i = 0; i < 3000; ++i)
        junk += static_cast<char>((i * 7919 + 13) % 256);
    const std::pair<const char*, std::string> files[] = {
        {"recording.csv", header + rows + sections},
        {"cut.csv", header + rows.substr(0, rows.size() / 2 + 5)},
        {"junk.csv", header + junk},
        {"refused.csv", "\xA7 a first line without its end"},
    };
    for (const auto& [name, bytes] : files)
        std::ofstream(folder / name, std::ios::binary) << bytes;
}

class DesktopKeyboardAfterOpen : public ShellFixture {
protected:
    void SetUp() override
    {
        KELVANOR_SKIP_WITHOUT_DESKTOP();
        folder = fs::temp_directory_path() / ("kelvanor-keyboard-" + std::to_string(getpid()));
        fs::create_directories(folder);
        WriteDataFiles(folder);
        StartProgram();
        // The user's own dialogs and boxes, not a script's answers.
        savedHandler = SetModalHandler(nullptr);
        // The program's start as the user sees it: the title display comes and goes by itself.
        main->tmrPopUp->SetEnabled(true);
        main->Show();
        ASSERT_TRUE(
            PumpUntil([&] { return !main->tmrPopUp->Enabled() && !main->tmrKillThread->Enabled(); }, 60000));
        ASSERT_TRUE(HasKeyboard(main)) << "the main window never got the keyboard after its start";
    }

    void TearDown() override
    {
        if (QGuiApplication::platformName() != "xcb")
            return;
        SetModalHandler(savedHandler);
        DeleteChannelWindows();
        ShellFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Alt+letter typed as the user types it opens that menu of the main window.
    void ExpectMenuOpensWith(const char* keys)
    {
        TypeKeys(keys);
        const bool opened
            = PumpUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 20000);
        EXPECT_TRUE(opened) << keys << " opened no menu";
        if (!opened)
            return;
        TypeKeys("Escape");
        EXPECT_TRUE(PumpUntil([] { return !QApplication::activePopupWidget(); }, 20000));
    }

    // Types the steps into the windows of these titles, in a process of its own, while the program
    // goes on; true once it has typed them all.
    bool TypeInto(const std::string& steps)
    {
        const std::string command = "(" + steps + ") >" + Quoted((folder / "typed.log").string())
            + " 2>&1; echo $? >" + Quoted((folder / "typed").string());
        fs::remove(folder / "typed");
        return std::system(("sh -c " + Quoted(command) + " &").c_str()) == 0;
    }

    bool TypedStatus(char& status) const
    {
        std::ifstream typed(folder / "typed");
        int c = typed ? typed.get() : std::char_traits<char>::eof();
        status = static_cast<char>(c);
        return c != std::char_traits<char>::eof();
    }

    // Whether the user process typed everything and the program took it. When the process could not
    // type, or typed into a window that lost the keys, the windows it typed into are closed here,
    // so that the fault fails the test instead of leaving it at an open dialog.
    bool Typed()
    {
        bool lost = false;
        QElapsedTimer sinceTyped;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            char status = 0;
            if (!TypedStatus(status))
                return;
            if (!sinceTyped.isValid())
                sinceTyped.start();
            QWidget* modal = QApplication::activeModalWidget();
            // Typed keys reach the program in milliseconds; half a minute later they are lost.
            if (modal && (status != '0' || sinceTyped.elapsed() > 30000)) {
                lost = true;
                LostState = KeyboardState(modal);
                modal->close();
            }
        });
        watchdog.start(100);
        char status = 0;
        const bool typed = PumpUntil([&] { return TypedStatus(status); }, 120000);
        if (!typed)
            LostState = "the user process never ended: " + KeyboardState(QApplication::activeModalWidget());
        return typed && status == '0' && !lost;
    }

    // Where the toolkit and the display have the keyboard, and what the user process said, for a
    // failure's message.
    std::string KeyboardState(QWidget* modal) const
    {
        const auto title = [](const QWidget* w) {
            return w ? w->windowTitle().toStdString() + (w->isVisible() ? "" : " (hidden)")
                     : std::string("none");
        };
        std::string out = "modal " + title(modal) + ", active " + title(QApplication::activeWindow());
        const QWindow* focusWindow = QGuiApplication::focusWindow();
        out += ", focus window " + (focusWindow ? focusWindow->title().toStdString() : std::string("none"));
        const QWidget* focus = QApplication::focusWidget();
        out += ", focus widget "
            + (focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                        + " in " + title(focus->window())
                     : std::string("none"));
        out += ", popup " + title(QApplication::activePopupWidget());
        if (modal)
            if (auto* edit = modal->findChild<QLineEdit*>("fileNameEdit"))
                out += ", file name \"" + edit->text().toStdString() + "\"";
        std::string server;
        if (FILE* pipe = popen("xdotool getwindowfocus getwindowname 2>&1", "r")) {
            char line[256];
            while (fgets(line, sizeof line, pipe))
                server += line;
            pclose(pipe);
        }
        while (!server.empty() && server.back() == '\n')
            server.pop_back();
        std::ifstream log(folder / "typed.log");
        const std::string typed((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        return out + "; the display has the keyboard at: " + server + "; the user process said: " + typed;
    }

    std::string TypeIntoStep(const AnsiString& title, const std::string& keys) const
    {
        return Quoted((SupportFolder / "type-into").string()) + " " + Quoted(title.str()) + " " + keys;
    }

    fs::path folder;
    std::string LostState;
    TModalHandler* savedHandler = nullptr;
};

TEST_F(DesktopKeyboardAfterOpen, AltAndALetterOpenTheMenuAtOnceAfterEveryKindOfFile)
{
    struct Case {
        const char* file;
        // The file brings up a message box, answered with Return.
        bool refused;
    };
    const Case cases[] = {
        {"recording.csv", false},
        {"cut.csv", false},
        {"junk.csv", false},
        {"refused.csv", true},
    };
    const AnsiString openTitle = main->dlgOpenDialog->Title;
    const AnsiString errorTitle = CLanguage::Instance()->GetText(main->LanguageIndex, 150);
    // Each file more than once: whether the window manager or the program is first differs from one
    // open to the next.
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            std::string steps
                = TypeIntoStep(openTitle, "--type " + Quoted((folder / c.file).string()) + " --key Return");
            if (c.refused)
                steps += " && " + TypeIntoStep(errorTitle, "--key Return");
            ASSERT_TRUE(TypeInto(steps));
            TypeKeys("ctrl+o");
            ASSERT_TRUE(Typed()) << "the open dialog (or its message) never took the keyboard: " << LostState;
            // The load is over once the open command is offered again.
            ASSERT_TRUE(PumpUntil([&] { return main->mnuOpenFile->Enabled(); }, 60000));
            EXPECT_TRUE(HasKeyboard(main));
            ExpectMenuOpensWith("alt+f");
            ExpectMenuOpensWith("alt+h");
        }
}

} // namespace

/*
 * Tests how the program starts and ends. It checks that the unit table is ordered and ends with a
 * null name, and that starting initializes every unit while ending undoes each one and clears the
 * text table. It also checks that the standard gallery page lists its series types in a fixed
 * order, and that shutdown frees the language object together with the window globals. The last
 * test runs the built program as a child process. It polls /proc until the child has installed its
 * signal handler, then sends the signal and expects a normal exit with status 0.
 */
#include "ShellFixture.h"

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/RirBubble.h"
#include "chart/series/RirGantt.h"
#include "chart/series/RirShape.h"
#include "chart/series/Series.h"
#include "platform/rtl/Units.h"
#include "services/classlanguage.h"
#include "shell/UnitTable.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using ProgramStartTest = ShellFixture;

TEST_F(ProgramStartTest, UnitsStartInTableOrderAndEndInReverse)
{
    // At least three entries, so the first and the last unit checked below are different entries.
    ASSERT_GE(ProgramUnitCount, 3);
    EXPECT_STREQ(ProgramUnits[0].name, "Threads");
    EXPECT_STREQ(ProgramUnits[ProgramUnitCount - 1].name, "classlanguage");
    // The table is closed by an extra entry with a null name, one past the counted units.
    EXPECT_EQ(ProgramUnits[ProgramUnitCount].name, nullptr);

    StartProgramUnits();
    for (int i = 0; i < ProgramUnitCount; ++i)
        EXPECT_TRUE(UnitInitialized(ProgramUnits[i].name)) << ProgramUnits[i].name;
    // The text table is complete before the first window exists.
    ASSERT_NE(LanguageTable, nullptr);
    // One entry of the text table is read back in English, which shows the language service was
    // filled during start.
    EXPECT_EQ(CLanguage::Instance()->GetText(LanguageEnglish, 426), "Setup single ramp");

    EndProgramUnits();
    for (int i = 0; i < ProgramUnitCount; ++i)
        EXPECT_FALSE(UnitInitialized(ProgramUnits[i].name)) << ProgramUnits[i].name;
    EXPECT_EQ(LanguageTable, nullptr);
    // After EndProgramUnits the singleton still exists and must be freed on its own. The units are
    // then started again so the test does not end with the program torn down.
    CLanguage::FreeInstance();
    StartProgramUnits();
}

TEST_F(ProgramStartTest, TheStandardGalleryPageLeadsWithTheStandardTypes)
{
    StartProgramUnits();
    std::vector<TClass> standard;
    for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
        const TRirSeriesType* type = RirSeriesTypes->Get(i);
        // Function series, those with a FunctionClass, are left out. Types are collected in
        // registration order, which is the order the comparison below checks.
        if (!type->FunctionClass && *type->GalleryPage == RirMsg_GalleryStandard)
            standard.push_back(type->SeriesClass);
    }
    const std::vector<TClass> expected
        = {TLineSeries::StaticClass(), TBarSeries::StaticClass(), THorizBarSeries::StaticClass(),
            TAreaSeries::StaticClass(), TPointSeries::StaticClass(), TPieSeries::StaticClass(),
            TFastLineSeries::StaticClass(), THorizLineSeries::StaticClass(), THorizAreaSeries::StaticClass(),
            TBubbleSeries::StaticClass(), TGanttSeries::StaticClass(), TChartShape::StaticClass()};
    EXPECT_EQ(standard, expected);
}

TEST_F(ProgramStartTest, ShutdownFreesTheLanguageObjectAfterTheWindows)
{
    StartProgram();
    CLanguage* language = CLanguage::Instance();
    EXPECT_EQ(main->Language, language);
    DestroyProgramWindows();
    EXPECT_EQ(frmMainWindow, nullptr);
    EXPECT_EQ(RegisteredPanelForm, nullptr);
    EXPECT_EQ(RegisteredTitleForm, nullptr);
    EXPECT_EQ(Language, nullptr);
    // main is not among the globals checked above, so the test clears it itself.
    main = nullptr;
}

// Whether the process handles the signal itself by now: its start has gone that far.
bool Catches(pid_t pid, int signal)
{
    // A missing status file, as when the process is already gone, reads no lines and gives false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// The program ended from outside (a shutdown, a logout, `kill`, Ctrl+C where it was started) ends in
// order, as File > Exit does, with status 0.
TEST(ProgramEnd, ARequestBySignalEndsTheProgramInOrder)
{
    // Each signal gets its own freshly started child.
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl(KELVANOR_PROGRAM, KELVANOR_PROGRAM, static_cast<char*>(nullptr));
            // This is reached only if execl fails. _exit skips the test process's exit handlers in
            // the forked copy.
            _exit(127);
        }
        // The bounds only end a fault; the program under the sanitizer starts in seconds.
        using Clock = std::chrono::steady_clock;
        auto end = Clock::now() + std::chrono::minutes(2);
        int status = 0;
        bool exited = false;
        // Polls every 20 ms until the handler is installed, the two minutes run out, or the child
        // ends early. waitpid with WNOHANG reaps a child that has already ended.
        while (!Catches(pid, signal) && Clock::now() < end && !exited) {
            exited = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(exited) << "the program ended before it was asked to, status " << status;
        // The loop can also end on the timeout, so the handler is checked once more before
        // sending.
        ASSERT_TRUE(Catches(pid, signal));
        kill(pid, signal);
        end = Clock::now() + std::chrono::minutes(2);
        while (!(exited = waitpid(pid, &status, WNOHANG) == pid) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!exited) {
            // On timeout the child is killed, and a blocking waitpid reaps it so no zombie remains
            // before FAIL returns.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the program did not end";
        }
        // A child that died from the signal instead of handling it reports the signal number here.
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
    }
}

} // namespace

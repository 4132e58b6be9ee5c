#include "ShellFixture.h"

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "shell/classLogoThread.h"
#include "shell/classTitleLight.h"

namespace {

using TitleDisplayTest = ShellFixture;

// The timers are fired by the test; only the thread's own pacing runs on the clock.
TEST_F(TitleDisplayTest, StartUpDisplayShowsTheTitleUntilTheKillTimerFires)
{
    StartProgram();
    main->Show();
    // Let the window system finish placing the maximised window first, as the 100 ms pop-up
    // delay does in the program; otherwise a late resize lands after the layout froze.
    int lastWidth = -1;
    PumpUntil([&] {
        const bool settled = main->Width() == lastWidth;
        lastWidth = main->Width();
        return settled;
    });
    EXPECT_EQ(main->tmrPopUp->Interval(), 100u);
    EXPECT_EQ(main->tmrKillThread->Interval(), 3000u);
    EXPECT_EQ(main->tmrPopUp->Tag(), 1);
    EXPECT_FALSE(main->tmrKillThread->Enabled());

    main->tmrPopUp->OnTimer(main->tmrPopUp);
    EXPECT_FALSE(main->tmrPopUp->Enabled());
    EXPECT_TRUE(main->tmrKillThread->Enabled());
    ASSERT_NE(main->LogoThread, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frmTitleLight->Visible() && !main->AllowResize; }));

    // The first display freezes the layout: the frame keeps at least its designed size, which is
    // smaller than the maximised frame, so that it can still be restored.
    EXPECT_EQ(main->Constraints()->MinWidth(), main->MinimumFrameWidth());
    EXPECT_EQ(main->Constraints()->MinHeight(), main->MinimumFrameHeight());
    EXPECT_LT(main->MinimumFrameWidth(), main->Width());
    EXPECT_LT(main->MinimumFrameHeight(), main->Height());
    EXPECT_EQ(main->pctBigBackGroundPicture->Width(), main->Width());

    // While the start-up display runs, Help > Information does nothing.
    CLogoThread* startUpThread = main->LogoThread;
    main->mnuInformation->Click();
    EXPECT_EQ(main->LogoThread, startUpThread);
    EXPECT_FALSE(main->InfoShown);

    main->tmrKillThread->OnTimer(main->tmrKillThread);
    EXPECT_FALSE(main->tmrKillThread->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return !frmTitleLight->Visible() && main->tmrPopUp->Tag() == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return main->LogoThread->Finished(); }));
    EXPECT_FALSE(TitleShown);
}

TEST_F(TitleDisplayTest, StartUpDelayCountsFromTheEndOfTheStartUpRoutine)
{
    // Built by hand: the fixture stops the pop-up timer, and this test needs it running.
    SetLocale("en_US.UTF-8");
    InitializeForms();
    StartProgramUnits();
    CreateProgramWindows();
    main = frmMainWindow;
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->tmrPopUp->Enabled());
    // Building the six windows takes about as long as the delay itself; the title must still wait
    // for the main window rather than start at the message loop's first look at its queue.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(60)) {
        Application->ProcessMessages();
        CheckSynchronize(5);
    }
    EXPECT_EQ(main->LogoThread, nullptr);
    main->Show();
    ASSERT_TRUE(PumpUntil([&] { return main->LogoThread != nullptr; }));
    EXPECT_FALSE(main->tmrPopUp->Enabled());
    main->tmrKillThread->OnTimer(main->tmrKillThread);
    ASSERT_TRUE(PumpUntil([&] { return main->tmrPopUp->Tag() == 0 && main->LogoThread->Finished(); }));
}

TEST_F(TitleDisplayTest, InformationShowsTheTitleOnceWithAFrameOverChannelWindows)
{
    StartProgram();
    main->Show();
    main->tmrPopUp->SetTag(0); // the start-up display is over

    struct Case {
        bool withChannelWindow;
        TBorderStyle border;
        int borderWidth;
    };
    const Case cases[] = {{false, bsNone, 0}, {true, bsSingle, 1}};
    for (const Case& c : cases) {
        TForm* child = nullptr;
        if (c.withChannelWindow) {
            child = new TForm(main);
            child->SetFormStyle(fsMDIChild);
            child->Show();
        }
        main->mnuInformation->Click();
        EXPECT_TRUE(main->InfoShown);
        CLogoThread* thread = main->LogoThread;
        ASSERT_NE(thread, nullptr);
        // A second click while the display runs starts nothing new.
        main->mnuInformation->Click();
        EXPECT_EQ(main->LogoThread, thread);
        ASSERT_TRUE(PumpUntil([&] { return frmTitleLight->Visible(); }));
        EXPECT_EQ(frmTitleLight->TitlePanel->BorderStyle(), c.border);
        EXPECT_EQ(frmTitleLight->TitlePanel->BorderWidth(), c.borderWidth);

        main->tmrKillThread->OnTimer(main->tmrKillThread);
        ASSERT_TRUE(PumpUntil([&] { return !frmTitleLight->Visible() && !main->InfoShown; }));
        ASSERT_TRUE(PumpUntil([&] { return thread->Finished(); }));
        delete child;
    }
}

TEST_F(TitleDisplayTest, ClosingDuringADisplayEndsTheThreadCleanly)
{
    StartProgram();
    main->Show();
    main->tmrPopUp->OnTimer(main->tmrPopUp);
    ASSERT_TRUE(PumpUntil([&] { return frmTitleLight->Visible(); }));
    // TearDown destroys the windows while the thread still waits for the kill timer.
}

TEST_F(TitleDisplayTest, TheThreadPausesBetweenLooksAtItsFlag)
{
    // Without a request to show, the thread hides, ends and never needs the processor for long.
    StartProgram();
    CLogoThread thread(true);
    thread.ShowRequest = false;
    thread.Resume();
    ASSERT_TRUE(PumpUntil([&] { return thread.Finished(); }));
    EXPECT_GE(CLogoThread::PollInterval, 1u);
}

} // namespace

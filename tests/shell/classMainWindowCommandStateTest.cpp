/*
 * Checks what activating a channel window does to the main window: which file, view and device
 * commands it turns on or off, whether the control panel and a window's label box show, how the
 * channel tiles are coloured, and how the window's pages are sized and scrolled. SetUp starts the
 * program, and RecordWindow and ViewWindow open a window in slot 1 the way the program does. The
 * list helpers name the controls that tests set beforehand and check afterwards. Tests that open
 * several windows clear slot 1 themselves (pointer, SetChannelUsed and ChannelInUse), and TearDown
 * deletes the remaining channel windows.
 */
#include "ShellFixture.h"

#include "channel/classPanelLight.h"
#include "channel/classSubWindow.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

#include <optional>

namespace {

// The colour expected on the tile of every slot that holds no counted window; tiles are compared
// to it by value only.
const TColor FreeTile = static_cast<TColor>(0xC0C0C0);

// Each test gets a freshly started program, and the channel windows it opened are deleted before
// the base fixture's own teardown.
class MainWindowCommandStateTest : public ShellFixture {
protected:
    void SetUp() override { StartProgram(); }
    void TearDown() override
    {
        // Channel windows go before ShellFixture::TearDown runs, which reverses the order of
        // set-up.
        DeleteChannelWindows();
        ShellFixture::TearDown();
    }

    // Runs the same handler a click on the menu item runs, then reads slot 1, because a fresh
    // program's first free slot is 1; the slot may still be null, so callers assert on the result.
    TmdiSubWindow* RecordWindow()
    {
        main->mnuDatenaufzeichnungClick(main->mnuDatenaufzeichnung);
        return mdiSubWindow[1];
    }
    // CreateViewWindow returns the slot it used; a slot other than 1 is recorded as a failure, but
    // slot 1 is returned either way.
    TmdiSubWindow* ViewWindow()
    {
        EXPECT_EQ(main->CreateViewWindow(), 1);
        return mdiSubWindow[1];
    }

    // Device controls of the light panel; every activation case expects all of them disabled.
    std::vector<TControl*> DeviceControls() const
    {
        TfrmPanelLight* panel = frmPanelLight;
        return {panel->cmdQuorvatStart, panel->cmdQuorvatStop, panel->cmdDataToQuorvat, panel->cmbTempMethod,
            panel->edSetPoint};
    }
    // Device menu items, checked like DeviceControls: disabled after each activation.
    std::vector<TMenuItem*> DeviceItems() const
    {
        return {main->mnuCirculationON, main->mnuDeviceON, main->mnuDeviceOFF, main->mnuSetSetpoint};
    }
    // Menu commands that follow Case::mainCommands together, all on or all off.
    std::vector<TMenuItem*> MainItems() const
    {
        return {main->mnuPrint, main->mnuExport, main->mnuTotalFocus, main->mnuSeriesShowLeft,
            main->mnuSeriesShowRight, main->mnuSaveZoom};
    }
    // Tool buttons that follow Case::mainCommands together with MainItems.
    std::vector<TToolButton*> MainButtons() const
    {
        return {main->cmdTotalFocus, main->cmdSeriesShowLeft, main->cmdSeriesShowRight, main->cmdSaveZoom};
    }

    // Every command the activation decides on set to `enabled`, so that the activation has to set each.
    void SetAllCommands(bool enabled)
    {
        // The main items and buttons take `enabled`, so running both values shows the activation
        // sets them instead of leaving them.
        for (TMenuItem* item : MainItems())
            item->SetEnabled(enabled);
        for (TToolButton* button : MainButtons())
            button->SetEnabled(enabled);
        // Device items and controls are turned on whatever `enabled` is, so the expectation that
        // they end disabled only holds if the activation switches them off.
        for (TMenuItem* item : DeviceItems())
            item->SetEnabled(true);
        for (TControl* control : DeviceControls())
            control->SetEnabled(true);
        for (TControl* control : std::initializer_list<TControl*> {main->btnFileOpen, main->btnFileSave})
            control->SetEnabled(enabled);
        main->mnuOpenFile->SetEnabled(enabled);
        main->mnuFileSaveItem->SetEnabled(enabled);
    }
};

// Each case runs twice, once with every command off beforehand and once with every command on, so
// an expected state can't come from leaving a control as it was.
TEST_F(MainWindowCommandStateTest, ActivationSetsTheCommandsForTheKindOfWindow)
{
    struct Case {
        const char* name;
        // Picks ViewWindow over RecordWindow; the programmer and overview cases are record windows
        // whose Mode is changed afterwards.
        bool view;
        TChannelWindowMode mode;
        // Stands for an established connection: true disables cmdEstablishConnection before
        // activation.
        bool connected;
        bool open, save, mainCommands;
        std::optional<bool> panelShown; // nullopt: the activation leaves the panel as it is
        std::optional<bool> labelShown; // nullopt: the activation leaves chkLabel as it is
        // Expected colour of tile 1, the slot every case activates; it is compared as a value,
        // never decoded.
        TColor activeTile;
    };
    // Example: "record window connected" expects open off, save and the main commands on, and the
    // panel shown, with the label box left alone.
    const Case cases[] = {
        {"record window before connecting", false, cwmRecord, false, false, false, false, std::nullopt,
            std::nullopt, static_cast<TColor>(0xFFCE31)},
        {"record window connected", false, cwmRecord, true, false, true, true, true, std::nullopt,
            static_cast<TColor>(0xFFCE31)},
        {"view window", true, cwmView, false, true, false, true, true, true, static_cast<TColor>(0x00FF00)},
        {"programmer window before connecting", false, cwmProgrammer, false, false, false, false,
            std::nullopt, std::nullopt, static_cast<TColor>(0x80FFFF)},
        {"programmer window connected", false, cwmProgrammer, true, false, true, true, true, std::nullopt,
            static_cast<TColor>(0x80FFFF)},
        {"program overview without a program", false, cwmOverview, false, true, false, false, true, false,
            static_cast<TColor>(0x79BCFF)},
    };
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", commands on before" : ", commands off before"));
            // Every round opens a new window in slot 1; the end of the round frees the slot again.
            TmdiSubWindow* window = c.view ? ViewWindow() : RecordWindow();
            ASSERT_NE(window, nullptr);
            // Mode is set between creation and activation, so the activation reads the mode of the
            // case.
            window->Mode = c.mode;
            // A data file with segments: the view window offers their labels.
            if (c.view)
                window->ValueSeries[vsSollwert]->AddXY(1, 20, "New segment");
            window->cmdEstablishConnection->SetEnabled(!c.connected);
            // Panel hidden and image index 40 beforehand: a case with panelShown true passes only
            // if the activation shows the panel and sets the index to -1.
            frmPanelLight->Hide();
            main->mnuControlPanel->SetImageIndex(40);
            // chkLabel starts the opposite way to the expectation: hidden for the view case
            // (true), visible for the overview case (false) and for nullopt.
            window->chkLabel->SetVisible(!c.labelShown.value_or(false));
            // Made visible first so that the later check proves the activation hid it.
            window->chkLogFile->SetVisible(true);
            SetAllCommands(before);

            // Cleared so the activation does not treat channel 1 as already set up, which would
            // skip everything.
            main->LastActiveChannel = -1;
            window->FormActivate(window);

            EXPECT_EQ(main->LastActiveChannel, 1);
            EXPECT_EQ(main->btnFileOpen->Enabled(), c.open);
            EXPECT_EQ(main->mnuOpenFile->Enabled(), c.open);
            EXPECT_EQ(main->btnFileSave->Enabled(), c.save);
            EXPECT_EQ(main->mnuFileSaveItem->Enabled(), c.save);
            for (TMenuItem* item : MainItems())
                EXPECT_EQ(item->Enabled(), c.mainCommands) << item->Name();
            for (TToolButton* button : MainButtons())
                EXPECT_EQ(button->Enabled(), c.mainCommands) << button->Name();
            // This edition offers no device commands.
            for (TMenuItem* item : DeviceItems())
                EXPECT_FALSE(item->Enabled()) << item->Name();
            for (TControl* control : DeviceControls())
                EXPECT_FALSE(control->Enabled()) << control->Name();
            // A nullopt panel was set up hidden, so it must still be hidden.
            EXPECT_EQ(frmPanelLight->Visible(), c.panelShown.value_or(false));
            EXPECT_EQ(main->mnuControlPanel->ImageIndex(), c.panelShown.value_or(false) ? -1 : 40);
            if (c.labelShown) {
                EXPECT_EQ(window->chkLabel->Visible(), *c.labelShown);
                EXPECT_EQ(window->chkLabel->Enabled(), *c.labelShown);
                EXPECT_FALSE(window->chkLogFile->Visible());
            }
            // Only slot 1 is in use here, so tiles 2 to ChannelCount all keep FreeTile.
            EXPECT_EQ(frmPanelLight->pnlChannelTiles[1]->Color(), c.activeTile);
            for (int tile = 2; tile <= ChannelCount; ++tile)
                EXPECT_EQ(frmPanelLight->pnlChannelTiles[tile]->Color(), FreeTile) << tile;

            // The pointer, the SetChannelUsed flag and ChannelInUse are all cleared, so the next
            // round's window again lands in slot 1.
            delete window;
            mdiSubWindow[1] = nullptr;
            main->SetChannelUsed(1, false);
            ChannelInUse[1] = false;
        }
    }
}

// Activation sets the commands up only when the channel differs from LastActiveChannel; opening
// the view window has already set up channel 1.
TEST_F(MainWindowCommandStateTest, TheSameChannelIsSetUpOnceUntilTheLastChannelIsReset)
{
    TmdiSubWindow* window = ViewWindow();
    ASSERT_EQ(main->LastActiveChannel, 1);
    EXPECT_TRUE(main->btnFileOpen->Enabled());

    // Turned off by hand: if either activation below redid the setup, it would come back on.
    main->btnFileOpen->SetEnabled(false);
    window->FormActivate(window);
    window->ActivateChannelWindow(1, true);
    EXPECT_FALSE(main->btnFileOpen->Enabled());

    // A window closing (or refusing to) resets the last channel: the next activation sets up again.
    main->LastActiveChannel = -1;
    // Once LastActiveChannel is -1, the same call as before now sets the commands up and records
    // channel 1.
    window->ActivateChannelWindow(1, true);
    EXPECT_TRUE(main->btnFileOpen->Enabled());
    EXPECT_EQ(main->LastActiveChannel, 1);
}

// Both flags are needed: variant 0 marks the slot used but not in use, variant 1 the reverse, and
// either way the activation does nothing and LastActiveChannel stays -1.
TEST_F(MainWindowCommandStateTest, ASlotWithoutWindowOrNotMarkedUsedIsNotSetUp)
{
    TmdiSubWindow* window = ViewWindow();
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "channel not in use" : "slot not marked used");
        main->LastActiveChannel = -1;
        main->btnFileOpen->SetEnabled(false);
        ChannelInUse[1] = variant != 0;
        main->SetChannelUsed(1, variant == 0);
        window->FormActivate(window);
        EXPECT_FALSE(main->btnFileOpen->Enabled());
        EXPECT_EQ(main->LastActiveChannel, -1);
    }
}

TEST_F(MainWindowCommandStateTest, TilesShowTheKindOfWindowInEverySlot)
{
    TmdiSubWindow* record = RecordWindow();
    // Stand-ins in slots 2 and 4 as the ten-channel editions would have them; slot 3 has a window that
    // no longer counts as used.
    TmdiSubWindow* others[] = {new TmdiSubWindow(main), new TmdiSubWindow(main), new TmdiSubWindow(main)};
    const int slots[] = {2, 3, 4};
    const TChannelWindowMode modes[] = {cwmView, cwmView, cwmProgrammer};
    for (int i = 0; i < 3; ++i) {
        // The tag is the slot number.
        others[i]->SetTag(slots[i]);
        others[i]->Mode = modes[i];
        others[i]->SetPanelForm(frmPanelLight);
        mdiSubWindow[slots[i]] = others[i];
        ChannelInUse[slots[i]] = true;
        // Slot 3 stays in ChannelInUse but is marked unused, so its tile must stay FreeTile.
        main->SetChannelUsed(slots[i], slots[i] != 3);
    }
    main->LastActiveChannel = -1;
    // Activating slot 1 colours the tiles of every slot, not only its own.
    record->ActivateChannelWindow(1, true);
    ASSERT_EQ(main->ActiveChannel(), 1);

    // Ten entries, tiles 1 to 10; an inactive view or programmer slot gets a different colour from
    // the one the same mode gets as the active tile in the first test.
    const TColor expected[] = {static_cast<TColor>(0xFFCE31), static_cast<TColor>(0x008000), FreeTile,
        static_cast<TColor>(0x2994B5), FreeTile, FreeTile, FreeTile, FreeTile, FreeTile, FreeTile};
    for (int tile = 1; tile <= ChannelCount; ++tile)
        EXPECT_EQ(frmPanelLight->pnlChannelTiles[tile]->Color(), expected[tile - 1]) << tile;
}

// OnCanResize never vetoes the size and leaves the width as asked; only the chart page makes the
// pages fill the window, and the other pages keep their designed 839x474.
TEST_F(MainWindowCommandStateTest, PagesKeepTheirSizeUnlessTheChartPageIsShown)
{
    TmdiSubWindow* window = RecordWindow();
    TPageControl* pages = window->tabDataControl;
    struct Case {
        const char* name;
        // Pointer to the member that holds the page, so that each case reaches the window's own
        // tab sheet.
        TTabSheet* TmdiSubWindow::*page;
        bool filled;
    };
    const Case cases[] = {
        {"connection page", &TmdiSubWindow::tabDataConnection, false},
        {"chart page", &TmdiSubWindow::tabDataGraph, true},
        {"options page", &TmdiSubWindow::tabDataOptions, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (window->*c.page)->SetTabVisible(true);
        pages->SetActivePage(window->*c.page);
        int width = 900;
        int height = 600;
        bool resize = true;
        // The handler is called directly with 900x600, and its in/out arguments are checked
        // afterwards.
        window->OnCanResize(window, width, height, resize);
        EXPECT_TRUE(resize);
        EXPECT_EQ(width, 900);
        EXPECT_EQ(pages->Align(), c.filled ? alClient : alNone);
        if (!c.filled) {
            EXPECT_EQ(pages->Width(), 839);
            EXPECT_EQ(pages->Height(), 474);
        }
    }
}

} // namespace

namespace {

// The close command is on while a channel window is open and goes off through
// SetClosedWindowCommands(true); both window kinds are tried in turn in slot 1.
TEST_F(MainWindowCommandStateTest, FileCloseIsOnlyOfferedWhileAWindowIsOpen)
{
    EXPECT_FALSE(main->mnuFileCloseItem->Enabled()) << "no window yet";
    for (bool record : {true, false}) {
        SCOPED_TRACE(record ? "recording window" : "view window");
        TmdiSubWindow* window = record ? RecordWindow() : ViewWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(main->mnuFileCloseItem->Enabled());
        // The last window going takes the command with it.
        main->SetClosedWindowCommands(true);
        EXPECT_FALSE(main->mnuFileCloseItem->Enabled());
        // The slot pointer is cleared before the window is deleted, and both used flags after, so
        // the next round starts from an empty slot 1.
        mdiSubWindow[1] = nullptr;
        delete window;
        main->SetChannelUsed(1, false);
        ChannelInUse[1] = false;
    }
}

} // namespace

namespace {

// Scroll bars appear only along a side where the window is smaller than the 839x474 pages; the
// pages keep their size either way.
TEST_F(MainWindowCommandStateTest, PagesScrollInAWindowSmallerThanThey)
{
    TmdiSubWindow* window = RecordWindow();
    TPageControl* pages = window->tabDataControl;
    window->tabDataOptions->SetTabVisible(true);
    pages->SetActivePage(window->tabDataOptions);
    // The page's show handler is called directly after the page is made active.
    window->tabDataOptionsShow(window->tabDataOptions);
    struct Case {
        int width, height;
        bool across, down;
    };
    const Case cases[] = {
        {480, 310, true, true}, {1000, 310, false, true}, {480, 700, true, false}, {1000, 700, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->SetBounds(0, 0, c.width, c.height);
        ASSERT_NE(window->PagesHScroll, nullptr);
        EXPECT_EQ(window->PagesHScroll->Visible(), c.across);
        EXPECT_EQ(window->PagesVScroll->Visible(), c.down);
        EXPECT_EQ(pages->Width(), 839);
        EXPECT_EQ(pages->Height(), 474);
        if (c.down) {
            // At the end of its way the bar shows the pages' bottom edge at the window's.
            TScrollBar* bar = window->PagesVScroll;
            // At Max the bottom edge of the pages lines up with the bottom edge of the bar; at 0
            // the pages go back to the top.
            bar->SetPosition(bar->Max());
            EXPECT_EQ(pages->Top() + pages->Height(), bar->Top() + bar->Height());
            bar->SetPosition(0);
            EXPECT_EQ(pages->Top(), 0);
        }
    }
    // The chart page fills the window: no bars.
    window->SetBounds(0, 0, 480, 310);
    window->tabDataGraph->SetTabVisible(true);
    pages->SetActivePage(window->tabDataGraph);
    window->tabDataGraphShow(window->tabDataGraph);
    EXPECT_EQ(pages->Align(), alClient);
    EXPECT_FALSE(window->PagesHScroll->Visible());
    EXPECT_FALSE(window->PagesVScroll->Visible());
}

} // namespace

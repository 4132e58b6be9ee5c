/*
 * Checks the main window from start to exit: the forms created at start-up and their order, number
 * formats, the commands this edition hides or turns off, the menu shortcuts, start and run-time
 * language, yes/no prompts, channel slot bookkeeping, the close prompt, the resize limits, and
 * Exit. Each test calls StartProgram itself, some with a locale that selects the language; tests
 * that loop over locales call TearDown between rounds. TRecordingChannelWindow logs each
 * ApplyLanguage call into Relabelled and throws for FailingChannel, and StandInChannel puts such a
 * window into a slot and records how the main window closes it. The language tests reset both
 * globals before they switch.
 */
#include "ShellFixture.h"

#include "channel/classPanelLight.h"
#include "channel/classSerialNumberWindow.h"
#include "channel/classSubWindow.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Menus.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "services/classWaitWindow.h"
#include "services/classlanguage.h"
#include "shell/classFileReader.h"
#include "shell/classTitleLight.h"

#include <QWidget>

namespace {

using MainWindowTest = ShellFixture;

// What reached the channel windows' language application: (language, channel) per call.
std::vector<std::pair<int, int>> Relabelled;
// The tests use slots 1 and 3; with 0 no window's channel matches, because slot 0 is never used.
int FailingChannel = 0;

// A channel window that records its language application, and fails it for FailingChannel.
class TRecordingChannelWindow : public TmdiSubWindow {
public:
    using TmdiSubWindow::TmdiSubWindow;
    // The call is logged before anything can throw, so a failing window still shows in Relabelled;
    // the base class then does the real relabelling.
    void ApplyLanguage(int language, int channel) override
    {
        Relabelled.push_back({language, channel});
        // Throws before the base relabelling, so the failing window keeps its old texts.
        if (channel == FailingChannel)
            throw Exception("broken window");
        TmdiSubWindow::ApplyLanguage(language, channel);
    }
};

// A channel window in a slot whose close handler records what the main window asked and then
// closes the slot, as a channel window does.
struct StandInChannel {
    // Owned by main, not by this object; the close handler frees it by setting caFree.
    TmdiSubWindow* window = nullptr;
    // Number of OnClose calls; CloseQuery tests expect 0 after No and 1 after Yes.
    int closeCalls = 0;
    TObject* closeSender = nullptr;
    // The Action passed in, before the handler overwrites it; caNone until the first close.
    TCloseAction actionSeen = caNone;

    // The close handler writes through `this`, so the object must stay in place for as long as the
    // window can close; the tests keep it as a local.
    StandInChannel(TfrmMainWindow* main, int channel)
    {
        window = new TRecordingChannelWindow(main);
        window->SetTag(channel);
        window->OnClose = [this, main, channel](TObject* Sender, TCloseAction& Action) {
            ++closeCalls;
            closeSender = Sender;
            actionSeen = Action;
            // Clears the slot's used flag the way a channel window's own close does, then asks for
            // the window to be freed.
            main->SetChannelUsed(channel, false);
            Action = caFree;
        };
        window->Show();
        // Both the slot pointer and the used flag are set, since the main window's loops and
        // checks read both.
        mdiSubWindow[channel] = window;
        main->SetChannelUsed(channel, true);
    }
};

// A fresh start leaves five hidden helper forms plus the main window, with the formats and state
// the rest of the program relies on.
TEST_F(MainWindowTest, StartUpLeavesSixWindowsAndTheMainWindowMaximised)
{
    StartProgram();
    EXPECT_EQ(Application->Title(), "Kelvanor");
    EXPECT_EQ(Application->MainForm(), frmMainWindow);
    ASSERT_NE(frmFileReader, nullptr);
    ASSERT_NE(frmPanelLight, nullptr);
    ASSERT_NE(frmTitleLight, nullptr);
    ASSERT_NE(frmWait, nullptr);
    ASSERT_NE(frmSerialNumber, nullptr);
    // Created in this order, each owned by the application object.
    const TComponent* order[]
        = {frmMainWindow, frmFileReader, frmPanelLight, frmTitleLight, frmWait, frmSerialNumber};
    // Starts at 1: every form is compared with the one before it, and only forms 1 to 5 are
    // checked for being owned by Application.
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(order[i]->Owner(), Application);
        EXPECT_LT(order[i - 1]->ComponentIndex(), order[i]->ComponentIndex()) << i;
    }
    EXPECT_EQ(RegisteredPanelForm, frmPanelLight);
    EXPECT_EQ(RegisteredTitleForm, frmTitleLight);
    EXPECT_FALSE(frmFileReader->Visible());
    EXPECT_FALSE(frmPanelLight->Visible());
    EXPECT_FALSE(frmTitleLight->Visible());
    EXPECT_FALSE(frmWait->Visible());
    EXPECT_FALSE(frmSerialNumber->Visible());
    // The wait window has one size only.
    EXPECT_EQ(frmWait->Caption(), "Information");
    EXPECT_EQ(frmWait->Constraints()->MinWidth(), 220);
    EXPECT_EQ(frmWait->Constraints()->MaxWidth(), 220);
    EXPECT_EQ(frmWait->Constraints()->MinHeight(), 80);
    EXPECT_EQ(frmWait->Constraints()->MaxHeight(), 80);
    EXPECT_EQ(frmWait->txtWait->Left(), 8);
    EXPECT_EQ(frmWait->txtWait->Top(), 16);

    EXPECT_EQ(main->Caption(), "Kelvanor 1.4");
    EXPECT_EQ(main->WindowState(), wsMaximized);
    EXPECT_EQ(main->FormStyle(), fsMDIForm);
    EXPECT_STREQ(main->FileVersionTag, "KV1.4");
    EXPECT_EQ(main->LastActiveChannel, -1);
    EXPECT_TRUE(main->WhiteBackground);
    EXPECT_TRUE(main->AllowResize);
    EXPECT_EQ(main->Language, CLanguage::Instance());
    EXPECT_EQ(Language, CLanguage::Instance());
    // No slot 1 to ChannelCount is used before any window opens.
    for (int channel = 1; channel <= ChannelCount; ++channel)
        EXPECT_FALSE(main->IsChannelUsed(channel));

    // The event exists from the start and is not signalled.
    ASSERT_NE(main->ThreadEvent, nullptr);
    EXPECT_EQ(main->ThreadEvent->Name(), "Thread");
    EXPECT_FALSE(main->ThreadEvent->IsSignaled());

    // The program's own number and date formats, and no refresh from the system.
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings.ThousandSeparator, '\0');
    EXPECT_EQ(FormatSettings.ListSeparator, ';');
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd.mm.yyyy");
    EXPECT_EQ(FormatSettings.LongTimeFormat, "hh:nn:ss");
    EXPECT_FALSE(Application->UpdateFormatSettings());
    EXPECT_EQ(FloatToStr(2.5), "2,5");
}

// Device features are hidden; record and view stay. Save, edit, window and chart commands stay off
// until a channel window exists.
TEST_F(MainWindowTest, EditionHidesWhatItDoesNotOffer)
{
    StartProgram();
    EXPECT_FALSE(main->mnuDevice->Visible());
    EXPECT_FALSE(main->mnuDevice->Enabled());
    EXPECT_FALSE(main->mnuProgrammgeber->Visible());
    EXPECT_FALSE(main->mnuTPOrbique->Visible());
    EXPECT_FALSE(main->mnuUsage->Visible());
    EXPECT_FALSE(main->cmdAutomaticStart->Visible());
    EXPECT_FALSE(main->cmdRamp->Visible());
    EXPECT_TRUE(main->mnuDatenaufzeichnung->Visible());
    EXPECT_TRUE(main->mnuVisualisierung->Visible());
    // Off until a channel window needs them.
    for (TToolButton* button : {main->btnFileSave, main->btnCut, main->btnCopy, main->btnPaste,
             main->btnCascade, main->btnVertical, main->btnHorizontal, main->cmdTotalFocus,
             main->cmdSeriesShowLeft, main->cmdSeriesShowRight, main->cmdSaveZoom})
        EXPECT_FALSE(button->Enabled()) << button->Name();
    for (TMenuItem* item : {main->mnuFileSaveItem, main->mnuPrint, main->mnuExport, main->mnuControlPanel,
             main->mnuTotalFocus, main->mnuSeriesShowLeft, main->mnuSeriesShowRight, main->mnuSaveZoom,
             main->mnuCutItem, main->mnuCopyItem, main->mnuPasteItem, main->mnuWindowCascadeItem,
             main->mnuWindowTileItem, main->mnuWindowTileItem2, main->mnuWindowArrangeItem})
        EXPECT_FALSE(item->Enabled()) << item->Name();
    // A channel window brings the edit and window commands, menu items and tool buttons alike; the
    // last one closed takes them away again.
    const int channel = main->CreateViewWindow();
    ASSERT_GE(channel, 1);
    for (const std::pair<TMenuItem*, TToolButton*>& command : {std::pair {main->mnuCutItem, main->btnCut},
             std::pair {main->mnuCopyItem, main->btnCopy}, std::pair {main->mnuPasteItem, main->btnPaste},
             std::pair {main->mnuWindowCascadeItem, main->btnCascade},
             std::pair {main->mnuWindowTileItem, main->btnVertical},
             std::pair {main->mnuWindowTileItem2, main->btnHorizontal}}) {
        EXPECT_TRUE(command.first->Enabled()) << command.first->Name();
        EXPECT_TRUE(command.second->Enabled()) << command.second->Name();
    }
    // With true, the main window acts as if its last channel window had gone: the commands go off
    // again and the big panel is hidden.
    main->SetClosedWindowCommands(true);
    EXPECT_FALSE(main->mnuCutItem->Enabled());
    EXPECT_FALSE(main->btnCascade->Enabled());
    EXPECT_FALSE(main->pnlBigPanel->Visible());
    EXPECT_EQ(main->mnuPrintMemo->Caption(), "Memo");
}

// Each key leads to its item both ways: FindItem on the main menu returns the item, and the item's
// own ShortCut is that key. Ctrl+W and Ctrl+Alt+W go to different items.
TEST_F(MainWindowTest, ShortcutsReachTheirItemsAndCtrlXOnlyCuts)
{
    StartProgram();
    struct Case {
        TShortCut key;
        TMenuItem* TfrmMainWindow::*item;
    };
    const Case cases[] = {
        {ShortCut('N', TShiftState {ssCtrl}), &TfrmMainWindow::mnuDatenaufzeichnung},
        {ShortCut('G', TShiftState {ssCtrl}), &TfrmMainWindow::mnuVisualisierung},
        {ShortCut('O', TShiftState {ssCtrl}), &TfrmMainWindow::mnuOpenFile},
        {ShortCut('K', TShiftState {ssCtrl}), &TfrmMainWindow::mnuFileCloseItem},
        {ShortCut('S', TShiftState {ssCtrl}), &TfrmMainWindow::mnuFileSaveItem},
        {ShortCut('X', TShiftState {ssCtrl}), &TfrmMainWindow::mnuCutItem},
        {ShortCut('C', TShiftState {ssCtrl}), &TfrmMainWindow::mnuCopyItem},
        {ShortCut('V', TShiftState {ssCtrl}), &TfrmMainWindow::mnuPasteItem},
        {ShortCut(VK_F2, TShiftState {}), &TfrmMainWindow::mnuControlPanel},
        {ShortCut('T', TShiftState {ssCtrl}), &TfrmMainWindow::mnuTotalFocus},
        {ShortCut('W', TShiftState {ssCtrl}), &TfrmMainWindow::mnuSeriesShowLeft},
        {ShortCut('W', TShiftState {ssCtrl, ssAlt}), &TfrmMainWindow::mnuSeriesShowRight},
        {ShortCut('R', TShiftState {ssCtrl}), &TfrmMainWindow::mnuSaveZoom},
        {ShortCut('I', TShiftState {ssCtrl}), &TfrmMainWindow::mnuInformation},
        {ShortCut(VK_F5, TShiftState {}), &TfrmMainWindow::mnuDeviceON},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(main->mnuMainMenu->FindItem(c.key), main->*c.item) << ShortCutToText(c.key);
        EXPECT_EQ((main->*c.item)->ShortCut(), c.key) << (main->*c.item)->Name();
    }
    // Exit has no key on either the menu item or its action, so no shortcut can end the program.
    EXPECT_EQ(main->mnuFileExitItem->ShortCut(), 0);
    EXPECT_EQ(main->actFileExit->ShortCut(), 0);
}

// The system locale decides the start language; de_AT shows that a German region other than
// Germany still gives German.
TEST_F(MainWindowTest, StartsInTheSystemLanguage)
{
    struct Case {
        const char* locale;
        int language;
        const char* file;
        const char* openHint;
        const char* exitCaption;
        const char* filter;
    };
    const Case cases[] = {
        {"de_AT.UTF-8", LanguageGerman, "&Datei", "Öffnen|Datei öffnen", "&Beenden",
            "Datendateien (*.csv,*.xlu)|*.csv;*.xlu"},
        {"en_US.UTF-8", LanguageEnglish, "&File", "Open|Open file", "&Exit",
            "Data files (*.csv,*.xlu)|*.csv;*.xlu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        StartProgram(c.locale);
        EXPECT_EQ(main->LanguageIndex, c.language);
        EXPECT_EQ(main->Language->GetLanguage(), c.language);
        EXPECT_EQ(main->mnuFile->Caption(), c.file);
        EXPECT_EQ(main->mnuOpenFile->Hint(), AnsiString::FromUtf8(c.openHint));
        EXPECT_EQ(main->btnFileOpen->Hint(), AnsiString::FromUtf8(c.openHint));
        EXPECT_EQ(main->mnuFileExitItem->Caption(), c.exitCaption);
        EXPECT_EQ(main->dlgOpenDialog->Filter, c.filter);
        // Only the chosen language's item carries SelectedLanguageImage; the other has -1.
        EXPECT_EQ(main->mnuGerman->ImageIndex(), c.language == LanguageGerman ? SelectedLanguageImage : -1);
        EXPECT_EQ(main->mnuEnglish->ImageIndex(), c.language == LanguageEnglish ? SelectedLanguageImage : -1);
        EXPECT_EQ(main->Caption(), "Kelvanor 1.4");
        // Torn down between rounds so that the next StartProgram begins with a fresh program in
        // the other locale.
        TearDown();
    }
}

TEST_F(MainWindowTest, LanguageSwitchRelabelsEverythingAtRunTime)
{
    StartProgram("de_DE.UTF-8");
    // One window in slot 1 with a German caption, to see that the switch reaches channel windows
    // too.
    StandInChannel channel(main, 1);
    channel.window->SetCaption(AnsiString::FromUtf8("Datenaufzeichnung / Kanal 1"));
    // Both globals reset so the log holds only this switch and no window throws.
    Relabelled.clear();
    FailingChannel = 0;

    main->mnuEnglish->Click();
    EXPECT_EQ(main->LanguageIndex, LanguageEnglish);
    EXPECT_EQ(Language->GetLanguage(), LanguageEnglish);
    EXPECT_EQ(main->mnuEnglish->ImageIndex(), SelectedLanguageImage);
    EXPECT_EQ(main->mnuGerman->ImageIndex(), -1);

    struct Case {
        TMenuItem* TfrmMainWindow::*item;
        const char* caption;
        const char* hint;
    };
    const Case english[] = {
        {&TfrmMainWindow::mnuFile, "&File", "File menu"},
        {&TfrmMainWindow::mnuDatenaufzeichnung, "Record data", "Record data of a device"},
        {&TfrmMainWindow::mnuFileSaveItem, "&Save", "Save|Save current file"},
        {&TfrmMainWindow::mnuCutItem, "Cut", "Edit|Cut and copy object to clipboard"},
        {&TfrmMainWindow::mnuSeriesShowRight, "Arrange right axis", "Arrange right axis"},
        {&TfrmMainWindow::mnuControlPanel, "Control", "Show / Hide Control Panel"},
        {&TfrmMainWindow::mnuLanguage, "S&prache / &Language", "Choose your language"},
        {&TfrmMainWindow::mnuExport, "Export graph", ""},
    };
    for (const Case& c : english) {
        EXPECT_EQ((main->*c.item)->Caption(), c.caption);
        // An empty hint means that item's hint is not checked.
        if (*c.hint) {
            EXPECT_EQ((main->*c.item)->Hint(), c.hint);
        }
    }
    EXPECT_EQ(main->cmdTotalFocus->Hint(), "Overview (Strg+T)");
    EXPECT_EQ(main->cmdSeriesShowRight->Hint(), "Arrange right axis (Strg+Alt+W)");
    EXPECT_EQ(main->btnCascade->Hint(), "Cascade");
    EXPECT_EQ(main->dlgOpenDialog->Title, "Open data file");
    EXPECT_EQ(main->dlgSaveDialog->Title, "Save data file");
    EXPECT_EQ(main->dlgSaveDialog->Filter, "Data files (*.csv)|*.csv");
    EXPECT_EQ(frmWait->txtWait->Caption(), "File is loading. Please wait.");
    EXPECT_EQ(frmFileReader->Caption(), "Import data");
    // Only the start of the text is compared, the first 34 characters.
    EXPECT_EQ(UnusableFileNameText().SubString(1, 34), "This file name cannot be used: it ");
    EXPECT_EQ(main->Caption(), "Kelvanor 1.4");
    EXPECT_EQ(main->mnuPrintMemo->Caption(), "Memo");
    // Exactly one call: the one open window, with English and its slot number.
    ASSERT_EQ(Relabelled.size(), 1u);
    EXPECT_EQ(Relabelled[0], std::make_pair(LanguageEnglish, 1));
    // The base ApplyLanguage puts the caption into the new language.
    EXPECT_EQ(channel.window->Caption(), "Data record / Channel 1");

    main->mnuGerman->Click();
    EXPECT_EQ(main->mnuFile->Caption(), "&Datei");
    EXPECT_EQ(main->mnuSaveZoom->Hint(), AnsiString::FromUtf8("Zoom-Grenze setzen"));
    EXPECT_EQ(main->cmdTotalFocus->Hint(), "Gesamte Ansicht (Strg+T)");
    EXPECT_EQ(frmWait->txtWait->Caption(), "Datei wird geladen. Bitte warten.");
    EXPECT_EQ(frmFileReader->Caption(), "Datei importieren");
    EXPECT_EQ(UnusableFileNameText().SubString(1, 47), "Dieser Dateiname kann nicht verwendet werden: E");
    EXPECT_EQ(main->mnuGerman->ImageIndex(), SelectedLanguageImage);

    // Choosing the active language again changes nothing.
    main->mnuGerman->Click();
    EXPECT_EQ(main->mnuFile->Caption(), "&Datei");
}

// Slot 1 throws, yet slot 3 is still relabelled after it, in rising slot order, and the main
// window itself ends up German.
TEST_F(MainWindowTest, ChannelWindowFailingToRelabelDoesNotStopTheOthers)
{
    StartProgram("en_US.UTF-8");
    StandInChannel first(main, 1);
    StandInChannel second(main, 3);
    Relabelled.clear();
    FailingChannel = 1;
    main->mnuGerman->Click();
    ASSERT_EQ(Relabelled.size(), 2u);
    EXPECT_EQ(Relabelled[0].second, 1);
    EXPECT_EQ(Relabelled[1].second, 3);
    EXPECT_EQ(main->mnuFile->Caption(), "&Datei");
}

TEST_F(MainWindowTest, AskYesNoLabelsTheButtonsInTheProgramsLanguage)
{
    for (int language : {LanguageGerman, LanguageEnglish}) {
        StartProgram(language == LanguageGerman ? "de_DE.UTF-8" : "en_US.UTF-8");
        const AnsiString yes = language == LanguageGerman ? "&Ja" : "&Yes";
        const AnsiString no = language == LanguageGerman ? "&Nein" : "&No";
        // The toolkit's own captions, in either language, become the program's.
        const std::pair<const char*, const char*> toolkitLabels[] = {{"&Yes", "&No"}, {"&Ja", "&Nein"}};
        for (const auto& labels : toolkitLabels) {
            std::unique_ptr<TForm> dialog(CreateMessageDialog("?", mtWarning, TMsgDlgButtons {mbYes, mbNo}));
            auto* yesButton = FindChild<TButton>(dialog.get(), "Yes");
            auto* noButton = FindChild<TButton>(dialog.get(), "No");
            yesButton->SetCaption(labels.first);
            noButton->SetCaption(labels.second);
            // Captions change, but each button keeps its modal result, so the answer still maps to
            // yes or no.
            main->LabelYesNoButtons(dialog.get());
            EXPECT_EQ(yesButton->Caption(), yes) << labels.first;
            EXPECT_EQ(noButton->Caption(), no) << labels.second;
            EXPECT_EQ(yesButton->ModalResult(), mrYes);
            EXPECT_EQ(noButton->ModalResult(), mrNo);
            EXPECT_EQ(dialog->Caption(), language == LanguageGerman ? "Warnung" : "Warning");
        }

        // Three scripted answers: Yes gives true, while No and Cancel both give false.
        ScriptedModals modals;
        modals.Expect([&](const TModalRequest& r) {
            EXPECT_EQ(r.Text, "Go on?");
            EXPECT_EQ(FindChild<TButton>(r.Form, "Yes")->Caption(), yes);
            TModalAnswer a;
            a.Result = mrYes;
            return a;
        });
        modals.ExpectFormResult(mrNo);
        modals.ExpectFormResult(mrCancel);
        EXPECT_TRUE(main->AskYesNo("Go on?"));
        EXPECT_FALSE(main->AskYesNo("Go on?"));
        EXPECT_FALSE(main->AskYesNo("Go on?"));
        TearDown();
    }
}

// FindFreeChannel returns the lowest unused slot, e.g. with 1 and 2 used it returns 3, and -1 once
// all ten are used; freeing 7 makes 7 the answer.
TEST_F(MainWindowTest, ChannelSlots)
{
    StartProgram();
    EXPECT_EQ(main->FindFreeChannel(), 1);
    main->SetChannelUsed(1, true);
    main->SetChannelUsed(2, true);
    EXPECT_EQ(main->FindFreeChannel(), 3);
    for (int channel = 1; channel <= ChannelCount; ++channel)
        main->SetChannelUsed(channel, true);
    EXPECT_EQ(main->FindFreeChannel(), -1);
    main->SetChannelUsed(7, false);
    EXPECT_EQ(main->FindFreeChannel(), 7);
    // Numbers outside 1..10 are never used and never written.
    main->SetChannelUsed(0, true);
    main->SetChannelUsed(11, true);
    EXPECT_FALSE(main->IsChannelUsed(0));
    EXPECT_FALSE(main->IsChannelUsed(11));
    EXPECT_FALSE(main->IsChannelUsed(-3));
    EXPECT_EQ(main->ActiveChannel(), -1);
}

// With no channel window, CloseQuery agrees without any question, and the language object stays
// usable: text 17 is still "&Exit".
TEST_F(MainWindowTest, CloseWithoutChannelWindowsAsksNothingAndKeepsTheLanguage)
{
    StartProgram();
    ScriptedModals modals; // any question fails the test
    CLanguage* language = main->Language;
    EXPECT_TRUE(main->CloseQuery());
    EXPECT_EQ(CLanguage::Instance(), language);
    EXPECT_EQ(language->GetText(17), "&Exit");
}

// No refuses the close: the window is neither asked to close nor removed from its slot.
TEST_F(MainWindowTest, CloseWithAChannelWindowAnsweredNoChangesNothing)
{
    StartProgram();
    StandInChannel channel(main, 1);
    ScriptedModals modals;
    modals.Expect([](const TModalRequest& r) {
        EXPECT_EQ(r.Text, "Close ALL data channels and end the program?");
        EXPECT_EQ(r.Caption, "Warning");
        TModalAnswer a;
        a.Result = mrNo;
        return a;
    });
    EXPECT_FALSE(main->CloseQuery());
    EXPECT_EQ(channel.closeCalls, 0);
    EXPECT_TRUE(main->IsChannelUsed(1));
    EXPECT_EQ(mdiSubWindow[1], channel.window);
    EXPECT_EQ(main->MDIChildCount(), 1);
}

// Yes closes every window once, with main as sender and caHide handed in; the slots are freed at
// once, and the MDI children go only after events are processed.
TEST_F(MainWindowTest, CloseWithChannelWindowsAnsweredYesClosesThemWithoutTheirQuestion)
{
    StartProgram("de_DE.UTF-8");
    StandInChannel first(main, 1);
    StandInChannel second(main, 4);
    ScriptedModals modals;
    modals.Expect([](const TModalRequest& r) {
        EXPECT_EQ(
            r.Text, AnsiString::FromUtf8("Wollen Sie ALLE offenen Datenkanäle und die Anwendung schließen?"));
        TModalAnswer a;
        a.Result = mrYes;
        return a;
    });
    EXPECT_TRUE(main->CloseQuery());
    for (StandInChannel* c : {&first, &second}) {
        EXPECT_EQ(c->closeCalls, 1);
        EXPECT_EQ(c->closeSender, main);
        // "Hide" is how the main window tells a channel window not to ask.
        EXPECT_EQ(c->actionSeen, caHide);
    }
    EXPECT_FALSE(main->IsChannelUsed(1));
    EXPECT_FALSE(main->IsChannelUsed(4));
    EXPECT_EQ(mdiSubWindow[1], nullptr);
    EXPECT_EQ(mdiSubWindow[4], nullptr);
    EXPECT_TRUE(PumpUntil([&] { return main->MDIChildCount() == 0; }));
    // The language object lives on until the windows are gone.
    EXPECT_EQ(main->Language, CLanguage::Instance());
}

// Before the layout is frozen (AllowResize true) any size passes as asked, even a height of 10.
TEST_F(MainWindowTest, ResizeRuleAfterTheLayoutIsFrozen)
{
    StartProgram();
    const int width = main->Width();
    int newWidth = width + 300, newHeight = 10;
    bool resize = true;
    main->FormCanResize(main, newWidth, newHeight, resize);
    EXPECT_TRUE(resize) << "every resize passes before the first title display";
    EXPECT_EQ(newHeight, 10);

    // Afterwards every size down to the designed one passes; smaller ones are held at it.
    main->AllowResize = false;
    // Afterwards each side is clamped to its own minimum: minWidth-1 by minHeight+5 becomes
    // minWidth by minHeight+5, and 200x100 becomes the minimum frame; the resize itself is never
    // refused.
    const int minWidth = main->MinimumFrameWidth(), minHeight = main->MinimumFrameHeight();
    EXPECT_GT(minWidth, 0);
    EXPECT_GT(minHeight, 0);
    struct Case {
        int width, height;
        int takenWidth, takenHeight;
    };
    const Case cases[] = {
        {minWidth + 300, minHeight + 200, minWidth + 300, minHeight + 200},
        {minWidth, minHeight, minWidth, minHeight},
        {minWidth - 1, minHeight + 5, minWidth, minHeight + 5},
        {200, 100, minWidth, minHeight},
    };
    for (const Case& c : cases) {
        newWidth = c.width;
        newHeight = c.height;
        resize = true;
        main->FormCanResize(main, newWidth, newHeight, resize);
        EXPECT_TRUE(resize) << c.width << "x" << c.height;
        EXPECT_EQ(newWidth, c.takenWidth) << c.width << "x" << c.height;
        EXPECT_EQ(newHeight, c.takenHeight) << c.width << "x" << c.height;
    }
}

TEST_F(MainWindowTest, TheMaximisedFrameCanBeRestoredMovedAndSizedOnceTheLayoutIsFrozen)
{
    StartProgram();
    main->Show();
    PumpUntil([&] { return main->WindowState() == wsMaximized; });
    const TRect area = Screen->WorkAreaRect();
    ASSERT_EQ(main->WindowState(), wsMaximized);
    EXPECT_EQ(main->Width(), area.Width());
    // Frozen as the first title display freezes it.
    main->Constraints()->SetMinWidth(main->MinimumFrameWidth());
    main->Constraints()->SetMinHeight(main->MinimumFrameHeight());
    main->AllowResize = false;
    QWidget* window = main->Impl()->Widget;
    EXPECT_LT(window->minimumWidth(), area.Width());
    EXPECT_LT(window->minimumHeight(), area.Height());

    // Restored: smaller than the work area, where it was before it was maximised, and not sent
    // back to the maximised state.
    main->SetWindowState(wsNormal);
    EXPECT_TRUE(PumpUntil([&] { return main->Width() < area.Width(); }));
    EXPECT_EQ(main->WindowState(), wsNormal);
    EXPECT_LT(main->Height(), area.Height());
    EXPECT_GE(main->Top(), area.Top);

    // Moved and sized down by the user: down to the smallest frame, not below.
    window->setGeometry(40, 30, main->MinimumFrameWidth() + 50, main->MinimumFrameHeight() + 20);
    Application->ProcessMessages();
    EXPECT_EQ(main->Left(), 40);
    EXPECT_EQ(main->Width(), main->MinimumFrameWidth() + 50);
    EXPECT_EQ(main->WindowState(), wsNormal);
    // A resize to 300x200 is held at the minimum frame size and leaves the frame in the normal
    // state.
    window->resize(300, 200);
    Application->ProcessMessages();
    EXPECT_EQ(window->width(), main->MinimumFrameWidth());
    EXPECT_EQ(window->height(), main->MinimumFrameHeight());
    EXPECT_EQ(main->WindowState(), wsNormal);

    // Maximised again it fills the work area.
    main->SetWindowState(wsMaximized);
    EXPECT_TRUE(PumpUntil([&] { return main->Width() == area.Width(); }));
}

TEST_F(MainWindowTest, ExitClosesTheMainWindowAndEndsTheMessageLoop)
{
    StartProgram();
    // The title timer is turned off so that only the queued exit runs inside the message loop.
    main->tmrPopUp->SetEnabled(false);
    // Queued so that Exit runs from within Run; Run returns once the application has terminated.
    TThread::Queue([&] { main->actFileExit->Execute(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(main->Visible());
    // Clears the terminated flag so that later tests can run the message loop again.
    Application->ClearTerminatedForTesting();
}

} // namespace

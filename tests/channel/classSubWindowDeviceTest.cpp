// The channel window with a real link and the device simulator behind a pseudo-terminal linked as
// COM3: connect, identify, record, close.

#include "SimulatorFixture.h"

#include "comm/classIdentification.h"
#include "comm/classIdentificationWindow.h"
#include "comm/classdevicelink.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QWidget>

namespace {

class DeviceRecording : public SimulatorFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        SetUpLink(300, 100);
        ASSERT_TRUE(simulator.Start(true, false)) << simulator.Error();
        ASSERT_FALSE(simulator.LinkAsPort(3).empty());
        window = NewRecordWindow();
        ChooseSerialPort();
        window->cmbActual->SetItemIndex(0);
    }
};

TEST_F(DeviceRecording, IdentifiedDeviceRecordsItsValuesUntilTheWindowCloses)
{
    ModalScript script;
    script.ExpectFile("TSaveDialog", Scratch("run"));
    ConnectAndConfirm(60000);
    ASSERT_TRUE(PumpUntil([&] { return window->Recording; }, 20000));
    EXPECT_EQ(window->SerialNumber, 4711);
    EXPECT_EQ(window->DeviceName, "KV SIM 200");
    EXPECT_EQ(window->memConnections->Lines()->Strings(0), "KV SIM 200 / COM 3");
    EXPECT_EQ(window->graDataGraph->Title()->Text()->Strings(0), "KV SIM 200 / COM 3");
    EXPECT_DOUBLE_EQ(window->LowerLimit, -40.0);
    EXPECT_DOUBLE_EQ(window->UpperLimit, 200.0);
    EXPECT_EQ(window->ValueSeries[vsTC]->Tag(), 1);

    // Ticks until a poll cycle has brought the device's values into the chart.
    window->tmrDataUpdate->SetEnabled(false);
    ASSERT_TRUE(PumpUntil(
        [&] {
            AdvanceSeconds(1);
            window->tmrDataUpdateTimer(window->tmrDataUpdate);
            // The first row waits for the first poll cycle: the series may still be empty.
            const auto* internal = window->ValueSeries[vsTIntern]->YValues();
            const auto* controlled = window->ValueSeries[vsTC]->YValues();
            return internal->Count() > 0 && controlled->Count() > 0 && internal->Last() == 25.5
                && controlled->Last() == 21.0;
        },
        20000));
    EXPECT_DOUBLE_EQ(window->ValueSeries[vsSollwert]->YValues()->Last(), 30.0);
    EXPECT_DOUBLE_EQ(window->ValueSeries[vsTExtern]->YValues()->Last(), 24.25);

    script.Expect("Really close data channel 1?", mrYes);
    TCloseAction action = caFree;
    window->FormClose(window, action);
    EXPECT_EQ(action, caFree);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Scratch("run_11.csv").c_str())));
    EXPECT_EQ(window->Links[1], nullptr);
    EXPECT_EQ(ChannelLinks[1], nullptr);
}

TEST_F(DeviceRecording, SilentDeviceLeavesAFailedLinkThatTheNextClickReplaces)
{
    DeviceKnobs knobs;
    knobs.Silent = true;
    simulator.SetKnobs(knobs);
    ConnectAndConfirm(60000);
    ASSERT_TRUE(PumpUntil([&] { return window->FailedLinkPending; }, 20000));
    EXPECT_TRUE(window->ConnectionIdle);
    EXPECT_FALSE(window->Recording);
    EXPECT_NE(window->Links[1], nullptr);

    simulator.SetKnobs(DeviceKnobs());
    ModalScript script;
    script.ExpectFile("TSaveDialog", Scratch("second"));
    ConnectAndConfirm(60000);
    ASSERT_TRUE(PumpUntil([&] { return window->Recording; }, 20000));
    EXPECT_FALSE(window->FailedLinkPending);
}

TEST_F(DeviceRecording, WindowClosedDuringTheIdentificationStopsIt)
{
    window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
    auto* link = dynamic_cast<CDeviceLink*>(window->Links[1]);
    ASSERT_NE(link, nullptr);
    CIdentification* identification = link->Identification;
    ASSERT_TRUE(PumpUntil([&] { return identification->Dialog != nullptr; }, 20000));
    ModalScript script;
    script.Expect("Really close data channel 1?", mrYes);
    TCloseAction action = caFree;
    window->FormClose(window, action);
    EXPECT_EQ(action, caFree);
    EXPECT_EQ(window->Links[1], nullptr);
    EXPECT_EQ(ChannelLinks[1], nullptr);
    // Nothing of the identification arrives afterwards.
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        CheckSynchronize(5);
    }
    EXPECT_FALSE(window->Recording);
    EXPECT_FALSE(window->FailedLinkPending);
}

// While the device is identified, its dialog holds the program: the rest of the program takes no
// click, key or close, and a connect the window is asked for all the same (a click that came
// through, the menu's command) leaves the link under identification alone. The dialog's close waits
// for the outcome and then takes it as OK does.
TEST_F(DeviceRecording, TheIdentificationHoldsTheWindowUntilItIsThroughAndNothingStartsTwice)
{
    window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
    auto* link = dynamic_cast<CDeviceLink*>(window->Links[1]);
    ASSERT_NE(link, nullptr);
    CIdentification* identification = link->Identification;
    ASSERT_NE(identification, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return identification->Dialog != nullptr; }, 20000));
    TfrmIdentification* dialog = identification->Dialog;
    QWidget* frame = dialog->Impl()->Widget;
    EXPECT_EQ(QApplication::activeModalWidget(), frame);

    const auto unchanged = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(window->Links[1], link);
        EXPECT_EQ(ChannelLinks[1], link);
        EXPECT_EQ(link->Identification, identification);
        EXPECT_EQ(identification->Dialog, dialog);
        int dialogs = 0;
        for (int i = 0; i < Screen->FormCount(); ++i)
            dialogs += dynamic_cast<TfrmIdentification*>(Screen->Forms(i)) != nullptr;
        EXPECT_EQ(dialogs, 1);
    };
    // Before the outcome: the dialog's close is refused, a second connect does nothing.
    frame->close();
    Application->ProcessMessages();
    EXPECT_TRUE(frame->isVisible());
    window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
    unchanged("while probing");

    ASSERT_TRUE(PumpUntil([&] { return dialog->bitOK->Enabled(); }, 60000));
    window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
    unchanged("with the outcome shown");
    EXPECT_EQ(QApplication::activeModalWidget(), frame);

    // The dialog's close, once the outcome is there: the device is taken as with OK.
    ModalScript script;
    script.ExpectFile("TSaveDialog", Scratch("held"));
    frame->close();
    ASSERT_TRUE(PumpUntil([&] { return window->Recording; }, 20000));
    EXPECT_EQ(window->Links[1], link);
    EXPECT_EQ(ChannelLinks[1], link);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
    EXPECT_EQ(window->Links[1], link);
}

} // namespace

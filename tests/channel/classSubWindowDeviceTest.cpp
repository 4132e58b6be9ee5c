// The channel window with a real link and the device simulator behind a pseudo-terminal linked as
// COM3: connect, identify, record, close.

#include "SimulatorFixture.h"

#include "comm/classIdentification.h"
#include "comm/classIdentificationWindow.h"
#include "comm/classdevicelink.h"
#include "platform/forms/Buttons.h"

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

} // namespace

/*
 * Tests RS485 links in which several channels share one serial port on a simulated bus, each
 * channel addressing its own slave. Before each test the fixture starts the bus on COM5 with two
 * slaves that have different values, and it stops the bus after the base teardown. The helpers go
 * from a connected link (Opened) to an identified, recording one (Polling) and back to a closed
 * channel whose slot is free (CloseChannel). The tests check that the second channel reuses the
 * first's handle, that each slave's values stay apart, that the port stays open while any channel
 * still uses it, and that identification probes and poll passes take turns on the bus.
 */
#include "LinkTestSupport.h"

#include "comm/classTransceiverRS485.h"
#include "comm/classbrenkprotocol.h"
#include "comm/classrs485.h"
#include "platform/system/SerialPort.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest.h>

namespace {

// Opening succeeds only while no link holds COM5, so the tests use it to see whether the shared
// port has been released.
bool PortIsFree(const char* name = "COM5")
{
    TSerialPort port;
    return port.Open(name);
}

class RS485Test : public LinkTest {
protected:
    // Slave 1 keeps the default name and reads 11, and slave 2 reads 22, so a value that reaches
    // the wrong link shows at once; the port name must not be empty, or the links would have no
    // COM5 to open.
    void SetUp() override
    {
        LinkTest::SetUp();
        ASSERT_TRUE(bus.Start());
        ASSERT_FALSE(bus.LinkAsPort(5).empty());
        DeviceState first;
        first.TIntern = 11.0;
        DeviceState second;
        second.Name = "KV SIM 2";
        second.TIntern = 22.0;
        bus.SetDevice(1, first);
        bus.SetDevice(2, second);
    }
    // The base teardown runs first, so the links are gone before the bus they poll stops.
    void TearDown() override
    {
        LinkTest::TearDown();
        bus.Stop();
    }

    // The slave address is passed as text, like the other controls; an empty one makes
    // ReadSettings throw EConvertError.
    static TConnectionControls BusControls(int slave)
    {
        TConnectionControls c = SerialControls("COM5");
        c.Slave = AnsiString(slave);
        return c;
    }

    // Connected but not identified: the link neither probes nor polls until the caller goes on.
    CRS485* Opened(int channel, int slave)
    {
        CRS485* link = AddLink<CRS485>(channel);
        EXPECT_TRUE(Connect(link, channel, BusControls(slave)));
        return link;
    }

    CRS485* Polling(int channel, int slave)
    {
        CRS485* link = Opened(channel, slave);
        Identify(link, channel);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        StartRecording(link, channel);
        EXPECT_TRUE(WaitForCycle(link));
        return link;
    }

    // Mode 3 ends the channel's thread; the slot is then marked unused so that the channel no
    // longer counts for the port.
    void CloseChannel(CRS485* link, int channel)
    {
        link->Close(3, channel);
        DeleteLink(link);
        SetChannelSlotUsed(channel, false);
    }

    TSimulatedBus bus;
};

TEST_F(RS485Test, TwoSlavesOnOnePortEachGetTheirOwnValues)
{
    // The flag is down while no link has made a pass.
    EXPECT_FALSE(RS485BusBusy);
    CRS485* first = Polling(1, 1);
    // The first pass never waits for the bus; from then on the flag stays up.
    EXPECT_TRUE(RS485BusBusy);

    // The second channel opens no port of its own: its handle stays null and it uses the first
    // channel's shared handle, with its frames addressed to slave 02.
    CRS485* second = Opened(2, 2);
    EXPECT_EQ(second->PortHandle, nullptr);
    EXPECT_EQ(second->SharedHandle, first->SharedHandle);
    EXPECT_EQ(second->OwnTransceiver(2)->Protocol()->ProbeCell(prG, pcFrame).SubString(1, 5), "[M02G");
    Identify(second, 2);
    ASSERT_TRUE(ViewOf(second).ConnectionSucceeded);
    StartRecording(second, 2);
    ASSERT_TRUE(WaitForCycle(second));

    Tick(first);
    ASSERT_TRUE(WaitForCycle(first));
    EXPECT_DOUBLE_EQ(first->DeviceValues.TIntern, 11.0);
    EXPECT_DOUBLE_EQ(second->DeviceValues.TIntern, 22.0);
    EXPECT_EQ(ViewOf(first).Connections, (std::vector<AnsiString> {"KV SIM 200 / COM 5 / SLAVE 1"}));
    EXPECT_EQ(ViewOf(second).Connections, (std::vector<AnsiString> {"KV SIM 2 / COM 5 / SLAVE 2"}));
    // Slave 2 has been asked for G repeatedly, so its polling runs beside channel 1's.
    EXPECT_GE(bus.RequestCount(2, "G"), 4);
    EXPECT_TRUE(ViewOf(first).SerialData.empty());
    EXPECT_TRUE(ViewOf(second).SerialData.empty());
}

TEST_F(RS485Test, ClosingOneChannelLeavesTheBusToTheOther)
{
    CRS485* first = Polling(1, 1);
    CRS485* second = Polling(2, 2);
    Tick(first);
    Tick(second);
    // Channel 2 still polls, so closing channel 1 must leave the port open.
    CloseChannel(first, 1);
    EXPECT_FALSE(PortIsFree());

    DeviceState state;
    state.Name = "KV SIM 2";
    state.TIntern = 33.0;
    bus.SetDevice(2, state);
    // The cycle already running may carry the old value; only the cycle of the following tick is
    // sure to bring 33.
    ASSERT_TRUE(WaitForCycle(second));
    Tick(second);
    ASSERT_TRUE(WaitForCycle(second));
    EXPECT_DOUBLE_EQ(second->DeviceValues.TIntern, 33.0);
    EXPECT_TRUE(ViewOf(second).SerialData.empty());

    CloseChannel(second, 2);
    // With the last channel closed, the port is released.
    EXPECT_TRUE(PortIsFree());
}

TEST_F(RS485Test, OpenerClosingWhileTheSharerStillIdentifiesKeepsThePortOpen)
{
    CRS485* first = Polling(1, 1);
    CRS485* second = Opened(2, 2);
    second->StartIdentification(2);
    CIdentification* id = second->Identification;
    // Channel 2's probes are under way (progress at least 10) before the channel that opened the
    // port closes.
    ASSERT_TRUE(PumpUntil([&] { return id->Dialog && id->Dialog->proIdentification->Position() >= 10; }));
    // The sharer is not recording yet, so no other channel counts as connected on the port.
    CloseChannel(first, 1);
    EXPECT_FALSE(PortIsFree());

    // The OK button is enabled once the identification has finished; this may take up to 20
    // seconds.
    ASSERT_TRUE(PumpUntil([&] { return id->Dialog && id->Dialog->bitOK->Enabled(); }, 20000));
    id->Dialog->bitOK->Click();
    ASSERT_TRUE(PumpUntil([&] { return ViewOf(second).ConnectionResults > 0; }));
    EXPECT_TRUE(ViewOf(second).ConnectionSucceeded);
    StartRecording(second, 2);
    ASSERT_TRUE(WaitForCycle(second));
    EXPECT_DOUBLE_EQ(second->DeviceValues.TIntern, 22.0);
    EXPECT_TRUE(ViewOf(second).SerialData.empty());
    CloseChannel(second, 2);
    EXPECT_TRUE(PortIsFree());
}

TEST_F(RS485Test, HeldPortIsSharedOnlyWithARecordingRS485Channel)
{
    // In both cases the port is taken when channel 2 tries to open, and neither holder is a
    // recording RS485 channel, so the open fails with the message box and no thread is made.
    struct Case {
        const char* what;
        bool recording;
        bool sameInterface;
    };
    const Case cases[] = {
        {"held by another program", false, false},
        {"held by a channel that still identifies", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSerialPort holder;
        CRS485* owner = nullptr;
        if (c.sameInterface)
            owner = Opened(1, 1);
        else
            ASSERT_TRUE(holder.Open("COM5"));
        // The slot mirrors whether channel 1 has a link on the port.
        SetChannelSlotUsed(1, c.sameInterface);
        ModalScript script;
        script.Expect("Serial port not accessible!", IDOK);
        CRS485* link = AddLink<CRS485>(2);
        ViewOf(link).Controls = BusControls(2);
        ASSERT_TRUE(link->ReadSettings(2));
        EXPECT_FALSE(link->Open(2));
        EXPECT_EQ(ChannelTransceivers[2], nullptr);
        DeleteLink(link);
        if (owner)
            DeleteLink(owner);
        // The slot is cleared so that the next case starts from a free channel 1.
        SetChannelSlotUsed(1, false);
    }
}

TEST_F(RS485Test, SlaveAddressIsReadAfterThePort)
{
    CRS485 link;
    TFakeView view;
    TViewSlot viewSlot(1, &view);
    EXPECT_EQ(link.GetInterfaceName(), "RS485");
    view.Controls = BusControls(7);
    ASSERT_TRUE(link.ReadSettings(1));
    EXPECT_EQ(link.GetSlaveAddress(), 7);
    // With an empty slave address the read throws, but the port name has already been taken from
    // the new controls.
    view.Controls.Slave = "";
    view.Controls.Port = "COM6";
    EXPECT_THROW(link.ReadSettings(1), EConvertError);
    EXPECT_EQ(link.GetPortName(), "COM6");
}

TEST_F(RS485Test, AnswersOfAnotherSlaveAreIgnored)
{
    // Slave 3 is not on the bus: its probes go unanswered, and the identification fails.
    CRS485* link = Opened(1, 3);
    const TIdentificationView view = Identify(link, 1);
    EXPECT_FALSE(ViewOf(link).ConnectionSucceeded);
    // Slave 3 got three V probes, and slave 1 none, so no request strayed to another address.
    EXPECT_EQ(bus.RequestCount(3, "V"), 3);
    EXPECT_EQ(bus.RequestCount(1, "V"), 0);
    ASSERT_FALSE(view.Memo.empty());
    EXPECT_EQ(view.Memo[0], "Device recognition failed.");
    // An answer that reaches the link from slave 1 changes nothing.
    link->ParseAnswer(nullptr, AnsiString(DeviceSimulator::Answer(DeviceState(), "G", 1)), 1);
    EXPECT_DOUBLE_EQ(link->DeviceValues.TIntern, 0.0);
}

TEST_F(RS485Test, ProbesOfAChannelThatIdentifiesTakeTheirTurnOnTheBus)
{
    // Channel 1 polls without a break while channel 2 recognises its slave on the same port: no
    // probe may cut into a pass, nor a pass into a probe. Every request is answered here: a read
    // time-out of seconds keeps a loaded machine's late answer from passing for a turn cut into.
    LinkTimings.SerialReadTimeout = 3000;
    CRS485* first = Polling(1, 1);
    CRS485* second = Opened(2, 2);
    second->StartIdentification(2);
    CIdentification* id = second->Identification;
    ASSERT_NE(id, nullptr);
    // Counts the ticks that began a new cycle, as opposed to those that only consumed an error.
    int cycles = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // The window's update tick: the next cycle, and an error flag consumed.
            if (!first->PollRequest || first->CommError) {
                cycles += first->PollRequest ? 0 : 1;
                Tick(first);
            }
            return id->Dialog && id->Dialog->bitOK->Enabled();
        },
        60000));
    EXPECT_GE(cycles, 1);
    TStrings* lines = id->Dialog->memIdentification->Lines();
    ASSERT_GT(lines->Count(), 0);
    EXPECT_EQ(
        lines->Strings(lines->Count() - 1), "The device supports the TVR commands: V F G L S1 S2 S3 C P");
    // Exactly three V probes reached slave 2 while channel 1 was polling.
    EXPECT_EQ(bus.RequestCount(2, "V"), 3);
    id->Dialog->bitOK->Click();
    ASSERT_TRUE(PumpUntil([&] { return ViewOf(second).ConnectionResults > 0; }, 10000));
    EXPECT_TRUE(ViewOf(second).ConnectionSucceeded);
    Tick(first);
    ASSERT_TRUE(WaitForCycle(first));
    // No time-out or synchronisation line for channel 1 shows that no probe broke into one of its
    // passes.
    EXPECT_EQ(ViewOf(first).SerialData, std::vector<AnsiString>());
}

} // namespace

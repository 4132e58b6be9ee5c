/*
 * Tests the device simulator in two ways. Its static RequestFrame, Answer and Checksum functions
 * are checked for frame layout, lengths, length field and checksum without any I/O. A fixture
 * starts the simulator on a pseudo-terminal linked as COM3 and talks to it through TSerialPort, or
 * over TCP through plain sockets. Knobs set with SetKnobs shape how the running device answers,
 * and its Requests list lets the fixture tell when a request was taken even if nothing comes back.
 */
#include "tests/support/DeviceSimulator.h"

#include "platform/system/SerialPort.h"
#include "tests/platform/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Each request frame is "[M", the address as two decimal digits, the text, a two-character
// hexadecimal checksum and a carriage return; address 12 appears as "12", so the address is not
// written in hexadecimal.
TEST(DeviceSimulatorFramesTest, RequestFramesCarryTheByteSumOfTheirCharacters)
{
    struct Case {
        int address;
        const char* text;
        const char* frame;
    };
    const Case cases[] = {
        {1, "G0D******", "[M01G0D******C0\r"},
        {12, "G0D******", "[M12G0D******C2\r"},
        {1, "V07", "[M01V07C6\r"},
        {1, "F07", "[M01F07B6\r"},
        {1, "C14*************", "[M01C14*************D3\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceSimulator::RequestFrame(c.address, c.text), c.frame);
}

TEST(DeviceSimulatorFramesTest, AnswersHaveTheirFixedLengthsLengthFieldAndChecksum)
{
    struct Case {
        const char* command;
        std::size_t length;
    };
    const Case cases[] = {
        {"G", 24}, {"V", 50}, {"S1", 31}, {"S2", 31}, {"S3", 31}, {"C", 28}, {"L", 26}, {"P", 19}, {"F", 38}};
    const DeviceState state;
    for (const Case& c : cases) {
        // Address 7 gives the prefix "[S07"; index 4 repeats the command letter and, for
        // two-character commands such as S1, index 7 holds the second character. The two hex
        // digits at index 5 give the length less the checksum and carriage return: for G, 24 - 3 =
        // 21, written "15".
        const std::string a = DeviceSimulator::Answer(state, c.command, 7);
        ASSERT_EQ(a.size(), c.length) << c.command;
        EXPECT_EQ(a.substr(0, 4), "[S07");
        EXPECT_EQ(a[4], c.command[0]);
        if (c.command[1]) {
            EXPECT_EQ(a[7], c.command[1]);
        }
        EXPECT_EQ(std::strtol(a.substr(5, 2).c_str(), nullptr, 16), static_cast<long>(c.length - 3))
            << c.command;
        // The checksum covers every character before it, the length field included.
        EXPECT_EQ(a.substr(c.length - 3, 2), DeviceSimulator::Checksum(a.substr(0, c.length - 3)))
            << c.command;
        EXPECT_EQ(a.back(), '\r');
    }
    // A command the simulator does not know yields an empty answer.
    EXPECT_EQ(DeviceSimulator::Answer(state, "X", 1), "");
}

TEST(DeviceSimulatorFramesTest, FieldsSitAtTheirFixedPositions)
{
    DeviceState s;
    s.TIntern = -1.0;
    s.TExtern = 654.36;
    s.Setpoint = 30.0;
    s.Name = "VORKVJ 7";
    s.SerialNumber = 0x12AB;
    s.F = -100;
    s.Poko = 100;
    s.Drehzahl = 1500;
    // Positions count from 1, as the program reads them.
    auto at = [](const std::string& a, int pos, int width) {
        return a.substr(static_cast<std::size_t>(pos - 1), width);
    };
    const std::string g = DeviceSimulator::Answer(s, "G", 1);
    // Values go out as four hex digits of hundredths: the setpoint 30.0 is 3000, "0BB8", and -1.0
    // is -100, which as a 16-bit two's complement is "FF9C".
    EXPECT_EQ(at(g, 10, 4), "0BB8");
    EXPECT_EQ(at(g, 14, 4), "FF9C");
    EXPECT_EQ(at(g, 18, 4), "FF9C"); // 65436 hundredths: two's complement -100 or unsigned 654.36
    const std::string v = DeviceSimulator::Answer(s, "V", 1);
    // The name is padded with spaces to a fixed 40 characters.
    EXPECT_EQ(at(v, 8, 40), "VORKVJ 7" + std::string(32, ' '));
    // The serial number fills eight hex digits, zero-padded.
    EXPECT_EQ(at(DeviceSimulator::Answer(s, "F", 1), 8, 8), "000012AB");
    EXPECT_EQ(at(DeviceSimulator::Answer(s, "S2", 1), 15, 2), "00");
    EXPECT_EQ(at(DeviceSimulator::Answer(s, "C", 1), 24, 1), "1");
    // Drehzahl 1500 is written unscaled, as 0x05DC.
    EXPECT_EQ(at(DeviceSimulator::Answer(s, "P", 1), 9, 4), "05DC");
}

// The device over its pseudo-terminal, as the program's serial link sees it.
class DeviceSimulatorTest : public ::testing::Test {
protected:
    // Start(true, false) brings up only the serial side, as the TCP test shows with the opposite
    // arguments; LinkAsPort(3) makes the device reachable under the name COM3, so the link must
    // exist before the port opens it.
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(device.Start(true, false)) << device.Error();
        ASSERT_FALSE(device.LinkAsPort(3).empty());
        ASSERT_TRUE(port.Open("COM3"));
    }

    // Sends bytes and returns what the device answered. An answer of answerSize bytes is waited
    // for however long it takes, with whatever has come right behind it; where none may come, the
    // device has first taken a request sent behind the bytes, to an address it does not have, and
    // whatever has come within quietMs after that is the answer.
    std::string Transact(const std::string& bytes, std::size_t answerSize, unsigned quietMs = 150)
    {
        // Clearing the receive buffer first keeps a late byte from an earlier exchange out of this
        // answer.
        port.Purge(SerialPurgeRxClear);
        // Address 99 is not the device's, so this frame draws no answer; it only shows, through
        // Requests, that everything sent before it has been read.
        const std::string behind = DeviceSimulator::RequestFrame(99, "G0D******");
        const std::string sent = answerSize > 0 ? bytes : bytes + behind;
        // Requests lists frames without their checksum and carriage return, so the last three
        // characters are cut to match.
        const std::string taken = behind.substr(0, behind.size() - 3);
        const auto timesTaken = [&] {
            const std::vector<std::string> requests = device.Requests();
            return std::count(requests.begin(), requests.end(), taken);
        };
        // Counted before sending, because earlier exchanges have already left the same frame in
        // the list.
        const auto before = timesTaken();
        port.Write(sent.data(), static_cast<int>(sent.size()));
        std::string answer;
        if (answerSize > 0) {
            answer = ReadWithin(answerSize, 10000);
        } else {
            // Ten seconds only bounds a fault; the loop ends as soon as the count rises.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (timesTaken() == before && std::chrono::steady_clock::now() < deadline)
                Sleep(1);
        }
        // The further read of up to 100 bytes catches anything that came behind the expected
        // answer, such as a second answer, so the test sees more than it expected instead of
        // missing it.
        return answer + ReadWithin(100, quietMs);
    }

    // Up to count bytes, within ms (0: only what is waiting).
    std::string ReadWithin(std::size_t count, unsigned ms)
    {
        TSerialTimeouts t;
        if (ms == 0)
            t.ReadInterval = SerialTimeoutMax;
        t.ReadTotalConstant = ms;
        port.SetTimeouts(t);
        char buffer[128];
        // At most 128 bytes are read per call, whatever count asks for; a failed read, with n
        // below zero, gives an empty string.
        const int n = port.Read(buffer, static_cast<int>(std::min(count, sizeof buffer)));
        return std::string(buffer, n > 0 ? n : 0);
    }

    // Declared first, home is constructed before the device and port and destroyed after them.
    SimulatorConfigHome home;
    DeviceSimulator device;
    TSerialPort port;
};

TEST_F(DeviceSimulatorTest, KnobsShapeTheAnswers)
{
    const std::string answer = DeviceSimulator::Answer(device.State(), "G", 1);
    const std::string g = DeviceSimulator::RequestFrame(1, "G0D******");
    struct Case {
        const char* what;
        DeviceKnobs knobs;
        std::string request;
        std::string expected;
    };
    DeviceKnobs missing;
    missing.Missing = {"G"};
    DeviceKnobs silent;
    silent.Silent = true;
    DeviceKnobs garbage;
    garbage.Garbage = true;
    DeviceKnobs rs485;
    rs485.Address = 2;
    DeviceKnobs anyAddress;
    anyAddress.Address = 2;
    anyAddress.AnswerAnyAddress = true;
    DeviceKnobs otherAnswerAddress;
    otherAnswerAddress.AnswerAddress = 5;
    DeviceKnobs nonHex;
    nonHex.NonHex = true;
    // The group digit stays, the 13 characters of fields after it do not; the checksum matches.
    const std::string nonHexBody = answer.substr(0, 8) + std::string(13, 'Z');
    DeviceKnobs reset;
    reset.Reset = true;
    // With Address 2 the device ignores a request to 1 but answers one to 2; AnswerAnyAddress
    // makes it answer the request to 1 with its own address 2, and AnswerAddress 5 puts 5 in the
    // answer instead. The bad checksum "C1" differs from the correct "C0", so that frame goes
    // unanswered.
    const Case cases[] = {
        {"normal", DeviceKnobs(), g, answer},
        {"group missing", missing, g, ""},
        {"silent", silent, g, ""},
        {"garbage", garbage, g, " ?garbage?\r"},
        {"other address", rs485, g, ""},
        {"own address", rs485, DeviceSimulator::RequestFrame(2, "G0D******"),
            DeviceSimulator::Answer(device.State(), "G", 2)},
        {"any address", anyAddress, g, DeviceSimulator::Answer(device.State(), "G", 2)},
        {"answer address", otherAnswerAddress, g, DeviceSimulator::Answer(device.State(), "G", 5)},
        {"fields not hexadecimal", nonHex, g, nonHexBody + DeviceSimulator::Checksum(nonHexBody) + "\r"},
        {"a reset means nothing on a serial line", reset, g, ""},
        {"bad request checksum", DeviceKnobs(), "[M01G0D******C1\r", ""},
        {"noise before the frame, typed in pieces", DeviceKnobs(),
            "xx\r[M01G0D***"
            "***C0\r",
            answer},
    };
    // Each case replaces the knobs of the one before. An empty expected answer sends the request
    // through Transact's path with the frame behind, so silence is checked without waiting out a
    // timeout.
    for (const Case& c : cases) {
        device.SetKnobs(c.knobs);
        EXPECT_EQ(Transact(c.request, c.expected.size()), c.expected) << c.what;
    }
}

TEST_F(DeviceSimulatorTest, AWrongChecksumKnobChangesOnlyTheChecksum)
{
    DeviceKnobs knobs;
    knobs.WrongChecksum = true;
    device.SetKnobs(knobs);
    // An L answer is 26 bytes, so its checksum sits at indices 23 and 24 and everything before
    // index 23 must match.
    const std::string good = DeviceSimulator::Answer(device.State(), "L", 1);
    const std::string bad = Transact(DeviceSimulator::RequestFrame(1, "L0F********"), good.size());
    ASSERT_EQ(bad.size(), good.size());
    EXPECT_EQ(bad.substr(0, 23), good.substr(0, 23));
    EXPECT_NE(bad.substr(23, 2), good.substr(23, 2));
}

TEST_F(DeviceSimulatorTest, DroppedAndSlowAnswersAndTheStateAreHonoured)
{
    DeviceKnobs knobs;
    // Only the next S1 answer is dropped; the second request is answered, and RequestCount shows
    // the device took both.
    knobs.DropNext["S1"] = 1;
    device.SetKnobs(knobs);
    const std::string s1 = DeviceSimulator::RequestFrame(1, "S081");
    EXPECT_EQ(Transact(s1, 0), "");
    EXPECT_EQ(Transact(s1, 31), DeviceSimulator::Answer(device.State(), "S1", 1));
    EXPECT_EQ(device.RequestCount("S1"), 2);

    DeviceState state = device.State();
    state.Name = "SECOND DEVICE";
    device.SetState(state);
    knobs = DeviceKnobs();
    // Long, so that answers held up one behind the other stand out from a loaded machine's delays.
    knobs.DelayMs = 1500; // still due once the device has taken the next request
    device.SetKnobs(knobs);
    // Transact returns as soon as the V request is taken, and with quietMs 0 it reads nothing; the
    // delayed 50-byte V answer, carrying the new name, then has to arrive within ten seconds.
    EXPECT_EQ(Transact(DeviceSimulator::RequestFrame(1, "V07"), 0, 0), "");
    EXPECT_EQ(ReadWithin(50, 10000), DeviceSimulator::Answer(state, "V", 1));
}

TEST_F(DeviceSimulatorTest, ADeviceRunningBehindAnswersOnlyWhileARequestForAnotherCommandWaits)
{
    DeviceKnobs knobs;
    knobs.Behind = true;
    device.SetKnobs(knobs);
    const DeviceState state = device.State();
    const std::string g = DeviceSimulator::RequestFrame(1, "G0D******");
    const std::string c = DeviceSimulator::RequestFrame(1, "C14*************");
    const std::string gAnswer = DeviceSimulator::Answer(state, "G", 1);
    const std::string cAnswer = DeviceSimulator::Answer(state, "C", 1);
    EXPECT_EQ(Transact(g, 0), "");
    // A second G holds its answer back too; the C brings both.
    EXPECT_EQ(Transact(g, 0), "");
    // The C request releases the two held G answers, 2 × 24 bytes, and not its own; the next G
    // then releases the held C answer.
    EXPECT_EQ(Transact(c, 2 * gAnswer.size()), gAnswer + gAnswer);
    EXPECT_EQ(Transact(g, cAnswer.size()), cAnswer);
    // Caught up, the device forgets what it held back and answers at once.
    device.SetKnobs(DeviceKnobs());
    EXPECT_EQ(Transact(c, cAnswer.size()), cAnswer);
}

TEST_F(DeviceSimulatorTest, StartingAndStoppingManyTimesLeavesNoDescriptorBehind)
{
    port.Close();
    device.Stop();
    // Port and device are closed first, so the baseline leaves out their descriptors and each of
    // the loop's 50 starts must return to it.
    const int before = OpenDescriptorCount();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(device.Start(true, true)) << device.Error();
        ASSERT_FALSE(device.LinkAsPort(3).empty());
        // A client still connected when the device stops: the device's side goes with it.
        int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(device.TcpPort());
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        const std::string request = DeviceSimulator::RequestFrame(1, "V07");
        ASSERT_EQ(
            send(client, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        char answer[50];
        // MSG_WAITALL waits for the full 50-byte V answer, so the device is stopped only after it
        // has answered.
        EXPECT_EQ(recv(client, answer, sizeof answer, MSG_WAITALL), 50);
        device.Stop();
        close(client);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(DeviceSimulatorTest, OverTcpAResetKnobResetsAndLateAnswersDoNotHoldUpLaterOnes)
{
    device.Stop();
    DeviceKnobs knobs;
    knobs.Reset = true;
    device.SetKnobs(knobs);
    ASSERT_TRUE(device.Start(false, true)) << device.Error();
    auto connectToDevice = [&] {
        int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(device.TcpPort());
        EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        return client;
    };
    auto ask = [](int client, const std::string& text) {
        const std::string request = DeviceSimulator::RequestFrame(1, text);
        return send(client, request.data(), request.size(), MSG_NOSIGNAL)
            == static_cast<ssize_t>(request.size());
    };
    int client = connectToDevice();
    ASSERT_TRUE(ask(client, "V07"));
    char answer[100];
    // With Reset set, the device answers the V request by resetting the connection, so recv fails
    // with ECONNRESET.
    EXPECT_EQ(recv(client, answer, sizeof answer, 0), -1);
    EXPECT_EQ(errno, ECONNRESET);
    close(client);

    knobs.Reset = false;
    // Long, so that answers held up one behind the other stand out from a loaded machine's delays.
    knobs.DelayMs = 1500;
    device.SetKnobs(knobs);
    client = connectToDevice();
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(ask(client, "V07"));
    ASSERT_TRUE(ask(client, "G0D******"));
    const std::string both
        = DeviceSimulator::Answer(device.State(), "V", 1) + DeviceSimulator::Answer(device.State(), "G", 1);
    // The V and G answers total 50 + 24 = 74 bytes, within the 100-byte buffer.
    ASSERT_EQ(recv(client, answer, both.size(), MSG_WAITALL), static_cast<ssize_t>(both.size()));
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(std::string(answer, both.size()), both);
    // Taking at least one delay but less than two shows the two 1500 ms delays ran side by side;
    // answered one after the other, they would take 3000 ms or more.
    EXPECT_GE(took, std::chrono::milliseconds(knobs.DelayMs));
    EXPECT_LT(took, std::chrono::milliseconds(2 * knobs.DelayMs));
    close(client);
}

TEST_F(DeviceSimulatorTest, TheSameDeviceAnswersOverTcp)
{
    device.Stop();
    ASSERT_TRUE(device.Start(false, true));
    // Started for TCP only, the device has a port but no serial path.
    EXPECT_GT(device.TcpPort(), 0);
    EXPECT_TRUE(device.SerialPath().empty());
    device.Stop();
    // Stopping removes the port link it made.
    EXPECT_EQ(TSerialPort::ResolvePortName("COM3"), "/dev/ttyS2");
}

} // namespace

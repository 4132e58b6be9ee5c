#pragma once

// A record window with a real link to the device simulator: the simulator's own configuration
// folder, quick link timings for the test, and the window (and its link) gone before the simulator.

#include "ChannelFixture.h"

#include "comm/classIdentification.h"
#include "comm/classIdentificationWindow.h"
#include "comm/classdevicelink.h"
#include "platform/forms/Buttons.h"
#include "tests/support/DeviceSimulator.h"

#include <memory>

#include <unistd.h>

class SimulatorFixture : public ChannelFixture {
protected:
    // Sets the link's timings for the test; the test's own are back after it.
    void SetUpLink(int serialReadTimeout, int answerWait)
    {
        config = std::make_unique<SimulatorConfigHome>();
        savedTimings = LinkTimings;
        LinkTimings.PassPause = 2;
        LinkTimings.SerialReadTimeout = serialReadTimeout;
        LinkTimings.AnswerWait = answerWait;
        LinkTimings.StepPause = 1;
    }

    // Chooses the simulator's pseudo-terminal, linked as COM3, on the window's connection page.
    void ChooseSerialPort()
    {
        window->ScanComPorts();
        const int port = window->cmbPort->Items()->IndexOf("COM3");
        ASSERT_GE(port, 0);
        window->cmbPort->SetItemIndex(port);
    }

    // Starts the simulator over the network on a port that is free now, of four digits as the
    // window takes them, or on a pseudo-terminal linked as COM3.
    void StartSimulator(bool network)
    {
        DeviceKnobs knobs;
        for (int i = 0; network && i < 200; ++i) {
            knobs.TcpPort = static_cast<std::uint16_t>(8000 + (::getpid() + i * 37) % 1999);
            simulator.SetKnobs(knobs);
            if (simulator.Start(false, true))
                break;
        }
        if (!network) {
            ASSERT_TRUE(simulator.Start(true, false)) << simulator.Error();
            ASSERT_FALSE(simulator.LinkAsPort(3).empty());
        }
        ASSERT_NE(network ? simulator.TcpPort() : 1, 0) << simulator.Error();
    }

    // Clicks connect and confirms the identification's outcome once it asks for it.
    void ConnectAndConfirm(int timeoutMs)
    {
        window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
        auto* link = dynamic_cast<CDeviceLink*>(window->Links[1]);
        ASSERT_NE(link, nullptr);
        CIdentification* identification = link->Identification;
        ASSERT_NE(identification, nullptr);
        ASSERT_TRUE(PumpUntil(
            [&] { return identification->Dialog && identification->Dialog->bitOK->Enabled(); }, timeoutMs));
        identification->Dialog->bitOK->Click();
    }

    // Starts a recording into the scratch file of that name, its update timer off: the test ticks
    // the window itself.
    // `whileNaming` runs while the file is named: after the identification, before the recording's
    // first request.
    void StartRecordingTickedByTest(
        const char* file, int identifyMs, std::function<void()> whileNaming = nullptr)
    {
        ModalScript script;
        script.ExpectFile("TSaveDialog", Scratch(file), std::move(whileNaming));
        ConnectAndConfirm(identifyMs);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(PumpUntil([&] { return window->Recording; }, 15000));
        window->tmrDataUpdate->SetEnabled(false);
    }

    void TearDown() override
    {
        // A link still open goes before the simulator does.
        for (TmdiSubWindow*& w : mdiSubWindow) {
            TmdiSubWindow* doomed = w;
            w = nullptr;
            delete doomed;
        }
        simulator.Stop();
        LinkTimings = savedTimings;
        config.reset();
        ChannelFixture::TearDown();
    }

    std::unique_ptr<SimulatorConfigHome> config;
    TLinkTimings savedTimings;
    DeviceSimulator simulator;
    TmdiSubWindow* window = nullptr;
};

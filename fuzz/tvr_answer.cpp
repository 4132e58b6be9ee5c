// Answers of a TVR device, parsed and decoded by the shared link code as a serial, an RS485 and a
// TCP/IP link would: raw bytes as they came off the line, and bodies framed correctly (address,
// command letter, checksum) so that every decoder is reached.
//
// Input: a mode byte (bits 0-1 link kind, bit 2 framed, bit 3 error flag up), a command byte, a
// field position and width (32 bits each) for the field decoders, then the answer or the body.

#include "fuzz/support/FuzzTarget.h"
#include "tests/comm/CommTestSupport.h"
#include "tests/support/DeviceSimulator.h"

namespace {

const char Letters[] = {'G', 'V', 'F', 'L', 'S', 'C', 'P'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t mode = in.Byte();
    const char letter = Letters[in.Byte() % sizeof Letters];
    const int position = in.Int32();
    const int width = in.Int32();
    const std::string rest = in.Rest();

    const TTestLink::TKind kinds[]
        = {TTestLink::Serial, TTestLink::RS485, TTestLink::Network, TTestLink::Serial};
    TTestLink link(kinds[mode & 3], 1);
    link.CommError = (mode & 8) != 0;
    const bool framed = (mode & 4) != 0;
    const AnsiString answer
        = framed ? TvrAnswer("[S01" + AnsiString(letter) + AnsiString(rest)) : AnsiString(rest);

    if (framed) {
        // A correctly framed answer is faulty only for a value field that is not hexadecimal.
        if (CChannel::AnswerFramingValid(answer) != TvrValueFieldsValid(answer))
            FuzzFail("a correctly framed answer is judged by more than its value fields");
        if (CChannel::AnswerAddress(answer) != 1 || CChannel::ProbeResult(answer, letter) != 0)
            FuzzFail("a correctly framed answer is not recognised as the command's answer");
    }
    CChannel::AnswerFramingValid(answer);
    CChannel::AnswerAddress(answer);
    CChannel::ProbeResult(answer, letter);
    CChannel::ProbeSubResult(answer, "S2");
    link.DecodeHexValue(answer, position, width);
    CChannel::DecodeHexInt(answer, position, width);
    link.ParseAnswer(nullptr, answer, 1);
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    std::vector<TFuzzSeed> seeds;
    const DeviceState device;
    const char* commands[] = {"G", "V", "F", "L", "S1", "S2", "S3", "C", "P"};
    for (const char* command : commands) {
        const std::string answer = DeviceSimulator::Answer(device, command, 1);
        std::size_t index = 0;
        while (Letters[index] != command[0])
            ++index;
        std::string head;
        head += '\0';
        head += static_cast<char>(index);
        head += std::string("\x09\0\0\0\x04\0\0\0", 8); // the field at 9, four digits wide
        // Raw as the serial link passes it on (the carriage return made a blank), and framed: the
        // data between the command letter and the checksum.
        std::string raw = answer;
        raw.back() = ' ';
        head[0] = static_cast<char>(seeds.size() / 2 % 3); // serial, RS485 and TCP/IP links in turn
        seeds.push_back({std::string(command) + "-raw", head + raw});
        head[0] = 4;
        seeds.push_back({std::string(command) + "-framed", head + answer.substr(5, answer.size() - 8)});
    }
    return seeds;
}

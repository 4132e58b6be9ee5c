// The binary component notation: read into a component tree, and converted to the text notation.

#include "fuzz/support/StreamChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseStreamClasses();
    const AnsiString binary(reinterpret_cast<const char*>(data), size);
    CheckComponentRoundTrip(binary);

    AnsiString text;
    try {
        text = BinaryToTextNotation(binary);
    } catch (const EReadError&) {
        return 0;
    }
    // The converter writes nothing the text reader refuses.
    AnsiString back;
    try {
        back = TextToBinaryNotation(text);
    } catch (const EReadError& e) {
        FuzzFail("text written by the converter does not convert back: " + e.Message.str());
    }
    CheckTextConvertsBack(back);
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    std::vector<TFuzzSeed> seeds;
    int n = 0;
    for (const AnsiString& stream : SampleStreams())
        seeds.push_back({"tree" + std::to_string(++n), stream.str()});
    return seeds;
}

// The text component notation (forms and chart files): converted to the binary notation and read
// into a component tree.

#include "fuzz/support/StreamChecks.h"
#include "platform/rtl/Resources.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UseStreamClasses();
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    AnsiString binary;
    try {
        binary = TextToBinaryNotation(text);
    } catch (const EReadError&) {
        return 0;
    }
    CheckTextConvertsBack(binary);
    CheckComponentRoundTrip(binary);
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    std::vector<TFuzzSeed> seeds;
    int n = 0;
    for (const AnsiString& stream : SampleStreams())
        seeds.push_back({"tree" + std::to_string(++n), BinaryToTextNotation(stream).str()});
    // The form declarations of the program, as its form loader reads them.
    for (const EmbeddedResource* r = EmbeddedResources(); r->name; ++r)
        if (std::strncmp(r->name, "forms/", 6) == 0)
            seeds.push_back({r->name + 6, std::string(reinterpret_cast<const char*>(r->data), r->size)});
    return seeds;
}

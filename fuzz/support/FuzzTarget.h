#pragma once

// What a fuzz target is made of. Each fuzz/<name>.cpp defines LLVMFuzzerTestOneInput, which takes
// one input of outside bytes to a reader and checks what must hold for every input, and FuzzSeeds,
// the inputs the program's own writers make. It builds twice: as a libFuzzer program (the `fuzz`
// preset) and as a plain program that replays the seeds and the committed corpus (a test).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// An input to start from, made by the program's own writers.
struct TFuzzSeed {
    std::string Name; // file name in the corpus: "seed-<Name>"
    std::string Bytes;
};
std::vector<TFuzzSeed> FuzzSeeds();

// A broken invariant: reported like a crash (the run stops, the input is kept).
[[noreturn]] void FuzzFail(const std::string& what);

// Takes an input apart piece by piece. Past its end every piece is zero or empty, so that any
// input means something.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::int32_t Int32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(Byte()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    double Double()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t(Byte()) << (8 * i);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A text of at most 255 bytes, its length in the byte before it.
    std::string ShortText()
    {
        const std::size_t n = std::min<std::size_t>(Byte(), size_ - pos_);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::string Rest()
    {
        std::string s(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
        pos_ = size_;
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Writes a short text as ShortText reads it.
inline std::string ShortTextBytes(std::string_view s)
{
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    return std::string(1, static_cast<char>(n)) + std::string(s.substr(0, n));
}

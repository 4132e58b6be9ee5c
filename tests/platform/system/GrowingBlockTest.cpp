#include "platform/system/GrowingBlock.h"

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Whether the bytes From..To-1 of the block all equal Value.
bool AllEqual(const TGrowingBlock& block, std::size_t From, std::size_t To, unsigned char Value)
{
    const auto* bytes = static_cast<const unsigned char*>(block.Data());
    for (std::size_t i = From; i < To; ++i)
        if (bytes[i] != Value)
            return false;
    return true;
}

// A block grown in steps, from the heap into a mapping and on, keeps what was written and reads as
// zero beyond it, also where a longer use of the same bytes left something behind.
TEST(GrowingBlockTest, KeepsContentsAndReadsZeroBeyond)
{
    TGrowingBlock block;
    EXPECT_EQ(block.Size(), 0U);
    EXPECT_EQ(block.Data(), nullptr);
    std::size_t written = 0;
    unsigned char mark = 1;
    // Steps across the heap, the change to a mapping, moves of the mapping and growth inside it.
    for (const std::size_t size : {100U, 8000U, 60000U, 70000U, 140000U, 150000U, 700000U, 3000000U}) {
        block.Resize(size);
        ASSERT_EQ(block.Size(), size);
        EXPECT_TRUE(AllEqual(block, written, size, 0)) << size;
        // Each step's bytes carry their own mark, so that a lost or shifted copy shows.
        std::memset(static_cast<char*>(block.Data()) + written, mark, size - written);
        std::size_t from = 0;
        unsigned char expected = 1;
        for (const std::size_t end : {100U, 8000U, 60000U, 70000U, 140000U, 150000U, 700000U, 3000000U}) {
            if (end > size)
                break;
            EXPECT_TRUE(AllEqual(block, from, end, expected)) << "after " << size << ": bytes up to " << end;
            from = end;
            ++expected;
        }
        written = size;
        ++mark;
    }
    // Shorter, then longer again: the bytes given up come back as zero.
    for (const std::size_t shorter : {200000U, 1000U}) {
        block.Resize(shorter);
        block.Resize(written);
        EXPECT_TRUE(AllEqual(block, shorter, written, 0)) << shorter;
        std::memset(block.Data(), 7, written);
    }
    block.Clear();
    EXPECT_EQ(block.Size(), 0U);
    EXPECT_EQ(block.Data(), nullptr);
}

// A mapping given up and taken by the next block brings none of its old bytes along, and the count
// of mapped bytes follows the blocks in use.
TEST(GrowingBlockTest, MappingsGivenUpComeBackEmpty)
{
    const std::size_t before = MappedBlockBytes();
    std::vector<TGrowingBlock> blocks(4);
    for (TGrowingBlock& block : blocks) {
        block.Resize(1000);
        block.Resize(500000);
        std::memset(block.Data(), 0xA5, block.Size());
    }
    EXPECT_EQ(MappedBlockBytes(), before + 4 * 500000);
    for (TGrowingBlock& block : blocks)
        block.Clear();
    EXPECT_EQ(MappedBlockBytes(), before);
    for (TGrowingBlock& block : blocks) {
        block.Resize(1000);
        block.Resize(300000);
        EXPECT_TRUE(AllEqual(block, 0, block.Size(), 0));
        block.Resize(500000);
        EXPECT_TRUE(AllEqual(block, 0, block.Size(), 0));
    }
    EXPECT_EQ(MappedBlockBytes(), before + 4 * 500000);
    blocks.clear();
    EXPECT_EQ(MappedBlockBytes(), before);
    // A heap block counts for nothing.
    TGrowingBlock small;
    small.Resize(1000);
    EXPECT_EQ(MappedBlockBytes(), before);
}

// Room reserved ahead is taken without moving the bytes; an append that writes its new bytes itself
// finds them uncleared, while the rest of the new bytes still reads as zero, also in a mapping that a
// longer block used and gave up before.
TEST(GrowingBlockTest, ReservedRoomAndWrittenAppends)
{
    {
        TGrowingBlock used;
        used.Resize(2000000);
        std::memset(used.Data(), 0x5A, used.Size());
    }
    for (const std::size_t start : {0U, 1000U, 100000U}) {
        TGrowingBlock block;
        block.Resize(start);
        if (start)
            std::memset(block.Data(), 1, start);
        block.Reserve(1500000);
        EXPECT_EQ(block.Size(), start);
        EXPECT_TRUE(AllEqual(block, 0, start, 1)) << start;
        void* const data = block.Data();
        std::size_t size = start;
        // Appends of 24,000 bytes in steps of 64,000: the 40,000 bytes behind each append read as zero.
        while (size + 64000 <= 1500000) {
            block.Resize(size + 64000, size + 24000);
            std::memset(static_cast<char*>(block.Data()) + size, 2, 24000);
            EXPECT_TRUE(AllEqual(block, size + 24000, size + 64000, 0)) << start << " at " << size;
            size += 64000;
        }
        EXPECT_EQ(block.Data(), data) << start;
        EXPECT_TRUE(AllEqual(block, 0, start, 1)) << start;
        // Shorter, then longer with an append of 500 bytes: what the shorter block gave up past those
        // reads as zero again.
        std::memset(static_cast<char*>(block.Data()) + size - 1000, 3, 1000);
        block.Resize(size - 1000);
        block.Resize(size + 1000, size - 500);
        EXPECT_TRUE(AllEqual(block, size - 500, size + 1000, 0)) << start;
    }
    // Reserving less than is in use changes nothing.
    TGrowingBlock block;
    block.Resize(300000);
    void* const data = block.Data();
    block.Reserve(1000);
    EXPECT_EQ(block.Data(), data);
    EXPECT_EQ(block.Size(), 300000U);
}

// Blocks reserved together lie side by side, read as zero and keep their bytes; one that grows past
// its room moves out with its bytes, one that no longer fits gets room of its own, and blocks given up
// in any order, before and after the scope ends, leave the others as they are. Nested scopes place the
// blocks in the innermost one.
TEST(GrowingBlockTest, BlocksReservedTogetherLieSideBySide)
{
    constexpr std::size_t Length = 700 * 1024;
    const std::size_t before = MappedBlockBytes();
    std::vector<TGrowingBlock> blocks(6);
    TGrowingBlock outside;
    {
        TBlocksTogether together(4 * Length);
        for (std::size_t i = 0; i < 5; ++i) {
            blocks[i].Reserve(Length);
            blocks[i].Resize(Length, 0);
            EXPECT_TRUE(AllEqual(blocks[i], 0, Length, 0)) << i;
            std::memset(blocks[i].Data(), static_cast<int>(i + 1), Length);
        }
        for (std::size_t i = 1; i < 4; ++i)
            EXPECT_EQ(static_cast<char*>(blocks[i].Data()), static_cast<char*>(blocks[i - 1].Data()) + Length)
                << i;
        // The fifth did not fit.
        EXPECT_NE(static_cast<char*>(blocks[4].Data()), static_cast<char*>(blocks[3].Data()) + Length);
        {
            TBlocksTogether inner(3 * Length);
            blocks[5].Reserve(Length);
            outside.Reserve(Length);
            EXPECT_EQ(static_cast<char*>(outside.Data()), static_cast<char*>(blocks[5].Data()) + Length);
        }
        blocks[1].Clear();
    }
    EXPECT_EQ(MappedBlockBytes(), before + 5 * Length - Length);
    // Grown past its room, the block moves out with its bytes.
    blocks[2].Resize(3 * Length);
    EXPECT_TRUE(AllEqual(blocks[2], 0, Length, 3));
    EXPECT_TRUE(AllEqual(blocks[2], Length, 3 * Length, 0));
    for (const std::size_t i : {0U, 3U, 4U})
        EXPECT_TRUE(AllEqual(blocks[i], 0, Length, static_cast<unsigned char>(i + 1))) << i;
    blocks[0].Clear();
    blocks[3].Clear();
    EXPECT_TRUE(AllEqual(blocks[4], 0, Length, 5));
    blocks.clear();
    outside.Clear();
    EXPECT_EQ(MappedBlockBytes(), before);

    // Outside any scope a block has its own room again.
    TGrowingBlock alone;
    alone.Reserve(Length);
    alone.Resize(Length);
    EXPECT_TRUE(AllEqual(alone, 0, Length, 0));
}

// A file read whole holds its bytes as they are, whatever its length (a large one in large pages)
// and also when the system cannot tell its size beforehand (its files under /proc say 0); a file
// that cannot be read leaves the block empty, whatever it held before.
TEST(GrowingBlockTest, ReadsAWholeFileOrNothing)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path()
        / ("kelvanor-whole-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto contents = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::mt19937 random(11);
    std::string big(5 * 1024 * 1024 + 17, '\0');
    for (char& c : big)
        c = static_cast<char>(random());
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"empty.csv", ""}, {"short.csv", "\xA7;1\r\n;2\r\n"}, {"big.csv", big},
        {"M\xC3\xBCll.csv", "umlaut in the name"}};
    TGrowingBlock block;
    for (const auto& f : files) {
        const fs::path path = folder / f.name;
        std::ofstream(path, std::ios::binary) << f.bytes;
        ASSERT_TRUE(ReadWholeFile(FromFileSystemName(path.string()), block)) << f.name;
        ASSERT_EQ(block.Size(), f.bytes.size()) << f.name;
        EXPECT_TRUE(f.bytes.empty() || std::memcmp(block.Data(), f.bytes.data(), f.bytes.size()) == 0)
            << f.name;
    }
    const fs::path untold = "/proc/version";
    if (fs::exists(untold) && fs::file_size(untold) == 0) {
        ASSERT_TRUE(ReadWholeFile(AnsiString(untold.string()), block));
        EXPECT_GT(block.Size(), 0U);
        EXPECT_EQ(std::string(static_cast<const char*>(block.Data()), block.Size()), contents(untold));
    }
    for (const fs::path& unreadable : {folder / "missing.csv", folder}) {
        block.Resize(100);
        EXPECT_FALSE(ReadWholeFile(AnsiString(unreadable.string()), block)) << unreadable;
        EXPECT_EQ(block.Size(), 0U) << unreadable;
    }
    fs::remove_all(folder);
}

} // namespace

#include "platform/system/GrowingBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace {
// From this length on a block is mapped: below it the page rounding would waste more than the
// heap's copies cost.
constexpr std::size_t MapFrom = 64 * 1024;

std::atomic<std::size_t> MappedBytes {0};

std::size_t PageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t RoundToPages(std::size_t Bytes)
{
    const std::size_t page = PageSize();
    return (Bytes + page - 1) / page * page;
}

// Mappings given up are kept for the blocks mapped next, as the heap keeps what is freed: a chart
// loaded again, or a window opened after another one closed, takes pages that are in memory already.
// Having the system supply every page anew costs far more than filling it. Beyond KeepAtMost bytes
// of address space the oldest go back to the system.
constexpr std::size_t KeepAtMost = 64 * 1024 * 1024;
// A kept mapping is taken for a block that asks for at least this part of it, so that a short block
// does not hold on to a long one's pages.
constexpr std::size_t TakeShare = 16;

struct TKeptMapping {
    void* Data;
    std::size_t Reserved;
};

// Oldest first. Nothing here has a destructor: blocks may still be given up while the program ends.
std::mutex KeptLock;
std::array<TKeptMapping, 128> Kept;
std::size_t KeptCount = 0;
std::size_t KeptBytes = 0;

// A kept mapping of at least Bytes (the longest that is not too long), or null.
TKeptMapping TakeKept(std::size_t Bytes)
{
    std::lock_guard<std::mutex> guard(KeptLock);
    std::size_t best = KeptCount;
    for (std::size_t i = 0; i < KeptCount; ++i) {
        const std::size_t reserved = Kept[i].Reserved;
        if (reserved >= Bytes && reserved / TakeShare <= Bytes
            && (best == KeptCount || reserved > Kept[best].Reserved))
            best = i;
    }
    if (best == KeptCount)
        return {nullptr, 0};
    const TKeptMapping taken = Kept[best];
    std::copy(Kept.begin() + static_cast<std::ptrdiff_t>(best) + 1,
        Kept.begin() + static_cast<std::ptrdiff_t>(KeptCount),
        Kept.begin() + static_cast<std::ptrdiff_t>(best));
    --KeptCount;
    KeptBytes -= taken.Reserved;
    return taken;
}

void Keep(void* Data, std::size_t Reserved)
{
    if (Reserved > KeepAtMost) {
        munmap(Data, Reserved);
        return;
    }
    std::lock_guard<std::mutex> guard(KeptLock);
    while (KeptCount > 0 && (KeptCount == Kept.size() || KeptBytes + Reserved > KeepAtMost)) {
        munmap(Kept[0].Data, Kept[0].Reserved);
        KeptBytes -= Kept[0].Reserved;
        std::copy(Kept.begin() + 1, Kept.begin() + static_cast<std::ptrdiff_t>(KeptCount), Kept.begin());
        --KeptCount;
    }
    Kept[KeptCount++] = {Data, Reserved};
    KeptBytes += Reserved;
}
} // namespace

std::size_t MappedBlockBytes()
{
    return MappedBytes.load(std::memory_order_relaxed);
}

void TGrowingBlock::Resize(std::size_t Bytes)
{
    if (Bytes == 0) {
        Clear();
        return;
    }
    const std::size_t mappedBefore = mapped_ ? size_ : 0;
    if (Bytes <= reserved_) {
        // Bytes past the old end may hold what an earlier, longer use left there.
        if (Bytes > size_)
            std::memset(static_cast<char*>(data_) + size_, 0, Bytes - size_);
    } else if (Bytes < MapFrom) {
        // The heap (a mapped block is never this short): the new block takes a copy of the old.
        void* block = ::operator new(Bytes);
        if (size_)
            std::memcpy(block, data_, size_);
        std::memset(static_cast<char*>(block) + size_, 0, Bytes - size_);
        ::operator delete(data_);
        data_ = block;
        reserved_ = Bytes;
    } else {
        // Address space for twice the length at least, so that a block growing step by step is
        // moved only a few times; the pages past the length in use are never touched.
        std::size_t reserve = RoundToPages(std::max(Bytes, 2 * reserved_));
        void* block = nullptr;
        if (mapped_) {
            // The pages added read as zero; those reserved before may hold an earlier use.
            block = mremap(data_, reserved_, reserve, MREMAP_MAYMOVE);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            std::memset(static_cast<char*>(block) + size_, 0, reserved_ - size_);
        } else {
            const TKeptMapping kept = TakeKept(reserve);
            if (kept.Data) {
                block = kept.Data;
                reserve = kept.Reserved;
                std::memset(static_cast<char*>(block) + size_, 0, Bytes - size_);
            } else {
                // Fresh pages read as zero.
                block = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (block == MAP_FAILED)
                    throw std::bad_alloc();
            }
            if (size_)
                std::memcpy(block, data_, size_);
            ::operator delete(data_);
        }
        data_ = block;
        reserved_ = reserve;
        mapped_ = true;
    }
    size_ = Bytes;
    if (mapped_) {
        MappedBytes -= mappedBefore;
        MappedBytes += size_;
    }
}

void TGrowingBlock::Clear()
{
    if (mapped_) {
        Keep(data_, reserved_);
        MappedBytes -= size_;
    } else {
        ::operator delete(data_);
    }
    data_ = nullptr;
    size_ = 0;
    reserved_ = 0;
    mapped_ = false;
}

#include "platform/system/GrowingBlock.h"

#include "platform/rtl/StdioFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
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
    // The bytes from here on were never written and still read as zero.
    std::size_t Touched;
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
        return {nullptr, 0, 0};
    const TKeptMapping taken = Kept[best];
    std::copy(Kept.begin() + static_cast<std::ptrdiff_t>(best) + 1,
        Kept.begin() + static_cast<std::ptrdiff_t>(KeptCount),
        Kept.begin() + static_cast<std::ptrdiff_t>(best));
    --KeptCount;
    KeptBytes -= taken.Reserved;
    return taken;
}

void Keep(void* Data, std::size_t Reserved, std::size_t Touched)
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
    Kept[KeptCount++] = {Data, Reserved, Touched};
    KeptBytes += Reserved;
}

// A large page, the unit in which the system may back a mapping advised to use them.
constexpr std::size_t LargePage = 2 * 1024 * 1024;
} // namespace

// A mapping shared by the blocks placed in it one after another.
struct TBlockRegion {
    char* Base;
    // Mapped bytes; once the scope has ended, only those the blocks took.
    std::size_t Length;
    // Bytes given to blocks so far, from Base on.
    std::size_t Used;
    // Blocks placed in it that still have their place.
    int Blocks;
    // Its scope still lives (and may place more blocks).
    bool Open;
};

namespace {
// The region of the innermost scope of this thread, or null.
thread_local TBlockRegion* OpenRegion = nullptr;
// Guards the regions' bookkeeping: a block may be given up on another thread than the scope's.
std::mutex RegionLock;

// A place of Bytes (whole pages) in the open region, or null when there is none or it is full.
void* PlaceInRegion(std::size_t Bytes, TBlockRegion*& Region)
{
    TBlockRegion* region = OpenRegion;
    if (!region)
        return nullptr;
    std::lock_guard<std::mutex> guard(RegionLock);
    if (Bytes > region->Length - region->Used)
        return nullptr;
    void* place = region->Base + region->Used;
    region->Used += Bytes;
    ++region->Blocks;
    Region = region;
    return place;
}

// The mapping goes back to the system with the region's record.
void FreeRegion(TBlockRegion* Region)
{
    if (Region->Length)
        munmap(Region->Base, Region->Length);
    delete Region;
}

void LeaveRegion(TBlockRegion* Region)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> guard(RegionLock);
        last = --Region->Blocks == 0 && !Region->Open;
    }
    if (last)
        FreeRegion(Region);
}
} // namespace

TBlocksTogether::TBlocksTogether(std::size_t Bytes)
    : outer_(OpenRegion)
{
    Bytes = RoundToPages(Bytes);
    // Shorter than a large page there is nothing to gain: the blocks map their own room.
    if (Bytes >= LargePage) {
        // Mapped a large page longer, then cut to start on a large page's boundary, so that every
        // whole large page of it can be backed by one.
        const std::size_t span = Bytes + LargePage;
        void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            const auto address = reinterpret_cast<std::uintptr_t>(raw);
            const std::size_t head = (LargePage - address % LargePage) % LargePage;
            char* base = static_cast<char*>(raw) + head;
            if (head)
                munmap(raw, head);
            if (span - head > Bytes)
                munmap(base + Bytes, span - head - Bytes);
            // Only advice: a system without large pages maps small ones as usual.
            madvise(base, Bytes, MADV_HUGEPAGE);
            region_ = new TBlockRegion {base, Bytes, 0, 0, true};
        }
    }
    OpenRegion = region_;
}

TBlocksTogether::~TBlocksTogether()
{
    OpenRegion = outer_;
    if (!region_)
        return;
    bool unused = false;
    {
        std::lock_guard<std::mutex> guard(RegionLock);
        region_->Open = false;
        // The room behind the last block goes back now.
        if (region_->Length > region_->Used)
            munmap(region_->Base + region_->Used, region_->Length - region_->Used);
        region_->Length = region_->Used;
        unused = region_->Blocks == 0;
    }
    if (unused)
        FreeRegion(region_);
}

std::size_t MappedBlockBytes()
{
    return MappedBytes.load(std::memory_order_relaxed);
}

void ReleaseKeptBlocks()
{
    std::lock_guard<std::mutex> guard(KeptLock);
    for (std::size_t i = 0; i < KeptCount; ++i)
        munmap(Kept[i].Data, Kept[i].Reserved);
    KeptCount = 0;
    KeptBytes = 0;
}

void TGrowingBlock::Move(std::size_t Bytes)
{
    if (Bytes < MapFrom) {
        // The heap (a mapped block is never this short): the new block takes a copy of the old.
        void* block = ::operator new(Bytes);
        if (size_)
            std::memcpy(block, data_, size_);
        ::operator delete(data_);
        data_ = block;
        reserved_ = Bytes;
        // What the heap hands out may hold anything.
        touched_ = Bytes;
        return;
    }
    if (mapped_ && !region_) {
        // Moves the pages; those added read as zero, so nothing more is touched.
        void* block = mremap(data_, reserved_, Bytes, MREMAP_MAYMOVE);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        data_ = block;
        reserved_ = Bytes;
        return;
    }
    void* block = nullptr;
    std::size_t reserve = Bytes;
    std::size_t touched = 0;
    TBlockRegion* region = nullptr;
    if (void* place = PlaceInRegion(Bytes, region)) {
        // A place in a fresh shared mapping reads as zero.
        block = place;
    } else if (const TKeptMapping kept = TakeKept(Bytes); kept.Data) {
        block = kept.Data;
        reserve = kept.Reserved;
        touched = kept.Touched;
    } else {
        // Fresh pages read as zero.
        block = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
    }
    if (size_)
        std::memcpy(block, data_, size_);
    if (mapped_)
        MappedBytes -= size_;
    Release();
    data_ = block;
    reserved_ = reserve;
    touched_ = std::max(touched, size_);
    mapped_ = true;
    region_ = region;
    MappedBytes += size_;
}

void TGrowingBlock::Release()
{
    if (region_)
        LeaveRegion(region_);
    else if (mapped_)
        Keep(data_, reserved_, touched_);
    else
        ::operator delete(data_);
}

void TGrowingBlock::Reserve(std::size_t Bytes)
{
    if (Bytes > reserved_)
        Move(Bytes < MapFrom ? Bytes : RoundToPages(Bytes));
    // Room reserved is about to be filled: the system supplies its pages now, all in one call,
    // instead of one fault at a time as they are first written, which costs several times more
    // (most of all in a virtual machine). A system that cannot do so supplies them as they are
    // written.
    const std::size_t from = RoundToPages(size_);
    const std::size_t to = std::min(RoundToPages(Bytes), reserved_);
    if (mapped_ && to > from)
        madvise(static_cast<char*>(data_) + from, to - from, MADV_POPULATE_WRITE);
}

void TGrowingBlock::Resize(std::size_t Bytes, std::size_t WrittenTo)
{
    if (Bytes == 0) {
        Clear();
        return;
    }
    // A mapping takes address space for twice the length at least, so that a block growing step by
    // step is moved only a few times; the pages past the length in use are never touched.
    if (Bytes > reserved_)
        Move(Bytes < MapFrom ? Bytes : RoundToPages(std::max(Bytes, 2 * reserved_)));
    if (Bytes > size_) {
        // The new bytes that the caller does not write may hold what an earlier, longer use left
        // there; those never touched read as zero already.
        const std::size_t from = std::clamp(WrittenTo, size_, Bytes);
        const std::size_t to = std::min(Bytes, touched_);
        if (to > from)
            std::memset(static_cast<char*>(data_) + from, 0, to - from);
    }
    if (mapped_) {
        MappedBytes += Bytes;
        MappedBytes -= size_;
    }
    size_ = Bytes;
    touched_ = std::max(touched_, Bytes);
}

void TGrowingBlock::Clear()
{
    if (mapped_)
        MappedBytes -= size_;
    Release();
    data_ = nullptr;
    size_ = 0;
    reserved_ = 0;
    touched_ = 0;
    mapped_ = false;
    region_ = nullptr;
}

bool ReadWholeFile(const AnsiString& FileName, TGrowingBlock& Block)
{
    Block.Clear();
    TStdioFile file;
    if (!file.Open(FileName, "r"))
        return false;
    const int fd = fileno(file.Handle());
    struct stat status { };
    const std::size_t expected
        = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    // One byte more than expected, so that the end of the file is seen in the same pass.
    std::size_t room = expected + 1;
    std::size_t length = 0;
    try {
        TBlocksTogether together(room);
        Block.Reserve(room);
        for (;;) {
            if (length == room) {
                room = room + room / 2 + 65536;
                Block.Reserve(room);
            }
            Block.Resize(room, room);
            const ssize_t n = read(fd, static_cast<char*>(Block.Data()) + length, room - length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                Block.Clear();
                return false;
            }
            if (n == 0)
                break;
            length += static_cast<std::size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        Block.Clear();
        return false;
    }
    Block.Resize(length, length);
    return true;
}

#pragma once

// A block of bytes for an array that grows by appending, such as a column of a day of readings.
//
// A small block lives on the heap. A large one is mapped straight from the system: growing it
// moves its pages instead of copying them, and address space reserved ahead takes no memory until
// it is written. A heap block that grows by copying leaves every smaller copy behind in the middle
// of the heap, where it stays resident. A large block given up is kept for the next one, up to a
// limit, as the heap keeps what is freed.

#include <cstddef>

class AnsiString;

class TGrowingBlock {
public:
    TGrowingBlock() = default;
    ~TGrowingBlock() { Clear(); }
    TGrowingBlock(const TGrowingBlock&) = delete;
    TGrowingBlock& operator=(const TGrowingBlock&) = delete;

    void* Data() const { return data_; }
    // The bytes in use: the length last given to Resize.
    std::size_t Size() const { return size_; }
    // Makes the block Bytes long, keeping its first bytes; bytes that were not in use before read
    // as zero. Raises std::bad_alloc when the system has no room.
    void Resize(std::size_t Bytes) { Resize(Bytes, 0); }
    // Resize for a caller that writes the new bytes up to WrittenTo at once (an append): those are
    // left as they are instead of being cleared first, and only the rest of the new bytes reads as
    // zero.
    void Resize(std::size_t Bytes, std::size_t WrittenTo);
    // Makes room for Bytes that the caller is about to fill, without changing Size, so that growing
    // up to it later moves nothing. A large block has the system supply the room's pages at once.
    void Reserve(std::size_t Bytes);
    // Gives the memory back; Size is 0 afterwards.
    void Clear();

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    // Makes the block at least Bytes long in room (reserved_), keeping the bytes in use.
    void Move(std::size_t Bytes);

    // Gives the room back (a heap block, an own mapping kept for later, or a place in a shared
    // mapping); the fields are left as they are.
    void Release();

    // Bytes allocated or mapped (at least size_); mapped_ says which.
    std::size_t reserved_ = 0;
    // Bytes from here to reserved_ have never been written: in a mapping they still read as zero.
    // Clearing them again would only make the system supply their pages before they are needed.
    std::size_t touched_ = 0;
    bool mapped_ = false;
    // The shared mapping the block has its place in (see TBlocksTogether), or null.
    struct TBlockRegion* region_ = nullptr;
};

// While one lives, the large blocks that this thread reserves (TGrowingBlock::Reserve) are placed one
// after another in a single mapping of Bytes, which the system may back with large pages: the columns
// of a file, reserved together before they are filled, take a few large pages instead of thousands of
// small ones, whose first writes cost several times more (most of all in a virtual machine). A block
// that does not fit any more has a mapping of its own. The room the blocks did not take goes back when
// the scope ends; the mapping goes back once its last block is given up or has grown out of it. Scopes
// nest: the innermost one places the blocks.
class TBlocksTogether {
public:
    explicit TBlocksTogether(std::size_t Bytes);
    ~TBlocksTogether();
    TBlocksTogether(const TBlocksTogether&) = delete;
    TBlocksTogether& operator=(const TBlocksTogether&) = delete;

private:
    struct TBlockRegion* region_ = nullptr;
    struct TBlockRegion* outer_ = nullptr;
};

// Bytes in use in the mapped blocks of the whole program, for memory accounting.
std::size_t MappedBlockBytes();
// Gives every mapping kept for later blocks back to the system, so that the next blocks start as in
// a program that has just started (for measuring that case).
void ReleaseKeptBlocks();

// Reads the whole file at FileName (a program path, as TStdioFile opens it) into Block, which then
// holds exactly its bytes (Size). The file is read straight into room of its size, in large pages
// where the system has them, so that a day's recording takes a few calls; a file whose size cannot
// be told, or that grows meanwhile, is read to its end all the same. false when the file cannot be
// opened or read, or there is no room for it: Block is then empty.
bool ReadWholeFile(const AnsiString& FileName, TGrowingBlock& Block);

#pragma once

// The block objects of a GIF file: items and lists of items, colour tables, the header with the
// logical screen, the list of frames and the trailer. Included through chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Types.h"

#include <array>
#include <vector>

// One block of the file.
class TGIFItem : public TPersistent {
    KELVANOR_CLASS(TGIFItem, TPersistent)
public:
    explicit TGIFItem(TGIFImage* AImage);
    ~TGIFItem() override;

    TGIFImage* Image() const { return FImage; }
    // gv87a unless the block needs the later version.
    virtual TGIFVersion GetVersion() const;
    // Forwards to the picture's warning with this item as sender.
    virtual void Warning(TGIFSeverity Severity, const AnsiString& Message);
    virtual void SaveToStream(TStream* Stream) = 0;
    virtual void LoadFromStream(TStream* Stream) = 0;
    void SaveToFile(const AnsiString& FileName);
    void LoadFromFile(const AnsiString& FileName);

protected:
    TGIFImage* FImage;
};

// An ordered list that owns its items.
class TGIFList : public TPersistent {
    KELVANOR_CLASS(TGIFList, TPersistent)
public:
    explicit TGIFList(TGIFImage* AImage);
    ~TGIFList() override;

    TGIFImage* Image() const { return FImage; }
    virtual void Warning(TGIFSeverity Severity, const AnsiString& Message);
    virtual void SaveToStream(TStream* Stream);
    virtual void LoadFromStream(TStream* Stream, TObject* Parent) = 0;

    int Add(TGIFItem* Item);
    void Insert(int Index, TGIFItem* Item);
    // Frees the item.
    void Delete(int Index);
    // Takes the item out without freeing it; its former index, or -1.
    int Remove(TGIFItem* Item);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    int IndexOf(const TGIFItem* Item) const;
    TGIFItem* First() const;
    TGIFItem* Last() const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raise EListError outside 0..Count - 1. SetItem frees the item it replaces.
    TGIFItem* GetItem(int Index) const;
    void SetItem(int Index, TGIFItem* Item);

protected:
    void CheckIndex(int Index) const;

    TGIFImage* FImage;
    std::vector<TGIFItem*> FItems;
};

// Use counts of the entries of a colour table, one per possible index.
struct TUsageCount {
    int Count = 0;
    int Index = 0;
};
using TColorHistogram = std::array<TUsageCount, 256>;
// Old index -> new index.
using TColorMapping = std::array<std::uint8_t, 256>;

// A colour table of up to 256 entries.
class TGIFColorMap : public TPersistent {
    KELVANOR_CLASS(TGIFColorMap, TPersistent)
public:
    TGIFColorMap();
    ~TGIFColorMap() override;

    void Clear();
    // Raises "Color table overflow" at 256 entries.
    int Add(TColor Color);
    int AddUnique(TColor Color);
    // Exact match; -1 when absent. An optimised table is searched from the front, another one from
    // the back.
    int IndexOf(TColor Color) const;
    void Delete(int Index);
    TColor GetColor(int Index);
    void SetColor(int Index, TColor Color);
    int Count() const { return FCount; }
    int Capacity() const { return static_cast<int>(FData.size()); }
    // Only grows (16, then multiples of 32, at most 256).
    void SetCapacity(int Size);
    bool Optimized() const { return FOptimized; }
    void SetOptimized(bool Value) { FOptimized = Value; }
    const TGIFColor& Entry(int Index) const { return FData[static_cast<std::size_t>(Index)]; }
    const TGIFColor* Data() const { return FData.data(); }

    void ImportPalette(const TGIFPalette& Palette);
    void ImportColorMap(const TGIFColor* Table, int Count);
    // Blue, green, red, reserved quads.
    void ImportColorTable(const std::uint8_t* Quads, int Count);
    // The colour table of a palette bitmap.
    void ImportDIBColors(TBitmap* Bitmap);
    // One colour per entry; empty for an empty table.
    TGIFPalette ExportPalette() const;

    // Writes the entries, then black ones up to 2^GetBitsPerPixel.
    void SaveToStream(TStream* Stream);
    void LoadFromStream(TStream* Stream, int Count);
    // 0 for no entries, 1 for one or two, else the smallest n with 2^n >= Count.
    int GetBitsPerPixel() const;
    // Orders the entries by use, most used first, and drops unused ones when the order changed.
    bool DoOptimize();
    void Assign(TPersistent* Source) override;

    static TGIFColor Color2RGB(TColor Color);
    static TColor RGB2Color(const TGIFColor& Color);

    virtual void Warning(TGIFSeverity Severity, const AnsiString& Message) = 0;
    // Counts the pixels of every frame that uses this table.
    virtual void BuildHistogram(TColorHistogram& Histogram) = 0;
    // Rewrites the pixels (and transparent indexes) of those frames.
    virtual void MapImages(const TColorMapping& Map) = 0;
    virtual bool Optimize() = 0;
    virtual void Changed() = 0;

protected:
    std::vector<TGIFColor> FData;
    int FCount = 0;
    bool FOptimized = false;
};

class TGIFGlobalColorMap : public TGIFColorMap {
    KELVANOR_CLASS(TGIFGlobalColorMap, TGIFColorMap)
public:
    explicit TGIFGlobalColorMap(TGIFHeader* AHeader);

    TGIFHeader* Header() const { return FHeader; }
    void Warning(TGIFSeverity Severity, const AnsiString& Message) override;
    void BuildHistogram(TColorHistogram& Histogram) override;
    void MapImages(const TColorMapping& Map) override;
    bool Optimize() override;
    void Changed() override;

private:
    TGIFHeader* FHeader;
};

class TGIFLocalColorMap : public TGIFColorMap {
    KELVANOR_CLASS(TGIFLocalColorMap, TGIFColorMap)
public:
    explicit TGIFLocalColorMap(TGIFSubImage* ASubImage);

    TGIFSubImage* SubImage() const { return FSubImage; }
    void Warning(TGIFSeverity Severity, const AnsiString& Message) override;
    void BuildHistogram(TColorHistogram& Histogram) override;
    void MapImages(const TColorMapping& Map) override;
    bool Optimize() override;
    void Changed() override;

private:
    TGIFSubImage* FSubImage;
};

// The signature, the logical screen and the global colour table.
class TGIFHeader : public TGIFItem {
    KELVANOR_CLASS(TGIFHeader, TGIFItem)
public:
    explicit TGIFHeader(TGIFImage* AImage);
    ~TGIFHeader() override;

    void Assign(TPersistent* Source) override;
    TGIFVersion GetVersion() const override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    // Computes the packed byte from the picture's tables.
    void Prepare();
    void Clear();

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Raw; the picture checks its frames first.
    void SetWidth(int Value) { FWidth = Value; }
    void SetHeight(int Value) { FHeight = Value; }
    std::uint8_t Packed() const { return FPacked; }
    std::uint8_t BackgroundColorIndex() const { return FBackgroundColorIndex; }
    void SetBackgroundColorIndex(int Index);
    TColor GetBackgroundColor();
    void SetBackgroundColor(TColor Color);
    std::uint8_t AspectRatio() const { return FAspectRatio; }
    void SetAspectRatio(std::uint8_t Value) { FAspectRatio = Value; }
    int GetBitsPerPixel() const;
    int GetColorResolution() const;
    TGIFGlobalColorMap* ColorMap() const { return FColorMap; }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::uint8_t FPacked = 0;
    std::uint8_t FBackgroundColorIndex = 0;
    std::uint8_t FAspectRatio = 0;
    TGIFGlobalColorMap* FColorMap;
};

// The frames of a picture, in file order.
class TGIFImageList : public TGIFList {
    KELVANOR_CLASS(TGIFImageList, TGIFList)
public:
    using TGIFList::TGIFList;

    TGIFSubImage* GetImage(int Index) const;
    void SetImage(int Index, TGIFSubImage* SubImage);
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream, TObject* Parent) override;
};

// The byte that closes the file.
class TGIFTrailer : public TGIFItem {
    KELVANOR_CLASS(TGIFTrailer, TGIFItem)
public:
    using TGIFItem::TGIFItem;

    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
};

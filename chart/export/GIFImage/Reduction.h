#pragma once

// Colour reduction: the fixed and optimised palettes, the colour look-ups, the error-diffusion
// ditherers, ReduceColors that combines them into an 8-bit bitmap, direct pixel access to bitmaps,
// and the merging of all colour tables of a picture into one. Included through
// chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Stream.h"

#include <array>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Colour look-ups: a colour -> the index of a palette entry (and that entry's colour).

class TColorLookup {
public:
    explicit TColorLookup(int Colors)
        : FColors(Colors)
    {
    }
    virtual ~TColorLookup() = default;
    TColorLookup(const TColorLookup&) = delete;
    TColorLookup& operator=(const TColorLookup&) = delete;

    virtual int Lookup(int Red, int Green, int Blue, int& R, int& G, int& B) = 0;
    // How many colours the look-up can return.
    int Colors() const { return FColors; }

protected:
    int FColors;
};

// The nearest palette entry by the sum of channel differences, remembered per 5-5-5 colour cell.
class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(const TGIFPalette& Palette);
    int Lookup(int Red, int Green, int Blue, int& R, int& G, int& B) override;

private:
    std::vector<TGIFColor> FEntries;
    std::vector<std::uint16_t> FCache;
};

// The 216 web colours: 6 steps per channel.
class TNetscapeColorLookup : public TColorLookup {
public:
    TNetscapeColorLookup()
        : TColorLookup(216)
    {
    }
    int Lookup(int Red, int Green, int Blue, int& R, int& G, int& B) override;
};

class TGrayScaleLookup : public TColorLookup {
public:
    TGrayScaleLookup()
        : TColorLookup(256)
    {
    }
    int Lookup(int Red, int Green, int Blue, int& R, int& G, int& B) override;
};

class TMonochromeLookup : public TColorLookup {
public:
    TMonochromeLookup()
        : TColorLookup(2)
    {
    }
    int Lookup(int Red, int Green, int Blue, int& R, int& G, int& B) override;
};

// ---------------------------------------------------------------------------------------------------
// Ditherers. Rows are walked alternately left to right and right to left, starting left to right:
// the caller dithers the pixel at Column() while it lies inside the row, then calls NextLine.

// The plain nearest-colour engine; base of the diffusing ones.
class TDitherEngine {
public:
    TDitherEngine(int AWidth, TColorLookup* Lookup);
    virtual ~TDitherEngine();
    TDitherEngine(const TDitherEngine&) = delete;
    TDitherEngine& operator=(const TDitherEngine&) = delete;

    // The palette index for the pixel at Column(); R, G, B receive the entry's colour.
    virtual int Dither(int Red, int Green, int Blue, int& R, int& G, int& B);
    virtual void NextLine();
    // Moves on to the next column without dithering (a pixel that keeps its own value).
    void Skip() { FColumn += FDirection; }
    int Column() const { return FColumn; }
    int Direction() const { return FDirection; }
    int Width() const { return FWidth; }

protected:
    int FDirection = 1;
    int FColumn = 0;
    TColorLookup* FLookup;
    int FWidth;
};

// Error rows of the three channels, Margin entries wider than the picture on each side.
struct TDitherErrors {
    TDitherErrors(int Width, int Rows, int Margin);
    // The finished row goes, the others move up, a cleared row comes last.
    void Shift();
    int* Row(int Channel, int Offset)
    {
        return Rows[static_cast<std::size_t>(Channel)][Offset].data() + Margin;
    }

    int Margin;
    std::array<std::vector<std::vector<int>>, 3> Rows;
};

// One weight of a kernel: rows below the current one, columns ahead in the scan direction.
struct TDitherWeight {
    int Row;
    int Column;
    int Weight;
};

class TFloydSteinbergDitherer : public TDitherEngine {
public:
    TFloydSteinbergDitherer(int AWidth, TColorLookup* Lookup);
    int Dither(int Red, int Green, int Blue, int& R, int& G, int& B) override;
    void NextLine() override;

private:
    TDitherErrors FErrors;
};

// Base of the ditherers whose kernels reach two rows down and two columns to each side.
class T5by3Ditherer : public TDitherEngine {
public:
    int Dither(int Red, int Green, int Blue, int& R, int& G, int& B) override;
    void NextLine() override;

protected:
    T5by3Ditherer(int AWidth, TColorLookup* Lookup, int Divisor);
    // Spreads one channel's error from the current column by the kernel.
    virtual void Propagate(int Channel, int Error) = 0;

    TDitherErrors FErrors;
    int FDivisor;
};

class TStuckiDitherer : public T5by3Ditherer {
public:
    TStuckiDitherer(int AWidth, TColorLookup* Lookup);

protected:
    void Propagate(int Channel, int Error) override;
};

class TSierraDitherer : public T5by3Ditherer {
public:
    TSierraDitherer(int AWidth, TColorLookup* Lookup);

protected:
    void Propagate(int Channel, int Error) override;
};

class TJaJuNiDitherer : public T5by3Ditherer {
public:
    TJaJuNiDitherer(int AWidth, TColorLookup* Lookup);

protected:
    void Propagate(int Channel, int Error) override;
};

class TSteveArcheDitherer : public TDitherEngine {
public:
    TSteveArcheDitherer(int AWidth, TColorLookup* Lookup);
    int Dither(int Red, int Green, int Blue, int& R, int& G, int& B) override;
    void NextLine() override;

private:
    TDitherErrors FErrors;
};

class TBurkesDitherer : public TDitherEngine {
public:
    TBurkesDitherer(int AWidth, TColorLookup* Lookup);
    int Dither(int Red, int Green, int Blue, int& R, int& G, int& B) override;
    void NextLine() override;

private:
    TDitherErrors FErrors;
};

// The ditherer of a dither mode.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherMode Mode, int Width, TColorLookup* Lookup);

// ---------------------------------------------------------------------------------------------------
// Octree quantizer.

struct TOctreeNode {
    bool IsLeaf = false;
    int PixelCount = 0;
    std::int64_t RedSum = 0;
    std::int64_t GreenSum = 0;
    std::int64_t BlueSum = 0;
    TOctreeNode* Next = nullptr; // next reducible node of the same level
    std::array<std::unique_ptr<TOctreeNode>, 8> Child;
};

// Builds an optimised palette of at most MaxColors colours from the pixels added to it.
class TColorQuantizer {
public:
    TColorQuantizer(int MaxColors, int ColorBits);
    ~TColorQuantizer();
    TColorQuantizer(const TColorQuantizer&) = delete;
    TColorQuantizer& operator=(const TColorQuantizer&) = delete;

    // Adds the pixels of a 24-bit row (blue, green, red in memory).
    void AddRow(const std::uint8_t* Row, int Width);
    void AddColor(int Red, int Green, int Blue);
    int LeafCount() const { return FLeafCount; }
    // The leaves' mean colours, children in order 0 to 7.
    void GetColorTable(std::vector<TColor>& Table) const;

private:
    void AddColor(std::unique_ptr<TOctreeNode>& Node, int Red, int Green, int Blue, int Level);
    void Reduce();
    static void Collect(const TOctreeNode* Node, std::vector<TColor>& Table);

    std::unique_ptr<TOctreeNode> FTree;
    int FLeafCount = 0;
    std::array<TOctreeNode*, 9> FReducibleNodes {};
    int FMaxColors;
    int FColorBits;
};

// ---------------------------------------------------------------------------------------------------
// Palettes and reduction.

// The 216 web colours: red outermost, blue innermost, steps of 51.
TGIFPalette GIFWebPalette();
// The 20 static colours of the classic system palette (10 first, 10 last).
const TGIFPalette& SystemPalette20();
// An optimised palette for all the bitmaps (read as 24 bits): Colors entries, or 256 with the 20
// system colours first and last. Raises "Invalid bitmap list" for no bitmaps.
TGIFPalette CreateOptimizedPaletteFromManyBitmaps(
    const std::vector<TBitmap*>& Bitmaps, int Colors, int ColorBits, bool Windows);
// A new bitmap of the source's colours reduced to a palette (8 bits per pixel); rmNone gives a
// 24-bit copy. Palette is used by rmPalette only. The source is converted to 24 bits in place.
std::unique_ptr<TBitmap> ReduceColors(TBitmap* Bitmap, TColorReduction ColorReduction, TDitherMode DitherMode,
    int ReductionBits, const TGIFPalette* Palette);

// ---------------------------------------------------------------------------------------------------
// Direct pixel access.

class TDIB {
public:
    TDIB(TBitmap* ABitmap, TPixelFormat APixelFormat);
    virtual ~TDIB() = default;
    TDIB(const TDIB&) = delete;
    TDIB& operator=(const TDIB&) = delete;

    TBitmap* Bitmap() const { return FBitmap; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }

protected:
    TBitmap* FBitmap;
    TPixelFormat FPixelFormat;
};

// Rows of a bitmap in the asked format; the bitmap itself is converted to it.
class TDIBReader : public TDIB {
public:
    TDIBReader(TBitmap* ABitmap, TPixelFormat APixelFormat);
    // Row 0 is the top.
    const std::uint8_t* ScanLine(int Row);
};

// Rows written into its own memory, handed to the bitmap by Finish (8 or 24 bits per pixel).
class TDIBWriter : public TDIB {
public:
    TDIBWriter(
        TBitmap* ABitmap, const TGIFPalette& APalette, int AHeight, int AWidth, TPixelFormat APixelFormat);
    ~TDIBWriter() override;

    // Row 0 is the top; other rows raise EInvalidGraphicOperation.
    std::uint8_t* ScanLine(int Row);
    // The bitmap takes the rows and the palette.
    void Finish();

private:
    TGIFPalette FPalette;
    int FHeight;
    int FWidth;
    int FRowBytes;
    std::vector<std::uint8_t> FPixels;
};

// ---------------------------------------------------------------------------------------------------
// Merging the colour tables of a picture.

// One colour of a table, with its use.
struct TColorRecord {
    std::int32_t Count = 0;
    int OldIndex = 0;
    int NewIndex = 256;
    TGIFColor Color;
    TColorRecord* MergedWith = nullptr;
};

// The use of one colour table's entries by the frames counted into it.
class THistogram {
public:
    THistogram(TGIFColorMap* AColorMap);
    THistogram(const THistogram&) = delete;
    THistogram& operator=(const THistogram&) = delete;

    // Counts the frame's pixels; true when the frame's transparent index occurs.
    bool ProcessSubImage(TGIFSubImage* SubImage);
    // Sorts by use and keeps the used colours.
    void Prune();
    // Rewrites the frames' pixels by the new indexes.
    void MapImages(int NewTransparentIndex);

    TGIFColorMap* ColorMap() const { return FColorMap; }
    std::vector<TColorRecord*>& List() { return FList; }
    const std::vector<TGIFSubImage*>& Images() const { return FImages; }

private:
    TGIFColorMap* FColorMap;
    std::vector<TColorRecord> FRecords;
    std::vector<TColorRecord*> FList;
    std::vector<TGIFSubImage*> FImages;
};

// Merges the colour tables of all frames into one global table.
class TColorMapOptimizer {
public:
    explicit TColorMapOptimizer(TGIFImage* AImage);
    ~TColorMapOptimizer();

    void Optimize();

private:
    TGIFImage* FImage;
    std::vector<std::unique_ptr<THistogram>> FHistograms;
    std::vector<TColorRecord*> FColors;
    std::vector<TGIFColor> FNewMap;
    bool FTransparencyUsed = false;
    int FNewTransparentIndex = 0;
};

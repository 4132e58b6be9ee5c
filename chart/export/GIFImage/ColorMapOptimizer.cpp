/*
 * Merges the global colour table and every frame's local table into one global table of at most
 * 256 entries, and rewrites the frames' pixels to it. A THistogram counts how often each entry of
 * one table is used by the frames that table serves. Optimize builds one histogram for the global
 * table, shared by the frames without a local table, and one for each frame with a local table. It
 * then prunes unused entries, merges equal colours across tables and keeps the most used ones.
 * Each histogram finally rewrites its own frames, so MapImages may run only once every record has
 * its NewIndex.
 */
#include "chart/export/GIFImage/Internal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Counts saturate rather than wrap: both AddCount and the per-pixel increment stop at this value.
constexpr std::int32_t MaxCount = 0x7FFFFFFF;

std::uint32_t ColorValue(const TGIFColor& C)
{
    // Packs a colour into one integer so that sorting by it puts identical colours side by side;
    // red 0x10, green 0x20, blue 0x30 gives 0x302010.
    return std::uint32_t(C.Red) | (std::uint32_t(C.Green) << 8) | (std::uint32_t(C.Blue) << 16);
}

void AddCount(std::int32_t& To, std::int32_t Value)
{
    // Adds in 64 bits and clamps, so two large counts never overflow: 0x7FFFFFF0 plus 0x20 gives
    // 0x7FFFFFFF.
    To = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(To) + Value, MaxCount));
}

bool ByCount(const TColorRecord* A, const TColorRecord* B)
{
    // Descending by count; used with stable_sort, so equal counts keep their earlier order.
    return A->Count > B->Count;
}

} // namespace

THistogram::THistogram(TGIFColorMap* AColorMap)
    : FColorMap(AColorMap)
    , FRecords(static_cast<std::size_t>(AColorMap->Count()))
{
    // FRecords is sized once, before this loop, so the pointers kept in FList stay valid; a
    // record's position is its old index.
    for (int i = 0; i < AColorMap->Count(); ++i) {
        TColorRecord& r = FRecords[static_cast<std::size_t>(i)];
        r.OldIndex = i;
        r.Color = AColorMap->Entry(i);
        FList.push_back(&r);
    }
}

bool THistogram::ProcessSubImage(TGIFSubImage* SubImage)
{
    FImages.push_back(SubImage);
    const int count = static_cast<int>(FRecords.size());
    const bool transparent = SubImage->Transparent();
    const int t = SubImage->TransparentIndex();
    bool transparentUsed = false;
    bool warned = false;
    std::uint8_t* p = SubImage->Data();
    std::uint8_t* end = p + SubImage->DataSize();
    for (; p < end; ++p) {
        if (transparent && *p == t) {
            transparentUsed = true;
            continue;
        }
        // An index past the table is written back as 0 and counted for entry 0, with one warning
        // per frame; with an empty table such pixels are not counted at all.
        if (*p >= count) {
            if (!warned) {
                SubImage->Warning(gsWarning, GIFText(gtColorNotInTable));
                warned = true;
            }
            *p = 0;
            if (count == 0)
                continue;
        }
        // Counts stop growing at the largest value; the frame's pixels are still all looked at, so
        // that transparency and stray indexes are seen everywhere.
        std::int32_t& c = FRecords[*p].Count;
        if (c < MaxCount)
            ++c;
    }
    // A frame that declares a transparent index but never uses it loses its transparency, so the
    // merged table needs no slot for it; the return value tells the caller whether such a slot is
    // needed.
    if (transparent && !transparentUsed) {
        if (TGIFGraphicControlExtension* gce = SubImage->GraphicControlExtension()) {
            gce->SetTransparentColorIndex(0);
            gce->SetTransparent(false);
        }
    }
    return transparentUsed;
}

void THistogram::Prune()
{
    // After this sort the unused entries form the tail, and the first zero count marks where that
    // tail starts.
    std::stable_sort(FList.begin(), FList.end(), ByCount);
    auto firstUnused
        = std::find_if(FList.begin(), FList.end(), [](const TColorRecord* r) { return r->Count == 0; });
    FList.erase(firstUnused, FList.end());
}

void THistogram::MapImages(int NewTransparentIndex)
{
    for (TGIFSubImage* frame : FImages) {
        const bool transparent = frame->Transparent();
        const int t = frame->TransparentIndex();
        std::uint8_t* p = frame->Data();
        std::uint8_t* end = p + frame->DataSize();
        for (; p < end; ++p) {
            if (transparent && *p == t) {
                *p = static_cast<std::uint8_t>(NewTransparentIndex);
                continue;
            }
            // An index past the old table maps to 0, and so does a new index above 255.
            const int index = *p < static_cast<int>(FRecords.size()) ? FRecords[*p].NewIndex : 0;
            *p = static_cast<std::uint8_t>(index <= 255 ? index : 0);
        }
        if (transparent && frame->GraphicControlExtension())
            frame->GraphicControlExtension()->SetTransparentColorIndex(NewTransparentIndex);
        // The frame's bitmap and palette were built from the old indexes, so they are dropped.
        frame->FreeBitmap();
        frame->SetPalette(TGIFPalette());
    }
}

TColorMapOptimizer::TColorMapOptimizer(TGIFImage* AImage)
    : FImage(AImage)
{
}

TColorMapOptimizer::~TColorMapOptimizer() = default;

void TColorMapOptimizer::Optimize()
{
    TGIFImageList* frames = FImage->Images();
    TGIFColorMap* global = FImage->GetColorMap();

    // Frames without a local table all draw on the global one and feed one histogram, which is
    // kept only if at least one non-empty frame used it.
    if (global->Count() > 0) {
        auto histogram = std::make_unique<THistogram>(global);
        bool used = false;
        for (int i = 0; i < frames->Count(); ++i) {
            TGIFSubImage* frame = frames->GetImage(i);
            if (!frame->Empty() && frame->ColorMap()->Count() == 0) {
                FTransparencyUsed |= histogram->ProcessSubImage(frame);
                used = true;
            }
        }
        if (used)
            FHistograms.push_back(std::move(histogram));
    }
    for (int i = 0; i < frames->Count(); ++i) {
        TGIFSubImage* frame = frames->GetImage(i);
        if (!frame->Empty() && frame->ColorMap()->Count() > 0) {
            auto histogram = std::make_unique<THistogram>(frame->ColorMap());
            FTransparencyUsed |= histogram->ProcessSubImage(frame);
            FHistograms.push_back(std::move(histogram));
        }
    }
    if (FHistograms.empty())
        return;

    for (auto& histogram : FHistograms) {
        histogram->Prune();
        FColors.insert(FColors.end(), histogram->List().begin(), histogram->List().end());
    }
    // Equal colours of different tables become one.
    std::stable_sort(FColors.begin(), FColors.end(), [](const TColorRecord* a, const TColorRecord* b) {
        return ColorValue(a->Color) > ColorValue(b->Color);
    });
    // In each group of equal colours the first record takes the summed count. The others drop to
    // zero and point to it through MergedWith, so the next sort moves them to the end.
    for (std::size_t i = 0; i < FColors.size();) {
        std::size_t j = i + 1;
        while (j < FColors.size() && FColors[j]->Color == FColors[i]->Color) {
            AddCount(FColors[i]->Count, FColors[j]->Count);
            FColors[j]->Count = 0;
            FColors[j]->MergedWith = FColors[i];
            ++j;
        }
        i = j;
    }
    std::stable_sort(FColors.begin(), FColors.end(), ByCount);

    // With transparency one index is held back: at most 255 colours take 0 to 254, and the
    // transparent slot is appended after them, for example at 10 when 10 colours are kept.
    const std::size_t limit = FTransparencyUsed ? 255 : 256;
    std::size_t kept = 0;
    while (kept < FColors.size() && kept < limit && FColors[kept]->Count > 0) {
        FColors[kept]->NewIndex = static_cast<int>(kept);
        FNewMap.push_back(FColors[kept]->Color);
        ++kept;
    }
    // Colours beyond the limit take the nearest kept one by the sum of the channel differences.
    for (std::size_t i = kept; i < FColors.size(); ++i) {
        TColorRecord* r = FColors[i];
        // Merged records take their index from their representative in the loop below.
        if (r->MergedWith || r->Count == 0)
            continue;
        int best = INT_MAX;
        int bestIndex = 0;
        for (std::size_t k = 0; k < kept; ++k) {
            const TGIFColor& c = FNewMap[k];
            const int d = std::abs(c.Red - r->Color.Red) + std::abs(c.Green - r->Color.Green)
                + std::abs(c.Blue - r->Color.Blue);
            if (d < best) {
                best = d;
                bestIndex = static_cast<int>(k);
            }
        }
        r->NewIndex = bestIndex;
    }
    for (TColorRecord* r : FColors)
        if (r->MergedWith)
            r->NewIndex = r->MergedWith->NewIndex;

    if (FTransparencyUsed) {
        FNewTransparentIndex = static_cast<int>(FNewMap.size());
        FNewMap.push_back(TGIFColor());
    }
    // Local tables are emptied so that every frame reads the global table that the next line
    // fills.
    for (int i = 0; i < frames->Count(); ++i) {
        TGIFSubImage* frame = frames->GetImage(i);
        if (frame->ColorMap()->Count() > 0)
            frame->ColorMap()->Clear();
    }
    global->ImportColorMap(FNewMap.data(), static_cast<int>(FNewMap.size()));
    global->SetOptimized(true);
    for (auto& histogram : FHistograms)
        histogram->MapImages(FNewTransparentIndex);
}

// The series' own stream properties: the "Data" block of its points, and the properties that
// name its data sources and custom axes.

#include "chart/engine/RirEngine.h"

#include <cstring>
#include <string>

namespace {

// A label's length travels in one byte.
constexpr int kMaxLabelLength = 255;
// Size in bytes of one mark position record as WriteMarkPosition lays it out: three points at 8
// bytes each, two flag bytes and two 4-byte integers, so 24 + 2 + 8 = 34.
constexpr int kMarkPositionSize = 34;

// Thrown by TBlockReader whenever a field would run past the bytes the stream has left or the
// stream returns fewer bytes than asked.
const char* const kShortBlock = "Series data block is shorter than its points.";
// Format pattern whose %d receives the point count read from the block, which can be negative.
const char* const kBadCount = "Series data block holds an invalid point count (%d).";

// Appends little-endian fields to a byte buffer.
class TBlockWriter {
public:
    void U8(std::uint8_t v) { buf_.push_back(static_cast<char>(v)); }
    // Writes the two's complement bits lowest byte first, so 0x01020304 becomes the bytes 04 03 02
    // 01 whatever the host byte order.
    void I32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    // The double's bit pattern is copied into an integer with memcpy and then written lowest byte
    // first, like I32.
    void F64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void Bytes(const char* p, int n) { buf_.append(p, static_cast<std::size_t>(n)); }
    // Sends whatever is buffered to the stream in one WriteBuffer call and empties the buffer, so
    // it can be called repeatedly while writing and once at the end.
    void Flush(TStream* Stream)
    {
        if (!buf_.empty())
            Stream->WriteBuffer(buf_.data(), static_cast<std::int64_t>(buf_.size()));
        buf_.clear();
    }

private:
    std::string buf_;
};

// Reads little-endian fields from the stream, never past the bytes it has left.
class TBlockReader {
public:
    // The byte budget is fixed here as the distance from the current position to the end of the
    // stream, clamped at zero, and every later read is charged against it.
    explicit TBlockReader(TStream* Stream)
        : stream_(Stream)
        , left_(std::max<std::int64_t>(0, Stream->Size() - Stream->Position()))
    {
    }
    std::int64_t Left() const { return left_; }
    void Bytes(void* p, std::int64_t n)
    {
        // Both the budget and the count the stream actually returns are checked, so a short read
        // throws kShortBlock instead of leaving stale bytes in the caller's buffer.
        if (n > left_ || stream_->Read(p, n) != n)
            throw ChartException(kShortBlock);
        left_ -= n;
    }
    std::uint8_t U8()
    {
        std::uint8_t b[1];
        Bytes(b, 1);
        return b[0];
    }
    // Rebuilds the integer from four little-endian bytes; the cast back to signed restores
    // negative values such as colours written by TBlockWriter::I32.
    std::int32_t I32()
    {
        std::uint8_t b[4];
        Bytes(b, 4);
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(b[i]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    double F64()
    {
        std::uint8_t b[8];
        Bytes(b, 8);
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= static_cast<std::uint64_t>(b[i]) << (8 * i);
        double v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }

private:
    TStream* stream_;
    std::int64_t left_;
};

// A point takes 8 bytes, X then Y, each as a 4-byte integer.
void WritePoint(TBlockWriter& W, const TPoint& P)
{
    W.I32(P.X);
    W.I32(P.Y);
}

TPoint ReadPoint(TBlockReader& R)
{
    TPoint p;
    p.X = R.I32();
    p.Y = R.I32();
    return p;
}

// Field order here must match ReadMarkPosition exactly and totals kMarkPositionSize bytes.
void WriteMarkPosition(TBlockWriter& W, const TSeriesMarkPosition& P)
{
    WritePoint(W, P.ArrowStart);
    W.U8(P.KeepArrowStart ? 1 : 0);
    WritePoint(W, P.ArrowTip);
    W.U8(P.UserPlaced ? 1 : 0);
    W.I32(P.BoxHeight);
    WritePoint(W, P.BoxTopLeft);
    W.I32(P.BoxWidth);
}

TSeriesMarkPosition ReadMarkPosition(TBlockReader& R)
{
    TSeriesMarkPosition p;
    p.ArrowStart = ReadPoint(R);
    p.KeepArrowStart = R.U8() != 0;
    p.ArrowTip = ReadPoint(R);
    p.UserPlaced = R.U8() != 0;
    p.BoxHeight = R.I32();
    p.BoxTopLeft = ReadPoint(R);
    p.BoxWidth = R.I32();
    return p;
}

// One point as the block holds it.
struct TPointRecord {
    double X = 0;
    double Y = 0;
    TColor Color = clDefault;
    AnsiString Label;
    std::vector<double> Extra;
    TSeriesMarkPosition Position;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// Content tests. Every point is looked at: a test that stopped early would drop the labels,
// colours or X values of the later points from the saved block.

bool HasNoMandatoryValues(TChartSeries* Series)
{
    // True only when the series has X values and at least one of them differs from its index; X
    // values 0, 1, 2 give false, so X is left out and ReadData regenerates it from the index.
    if (!Series->HasXValues || Series->Count() == 0)
        return false;
    const TChartValueList* list = Series->NotMandatoryValues();
    for (int i = 0; i < Series->Count(); ++i)
        if (list->GetValue(i) != i)
            return true;
    return false;
}

bool HasColors(TChartSeries* Series)
{
    const std::vector<TColor>* colors = Series->PointColors();
    if (!colors)
        return false;
    const TColor seriesColor = Series->GetSeriesColor();
    // Colours stored beyond the point count are ignored, and a colour equal to clDefault or to the
    // series colour does not count as its own.
    const int n = std::min(Series->Count(), static_cast<int>(colors->size()));
    for (int i = 0; i < n; ++i) {
        const TColor c = (*colors)[static_cast<std::size_t>(i)];
        if (c != clDefault && c != seriesColor)
            return true;
    }
    return false;
}

bool HasLabels(TChartSeries* Series)
{
    const TLabelsList& labels = Series->PointLabels();
    // Only the labels of existing points are looked at; one non-empty label is enough to store
    // labels for every point.
    const int n = std::min(Series->Count(), labels.Count());
    for (int i = 0; i < n; ++i)
        if (!labels.GetLabel(i).IsEmpty())
            return true;
    return false;
}

// Builds the flag set that WriteData writes as its first byte and that decides which optional
// fields each point record carries.
TRirFormatFlags SeriesGuessContents(TChartSeries* Series)
{
    TRirFormatFlags flags;
    if (HasNoMandatoryValues(Series))
        flags << tfNoMandatory;
    if (HasColors(Series))
        flags << tfColor;
    if (HasLabels(Series))
        flags << tfLabel;
    if (Series->Marks() && Series->Marks()->Positions().ExistCustom())
        flags << tfMarkPosition;
    return flags;
}

// ---------------------------------------------------------------------------------------------------
// TChartSeries: stream properties

void TChartSeries::DefineProperties(TFiler* Filer)
{
    // The DataSources list is stored only when there is more than one source; the custom axis
    // properties are stored only while such an axis is set, which WriteCustomHorizAxis and
    // WriteCustomVertAxis rely on; the Data block is stored when forced or when the points were
    // entered by hand and storing is not forbidden.
    inherited::DefineProperties(Filer);
    // One data source is the published DataSource; more are listed by name.
    Filer->DefineProperty(
        "DataSources", [this](TReader* Reader) { ReadDataSources(Reader); },
        [this](TWriter* Writer) { WriteDataSources(Writer); }, GetDataSource() && DataSources()->Count() > 1);
    Filer->DefineProperty(
        "CustomHorizAxis", [this](TReader* Reader) { ReadCustomHorizAxis(Reader); },
        [this](TWriter* Writer) { WriteCustomHorizAxis(Writer); }, CustomHorizAxis() != nullptr);
    Filer->DefineProperty(
        "CustomVertAxis", [this](TReader* Reader) { ReadCustomVertAxis(Reader); },
        [this](TWriter* Writer) { WriteCustomVertAxis(Writer); }, CustomVertAxis() != nullptr);
    Filer->DefineBinaryProperty(
        "Data", [this](TStream* Stream) { ReadData(Stream); }, [this](TStream* Stream) { WriteData(Stream); },
        AlwaysStoreData || (ManualData && !NeverStoreData));
}

// Writes the flags byte, the 32-bit point count, then one record per point: optional X as a
// double, the mandatory value, optional colour, optional length-prefixed label, one double for
// each value list past the first two, and optional mark position.
void TChartSeries::WriteData(TStream* Stream)
{
    const TRirFormatFlags flags = SeriesGuessContents(this);
    const bool withX = flags.Contains(tfNoMandatory);
    const bool withColor = flags.Contains(tfColor);
    const bool withLabel = flags.Contains(tfLabel);
    const bool withPosition = flags.Contains(tfMarkPosition);
    TChartValueList* mandatory = MandatoryValues();
    TChartValueList* notMandatory = NotMandatoryValues();
    const int count = Count();

    TBlockWriter w;
    w.U8(static_cast<std::uint8_t>(flags.Mask()));
    w.I32(count);
    for (int i = 0; i < count; ++i) {
        if (withX)
            w.F64(notMandatory->GetValue(i));
        w.F64(mandatory->GetValue(i));
        if (withColor)
            w.I32(InternalColor(i));
        if (withLabel) {
            const AnsiString label = GetXLabel(i);
            // Labels longer than 255 bytes are cut to fit their one-byte length, so a 300-byte
            // label is stored as its first 255 bytes.
            const int length = std::min(label.Length(), kMaxLabelLength);
            w.U8(static_cast<std::uint8_t>(length));
            w.Bytes(label.c_str(), length);
        }
        // Value lists from index 2 on are written for every point whatever the flags are; ReadData
        // reads the same number, so adding a list to a series type changes the block layout.
        for (int t = 2; t < FValuesList.Count(); ++t)
            w.F64(FValuesList[t]->GetValue(i));
        if (withPosition) {
            const TSeriesMarkPosition* p = FMarks->Positions().Get(i);
            // A point without a stored position gets a default-constructed record, so each record
            // keeps its fixed 34 bytes.
            WriteMarkPosition(w, p ? *p : TSeriesMarkPosition());
        }
        // Keep the buffer small for long series.
        if ((i & 1023) == 1023)
            w.Flush(Stream);
    }
    w.Flush(Stream);
}

void TChartSeries::ReadData(TStream* Stream)
{
    Clear();
    TBlockReader r(Stream);
    // Only the low four bits of the first byte are taken as flags.
    const TRirFormatFlags flags = TRirFormatFlags::FromMask(r.U8() & 0x0F);
    const std::int32_t count = r.I32();
    const bool withX = flags.Contains(tfNoMandatory);
    const bool withColor = flags.Contains(tfColor);
    const bool withLabel = flags.Contains(tfLabel);
    const bool withPosition = flags.Contains(tfMarkPosition);
    const bool horizontal = !FYIsMandatory;
    // Must equal the count of doubles WriteData writes from FValuesList index 2 on.
    const int extraLists = std::max(0, FValuesList.Count() - 2);

    // The smallest record tells at once whether the block can hold the points it announces.
    const std::int64_t minRecord = (withX ? 8 : 0) + 8 + (withColor ? 4 : 0) + (withLabel ? 1 : 0)
        + 8 * static_cast<std::int64_t>(extraLists) + (withPosition ? kMarkPositionSize : 0);
    // With X and colour but no label, extras or positions, a record is at least 8 + 8 + 4 = 20
    // bytes, so a count of 100 needs 2000 bytes left; the 64-bit product cannot overflow for any
    // 32-bit count.
    if (count < 0 || static_cast<std::int64_t>(count) * minRecord > r.Left())
        throw ChartException(Format(kBadCount, count));

    // The whole block is checked before a point is added, so a damaged block adds nothing.
    std::vector<TPointRecord> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TPointRecord& p = records[static_cast<std::size_t>(i)];
        // Without stored X values the index stands in for the first value, the reverse of
        // HasNoMandatoryValues; the first slot holds the non-mandatory value and the second the
        // mandatory one, so for a horizontal series they swap into Y and X.
        const double first = withX ? r.F64() : static_cast<double>(i);
        const double second = r.F64();
        p.X = horizontal ? second : first;
        p.Y = horizontal ? first : second;
        if (withColor)
            p.Color = r.I32();
        if (withLabel) {
            const int length = r.U8();
            if (length > 0) {
                // The length comes from one byte, so it never exceeds the 255 bytes of this
                // buffer.
                char text[kMaxLabelLength];
                r.Bytes(text, length);
                p.Label = AnsiString(text, static_cast<std::size_t>(length));
            }
        }
        p.Extra.resize(static_cast<std::size_t>(extraLists));
        for (double& v : p.Extra)
            v = r.F64();
        if (withPosition)
            p.Position = ReadMarkPosition(r);
    }

    // Updates are held while the points are added, and EndUpdate runs on both the normal and the
    // exception path so the series is never left in update mode.
    BeginUpdate();
    try {
        for (const TPointRecord& p : records) {
            for (int t = 0; t < extraLists; ++t)
                FValuesList[t + 2]->PendingValue = p.Extra[static_cast<std::size_t>(t)];
            AddXY(p.X, p.Y, p.Label, p.Color);
            if (withPosition && FMarks) {
                TSeriesMarksPositions& positions = FMarks->Positions();
                // The position goes to the next free slot in the positions list, which follows the
                // order in which points are added.
                const int at = positions.Count();
                positions.Put(at, p.Position);
                // A position that was not placed by the user is handed back to automatic
                // placement.
                if (!p.Position.UserPlaced)
                    positions.Automatic(at);
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Marks the points as entered by hand so that, unless NeverStoreData is set, DefineProperties
    // stores them again on the next save.
    ManualData = true;
}

void TChartSeries::WriteDataSources(TWriter* Writer)
{
    TDataSourcesList* sources = DataSources();
    // Each data source is stored by name only, as a list of strings.
    Writer->WriteListBegin();
    for (int i = 0; i < sources->Count(); ++i)
        Writer->WriteString(sources->Get(i)->Name());
    Writer->WriteListEnd();
}

void TChartSeries::ReadDataSources(TReader* Reader)
{
    Reader->ReadListBegin();
    // Names are handed to AddDataSourceNameRead one at a time in the stored order.
    while (!Reader->EndOfList())
        AddDataSourceNameRead(Reader->ReadString());
    Reader->ReadListEnd();
}

namespace {
// The custom axis at Index of the series' chart; none for an index the chart does not have.
TChartAxis* CustomAxisAt(TCustomAxisPanel* Chart, std::int64_t Index)
{
    // The index is checked as a 64-bit value before narrowing, so a stored value outside the
    // chart's custom axes gives nullptr and the read leaves the axis unchanged.
    if (!Chart || !Chart->CustomAxes() || Index < 0 || Index >= Chart->CustomAxes()->Count())
        return nullptr;
    return Chart->CustomAxes()->Get(static_cast<int>(Index));
}
} // namespace

void TChartSeries::WriteCustomHorizAxis(TWriter* Writer)
{
    // Called only when CustomHorizAxis() is set, per the condition in DefineProperties, and stores
    // the axis by its index among the chart's custom axes.
    Writer->WriteInteger(CustomHorizAxis()->Index());
}

void TChartSeries::WriteCustomVertAxis(TWriter* Writer)
{
    Writer->WriteInteger(CustomVertAxis()->Index());
}

void TChartSeries::ReadCustomHorizAxis(TReader* Reader)
{
    // An index the chart has no axis for is read and dropped, leaving the current horizontal axis
    // binding as it was.
    if (TChartAxis* axis = CustomAxisAt(FParentChart, Reader->ReadInteger()))
        SetCustomHorizAxis(axis);
}

void TChartSeries::ReadCustomVertAxis(TReader* Reader)
{
    if (TChartAxis* axis = CustomAxisAt(FParentChart, Reader->ReadInteger()))
        SetCustomVertAxis(axis);
}

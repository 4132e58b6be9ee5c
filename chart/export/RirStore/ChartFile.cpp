// Chart files: writing a chart in either form, the checking loader, the conversions between the
// forms, the file helpers and the bare panel streams.

#include "chart/export/RirStore.h"

#include "chart/engine/RirConst.h"

#include <memory>

namespace {

// The two 16-bit words in front of the component stream of the binary form.
constexpr std::uint8_t kHeader[4] = {0x60, 0x30, 0x50, 0x01};
constexpr int kHeaderSize = 4;

// The first two bytes at the stream's position (fewer near the end); the position stays.
struct TLead {
    int Count = 0;
    std::uint8_t Bytes[2] = {0, 0};
};

TLead LeadOf(TStream* Stream)
{
    TLead lead;
    const std::int64_t at = Stream->Position();
    lead.Count = static_cast<int>(Stream->Read(lead.Bytes, 2));
    Stream->SetPosition(at);
    return lead;
}

// A stream too short for the header word is judged by its first byte alone.
bool IsBinaryLead(const TLead& L)
{
    return L.Count == 2 && L.Bytes[0] == kHeader[0] && L.Bytes[1] == kHeader[1];
}

bool IsValidLead(const TLead& L)
{
    return IsBinaryLead(L) || (L.Count >= 1 && (L.Bytes[0] == 'O' || L.Bytes[0] == 'o'));
}

std::int64_t BytesLeft(TStream* Stream)
{
    return std::max<std::int64_t>(0, Stream->Size() - Stream->Position());
}

// The rest of the source, from its position, appended to the target.
void CopyRest(TStream* Source, TStream* Target)
{
    const std::int64_t left = BytesLeft(Source);
    if (left > 0)
        Target->CopyFrom(Source, left);
}

void CheckValid(TStream* Stream)
{
    if (!IsValidRirStream(Stream))
        throw ChartException(RirMsg_WrongRirFileFormat);
}

// The chart's "being designed" state: it keeps its name in the file then.
bool Designing(TComponent* C)
{
    return C->ComponentState().Contains(csDesigning);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TChartReader

KELVANOR_CLASS_IMPL(TChartReader)
KELVANOR_CLASS_IMPL(TChartChart)
KELVANOR_CLASS_IMPL(TODBCChart)

TChartReader::TChartReader(TStream* Stream, const TRirReadErrorEvent& OnReadError)
    : TReader(Stream)
    , OnReadError(OnReadError)
{
    OnError = decltype(OnError)(this, &TChartReader::ReaderError);
    OnFindMethod = decltype(OnFindMethod)(this, &TChartReader::FindMethod);
    StrictMethods = false;
}

void TChartReader::ReaderError(TReader*, const AnsiString& Message, bool& Handled)
{
    Handled = OnReadError ? OnReadError(Message) : true;
}

void TChartReader::FindMethod(TReader*, const AnsiString&, TMethod&, bool& Error)
{
    // A file may name handlers of the program that wrote it: the event stays unassigned.
    Error = false;
}

// ---------------------------------------------------------------------------------------------------
// Form checks and conversions

bool IsValidRirStream(TStream* AStream)
{
    return IsValidLead(LeadOf(AStream));
}

bool IsBinaryRirStream(TStream* AStream)
{
    return IsBinaryLead(LeadOf(AStream));
}

void ConvertRirStreamToText(TStream* Source, TStream* Target)
{
    CheckValid(Source);
    if (!IsBinaryRirStream(Source)) {
        CopyRest(Source, Target);
        return;
    }
    Source->Seek(kHeaderSize, soFromCurrent);
    ObjectBinaryToText(Source, Target);
}

void ConvertRirStreamToBinary(TStream* Source, TStream* Target)
{
    CheckValid(Source);
    if (IsBinaryRirStream(Source)) {
        CopyRest(Source, Target);
        return;
    }
    // Converted in memory first: a text that does not parse leaves the target untouched.
    TMemoryStream binary;
    binary.WriteBuffer(kHeader, kHeaderSize);
    ObjectTextToBinary(Source, &binary);
    Target->WriteBuffer(binary.Memory(), binary.Size());
}

void ConvertRirFileToText(const AnsiString& SourceName, const AnsiString& TargetName)
{
    TFileStream source(SourceName, fmOpenRead | fmShareDenyWrite);
    TFileStream target(TargetName, fmCreate);
    ConvertRirStreamToText(&source, &target);
}

void ConvertRirFileToBinary(const AnsiString& SourceName, const AnsiString& TargetName)
{
    TFileStream source(SourceName, fmOpenRead | fmShareDenyWrite);
    TFileStream target(TargetName, fmCreate);
    ConvertRirStreamToBinary(&source, &target);
}

// ---------------------------------------------------------------------------------------------------
// Writing

void SaveChartToStream(TCustomChart* AChart, TStream* AStream, bool IncludeData, bool TextFormat)
{
    std::unique_ptr<TMemoryStream> memory;
    if (TextFormat)
        memory = std::make_unique<TMemoryStream>();
    TStream* out = TextFormat ? memory.get() : AStream;

    out->WriteBuffer(kHeader, kHeaderSize);

    const bool keepName = Designing(AChart);
    const AnsiString oldName = AChart->Name();

    // The chart's name and the series' storing flags come back however writing ends.
    struct TRestore {
        TCustomChart* Chart;
        bool KeepName;
        AnsiString Name;
        ~TRestore()
        {
            for (int t = 0; t < Chart->SeriesCount(); ++t) {
                Chart->GetSeries(t)->AlwaysStoreData = false;
                Chart->GetSeries(t)->NeverStoreData = false;
            }
            if (!KeepName && Chart->Name() != Name) {
                try {
                    Chart->SetName(Name);
                } catch (...) {
                    // The name was the chart's own a moment ago; a sibling cannot have taken it.
                }
            }
        }
    } restore {AChart, keepName, oldName};

    if (!keepName)
        AChart->SetName(AnsiString());
    for (int t = 0; t < AChart->SeriesCount(); ++t) {
        TChartSeries* series = AChart->GetSeries(t);
        series->AlwaysStoreData = IncludeData;
        series->NeverStoreData = !IncludeData;
    }

    {
        // Written in memory: the component writer moves many small pieces.
        TMemoryStream component;
        TWriter writer(&component);
        writer.SetRoot(AChart->Owner() ? AChart->Owner() : AChart);
        component.WriteBuffer(BinarySignature, sizeof BinarySignature);
        writer.WriteComponent(AChart);
        out->WriteBuffer(component.Memory(), component.Size());
    }

    if (TextFormat) {
        memory->SetPosition(0);
        ConvertRirStreamToText(memory.get(), AStream);
    }
}

void SaveChartToFile(TCustomChart* AChart, const AnsiString& FileName, bool IncludeData, bool TextFormat)
{
    TFileStream file(RirCheckExtension(FileName), fmCreate);
    SaveChartToStream(AChart, &file, IncludeData, TextFormat);
}

// ---------------------------------------------------------------------------------------------------
// Loading

void LoadChartFromStreamCheck(
    TCustomChart*& AChart, TStream* AStream, const TRirReadErrorEvent& OnError, bool TryReadData)
{
    if (BytesLeft(AStream) == 0)
        throw ChartException(RirMsg_EmptyRirFile);
    if (!IsValidRirStream(AStream))
        throw ChartException(RirMsg_WrongRirFileFormat);
    if (!AChart)
        throw ChartException(RirMsg_InvalidRirFile);

    TCustomChart* chart = AChart;
    const AnsiString oldName = chart->Name();

    // However reading ends, the chart keeps its name and paints again.
    struct TRestore {
        TCustomChart* Chart;
        AnsiString Name;
        ~TRestore()
        {
            if (!Name.IsEmpty() && Chart->Name() != Name) {
                try {
                    Chart->SetName(Name);
                } catch (...) {
                    // A component read into the chart's owner took the name: the chart keeps
                    // the one the file gave it.
                }
            }
            Chart->AutoRepaint = true;
            Chart->Invalidate();
        }
    } restore {chart, oldName};

    chart->AutoRepaint = false;
    chart->FreeAllSeries();
    chart->Tools()->Clear();

    // The component stream in memory, with its header: a text file is converted first.
    TMemoryStream binary;
    if (IsBinaryRirStream(AStream)) {
        CopyRest(AStream, &binary);
    } else {
        binary.WriteBuffer(kHeader, kHeaderSize);
        ObjectTextToBinary(AStream, &binary);
    }
    binary.SetPosition(kHeaderSize);

    {
        TChartReader reader(&binary, OnError);
        reader.ReadRootComponent(chart);
    }
    AChart = chart;
    if (!oldName.IsEmpty() && chart->Name() != oldName)
        chart->SetName(oldName);

    // Older files carry the points after the component stream, one block per series. The
    // blocks are read through the series' checked reader: a count the bytes cannot hold is
    // refused before anything is added.
    if (TryReadData && binary.Position() < binary.Size())
        for (int t = 0; t < chart->SeriesCount(); ++t)
            chart->GetSeries(t)->ReadData(&binary);
}

void LoadChartFromStream(TCustomChart*& AChart, TStream* AStream)
{
    LoadChartFromStreamCheck(AChart, AStream, nullptr, true);
}

void LoadChartFromFileCheck(
    TCustomChart*& AChart, const AnsiString& FileName, const TRirReadErrorEvent& OnError)
{
    TFileStream file(RirCheckExtension(FileName), fmOpenRead | fmShareDenyWrite);
    LoadChartFromStreamCheck(AChart, &file, OnError, true);
}

void LoadChartFromFile(TCustomChart*& AChart, const AnsiString& FileName)
{
    LoadChartFromFileCheck(AChart, FileName, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// File names

AnsiString RirCheckExtension(const AnsiString& FileName)
{
    // Only the last path element counts: "my.dir/chart" has no extension.
    const std::string name = FileName.str();
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (name.find('.', start) != std::string::npos)
        return FileName;
    return FileName + "." + RirMsg_RirExtension;
}

// ---------------------------------------------------------------------------------------------------
// Bare panel streams

void SaveRirToStream(TCustomRirPanel* APanel, TStream* AStream)
{
    AStream->WriteComponent(APanel);
}

void SaveRirToFile(TCustomRirPanel* APanel, const AnsiString& FileName)
{
    TFileStream file(FileName, fmCreate);
    const bool wasVisible = APanel->Visible();
    APanel->SetVisible(true);
    try {
        SaveRirToStream(APanel, &file);
    } catch (...) {
        APanel->SetVisible(wasVisible);
        throw;
    }
    APanel->SetVisible(wasVisible);
}

void LoadRirFromStream(TCustomRirPanel*& APanel, TStream* AStream)
{
    TComponent* read = AStream->ReadComponent(APanel);
    if (APanel)
        return;
    auto* panel = dynamic_cast<TCustomRirPanel*>(read);
    if (!panel) {
        delete read;
        throw EReadError("Invalid stream format");
    }
    APanel = panel;
}

void LoadRirFromFile(TCustomRirPanel*& APanel, const AnsiString& FileName)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadRirFromStream(APanel, &file);
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up

void InitializeRirStore()
{
    RegisterClassesOf<TChartChart, TODBCChart>();
}

void FinalizeRirStore()
{
    UnRegisterClass(TODBCChart::StaticClass());
    UnRegisterClass(TChartChart::StaticClass());
}

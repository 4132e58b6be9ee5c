/*
 * Holds what every export format shares, plus the registry of format classes. CopyToClipboard and
 * SaveToFile check the panel, make the options form and fill in zero sizes before calling the
 * format's own virtual step. WithFileExtension searches the registry by extension.
 * InitializeRirExport installs it as the global GraphicFileExtension lookup and registers the
 * standard formats; FinalizeRirExport undoes both and frees the registry.
 */
#include "chart/export/RirExport.h"

#include "chart/engine/RirConst.h"
#include "chart/engine/RirHtml.h"
#include "platform/rtl/Streams.h"
#include "platform/system/Registry.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
// The format base

KELVANOR_CLASS_IMPL(TRirExportFormat)

int TRirExportFormat::FileFilterIndex()
{
    return FFilterIndex;
}

// For example, with FilterIndex at 0, the first format gets 1, and the next format's call gives it
// 2.
void TRirExportFormat::IncFileFilterIndex(int& FilterIndex)
{
    ++FilterIndex;
    FFilterIndex = FilterIndex;
}

bool TRirExportFormat::WantsFilterIndex(int Index)
{
    return Index == FileFilterIndex();
}

TGraphicClass TRirExportFormat::GraphicClass()
{
    return nullptr;
}

TForm* TRirExportFormat::Options(bool)
{
    return nullptr;
}

void TRirExportFormat::RequirePanel() const
{
    if (!Panel)
        throw ChartException(RirMsg_ExportPanelNotSet);
}

// Reads Panel without checking it, so callers run RequirePanel first.
void TRirExportFormat::CheckSize()
{
    if (Width == 0)
        Width = Panel->Width();
    if (Height == 0)
        Height = Panel->Height();
}

void TRirExportFormat::CopyToClipboard()
{
    RequirePanel();
    Options(true);
    CheckSize();
    DoCopyToClipboard();
}

void TRirExportFormat::SaveToFile(const AnsiString& FileName)
{
    RequirePanel();
    Options(true);
    CheckSize();
    TMemoryStream bytes;
    // The picture is rendered to memory first; the file is created (and truncated) only after that
    // succeeds.
    SaveToStream(&bytes);
    TFileStream file(FileName, fmCreate);
    bytes.SaveToStream(&file);
}

// ---------------------------------------------------------------------------------------------------
// The registry

KELVANOR_CLASS_IMPL(TRirExportFormats)

TRirExportFormats* RirExportFormats = nullptr;

void RegisterRirExportFormat(TRirExportFormatClass AFormat)
{
    if (!RirExportFormats)
        RirExportFormats = new TRirExportFormats();
    // TList holds plain pointers, hence the cast. Each class reference is a static object, so
    // entries are compared by address.
    RirExportFormats->Add(const_cast<TRirExportFormatClassInfo*>(AFormat));
}

void UnRegisterRirExportFormat(TRirExportFormatClass AFormat)
{
    if (RirExportFormats)
        RirExportFormats->Remove(const_cast<TRirExportFormatClassInfo*>(AFormat));
}

TGraphic* WithFileExtension(const AnsiString& Extension)
{
    if (!RirExportFormats)
        return nullptr;
    // For example, ".Bmp" becomes ".BMP" and matches "." + "BMP".
    const AnsiString wanted = Extension.UpperCase();
    for (int i = 0; i < RirExportFormats->Count(); ++i) {
        // A temporary instance is made only to ask its extension, and is freed at the end of each
        // iteration.
        std::unique_ptr<TRirExportFormat> format(RirExportFormats->Get(i)->Create());
        if (wanted != "." + format->FileExtension().UpperCase())
            continue;
        // A matching format without a picture class lets the later formats answer.
        if (TGraphicClass graphic = format->GraphicClass())
            if (TPersistent* picture = graphic->CreatePersistent()) {
                if (auto* result = dynamic_cast<TGraphic*>(picture))
                    return result;
                // An object that is not a TGraphic is freed, and the search goes on.
                delete picture;
            }
    }
    return nullptr;
}

AnsiString GetRegistryHelpPath(const AnsiString& FileName)
{
    TRegistry registry;
    // Passing false leaves a missing key uncreated.
    if (!registry.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\Help", false))
        return AnsiString();
    // The folder is a path of this system: joined with its own separator.
    return registry.ReadString(FileName) + "/" + FileName;
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up

namespace {
TGraphicFileExtension SavedGraphicFileExtension = nullptr;
bool Started = false;

const TRirExportFormatClass* StandardFormats()
{
    // The references are function-local statics, so every call yields the same pointers that
    // Remove compares against.
    static const TRirExportFormatClass formats[] = {TBMPExportFormat::FormatClass(),
        TEMFExportFormat::FormatClass(), TGIFExportFormat::FormatClass(), TJPEGExportFormat::FormatClass()};
    return formats;
}
constexpr int StandardFormatCount = 4;
} // namespace

void InitializeRirExport()
{
    // Repeated start-up calls are no-ops, so formats are not registered twice.
    if (Started)
        return;
    Started = true;
    // Every list built from the registry shows the formats in this order.
    for (int i = 0; i < StandardFormatCount; ++i)
        RegisterRirExportFormat(StandardFormats()[i]);
    SavedGraphicFileExtension = GraphicFileExtension;
    GraphicFileExtension = WithFileExtension;
}

void FinalizeRirExport()
{
    if (!Started)
        return;
    Started = false;
    // The previous lookup is restored only while ours is still installed, so a lookup replaced
    // since then is left in place.
    if (GraphicFileExtension == WithFileExtension)
        GraphicFileExtension = SavedGraphicFileExtension;
    SavedGraphicFileExtension = nullptr;
    for (int i = StandardFormatCount - 1; i >= 0; --i)
        UnRegisterRirExportFormat(StandardFormats()[i]);
    // Frees the list itself along with any classes other code registered; the class records are
    // statics and are not freed.
    delete RirExportFormats;
    RirExportFormats = nullptr;
}

/*
 * Exports a chart panel as a metafile in either the enhanced (emf) or the old (wmf) format. A
 * single check box on a lazily created TEMFOptions form chooses between them, and the extension
 * and filter index follow that choice. Across a shared save dialog, this format takes two
 * consecutive filter entries, enhanced first. Picking the second entry switches the format to the
 * old kind.
 */
#include "chart/export/RirExport.h"

#include "chart/engine/RirConst.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
// Options form

KELVANOR_CLASS_IMPL(TEMFOptions)

TEMFOptions::TEMFOptions(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    CBEnhanced = FindChild<TCheckBox>(this, "CBEnhanced");
}

// ---------------------------------------------------------------------------------------------------
// Format

KELVANOR_CLASS_IMPL(TEMFExportFormat)

TEMFExportFormat::TEMFExportFormat() = default;
TEMFExportFormat::~TEMFExportFormat() = default;

AnsiString TEMFExportFormat::Description()
{
    return RirMsg_AsEMF;
}

AnsiString TEMFExportFormat::FileExtension()
{
    return GetEnhanced() ? "emf" : "wmf";
}

AnsiString TEMFExportFormat::FileFilter()
{
    return RirMsg_EMFFilter;
}

TGraphicClass TEMFExportFormat::GraphicClass()
{
    return TMetafile::StaticClass();
}

TForm* TEMFExportFormat::Options(bool Create)
{
    if (Create && !FProperties)
        FProperties.reset(CreateForm<TEMFOptions>(nullptr));
    return FProperties.get();
}

bool TEMFExportFormat::GetEnhanced() const
{
    // Without an options form the format counts as enhanced, so FileExtension gives "emf" before
    // any form exists.
    return !FProperties || FProperties->CBEnhanced->Checked();
}

void TEMFExportFormat::SetEnhanced(bool Value)
{
    Options(true);
    FProperties->CBEnhanced->SetChecked(Value);
}

int TEMFExportFormat::FileFilterIndex()
{
    // The enhanced entry is FFilterIndex and the old-format entry is the one after it, so a format
    // at entry 3 reports 3 or 4.
    return GetEnhanced() ? FFilterIndex : FFilterIndex + 1;
}

void TEMFExportFormat::IncFileFilterIndex(int& FilterIndex)
{
    TRirExportFormat::IncFileFilterIndex(FilterIndex);
    // The old-format entry follows the enhanced one.
    ++FilterIndex;
}

bool TEMFExportFormat::WantsFilterIndex(int Index)
{
    if (Index == FFilterIndex)
        return true;
    if (Index == FFilterIndex + 1) {
        // Choosing the old-format entry clears the check box, creating the form if needed.
        // Choosing the enhanced entry leaves the box as it is.
        SetEnhanced(false);
        return true;
    }
    return false;
}

TMetafile* TEMFExportFormat::Metafile()
{
    RequirePanel();
    CheckSize();
    // The caller owns the new metafile; SaveToStream and DoCopyToClipboard each free theirs on
    // return.
    return Panel->RirCreateMetafile(GetEnhanced(), TRect(0, 0, Width, Height));
}

void TEMFExportFormat::SaveToStream(TStream* Stream)
{
    std::unique_ptr<TMetafile> metafile(Metafile());
    metafile->SaveToStream(Stream);
}

void TEMFExportFormat::DoCopyToClipboard()
{
    std::unique_ptr<TMetafile> metafile(Metafile());
    Clipboard()->Assign(metafile.get());
}

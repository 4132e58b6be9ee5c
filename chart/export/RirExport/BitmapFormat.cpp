/*
 * Implements the bitmap export format and its options form. Bitmap() renders the panel into a new
 * TBitmap sized by Width and Height, with the form's monochrome and colour-depth choices.
 * SaveToStream, DoCopyToClipboard and RirSaveToBitmap all go through it. The form is made hidden
 * on the first Options(true) and is owned by the format through FProperties.
 */
#include "chart/export/RirExport.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirConst.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// Options form

KELVANOR_PUBLISHED(TBMPOptions)
{
    // Registers the handlers under the names the form resource refers to.
    p.Method("FormCreate", &TBMPOptions::FormCreate);
    p.Method("FormShow", &TBMPOptions::FormShow);
    p.Method("CBMonoClick", &TBMPOptions::CBMonoClick);
}

TBMPOptions::TBMPOptions(TComponent* Owner)
    : TForm(Owner)
{
    // The controls come from the resource, so it must be loaded before FindChild can find them.
    LoadFormResource();
    CBMono = FindChild<TCheckBox>(this, "CBMono");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBColors = FindChild<TComboFlat>(this, "CBColors");
}

void TBMPOptions::FormCreate(TObject*)
{
    CBColors->SetItemIndex(0);
}

void TBMPOptions::FormShow(TObject*)
{
    // Each showing resets the depth to the device-dependent entry.
    CBColors->SetItemIndex(0);
}

void TBMPOptions::CBMonoClick(TObject*)
{
    // In monochrome the depth choice is not used by Bitmap(), so it is disabled.
    CBColors->SetEnabled(!CBMono->Checked());
}

// ---------------------------------------------------------------------------------------------------
// Format

KELVANOR_CLASS_IMPL(TBMPExportFormat)

TBMPExportFormat::TBMPExportFormat() = default;
TBMPExportFormat::~TBMPExportFormat() = default;

AnsiString TBMPExportFormat::Description()
{
    return RirMsg_AsBMP;
}

AnsiString TBMPExportFormat::FileExtension()
{
    return "bmp";
}

AnsiString TBMPExportFormat::FileFilter()
{
    return RirMsg_BMPFilter;
}

TGraphicClass TBMPExportFormat::GraphicClass()
{
    return TBitmap::StaticClass();
}

TForm* TBMPExportFormat::Options(bool Create)
{
    if (Create && !FProperties)
        FProperties.reset(CreateForm<TBMPOptions>(nullptr));
    return FProperties.get();
}

TBitmap* TBMPExportFormat::Bitmap()
{
    RequirePanel();
    // Makes the form if needed, so FProperties is non-null before its controls are read below.
    Options(true);
    auto bitmap = std::make_unique<TBitmap>();
    CheckSize();
    bitmap->SetSize(Width, Height);
    const bool mono = FProperties->CBMono->Checked();
    bitmap->SetMonochrome(mono);
    if (!mono) {
        const int index = FProperties->CBColors->ItemIndex();
        // The item index is cast straight to TPixelFormat. A negative index (no selection) becomes
        // 0, and anything past pf32bit is capped.
        bitmap->SetPixelFormat(static_cast<TPixelFormat>(std::clamp(index, 0, static_cast<int>(pf32bit))));
    }
    // A canvas with full rotation overrides both the monochrome and the chosen depth with 24 bits.
    if (Panel->Canvas && Panel->Canvas->GetSupportsFullRotation())
        bitmap->SetPixelFormat(pf24bit);
    const TRect r(0, 0, Width, Height);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Panel->Color());
    // The background is filled in the panel's colour before the panel draws over it.
    canvas->FillRect(r);
    // NonBufferDraw switches the panel's buffered display off for the drawing and restores it.
    Panel->NonBufferDraw(canvas, r);
    // Ownership passes to the caller. Until this point, the unique_ptr frees the bitmap if any
    // step raises.
    return bitmap.release();
}

void TBMPExportFormat::SaveToStream(TStream* Stream)
{
    std::unique_ptr<TBitmap> bitmap(Bitmap());
    bitmap->SaveToStream(Stream);
}

void TBMPExportFormat::DoCopyToClipboard()
{
    std::unique_ptr<TBitmap> bitmap(Bitmap());
    Clipboard()->Assign(bitmap.get());
}

// ---------------------------------------------------------------------------------------------------

void RirSaveToBitmap(TCustomRirPanel* Panel, const AnsiString& FileName, const TRect& R)
{
    TBMPExportFormat format;
    format.Panel = Panel;
    // For example, R(10, 10, 110, 60) gives 100 x 50. A zero width or height makes CheckSize take
    // the panel's size, while a negative one stays as it is.
    format.Width = R.Right - R.Left;
    format.Height = R.Bottom - R.Top;
    format.SaveToFile(FileName);
}

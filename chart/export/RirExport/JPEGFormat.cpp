/*
 * Exports a chart panel as a JPEG picture, to a file, a stream or the clipboard. TJPEGExportFormat
 * reads its settings from a TRirJPEGOptions form: grayscale, quality and speed-or-quality. It
 * creates that form on first need and keeps it for its own lifetime. Every export builds a fresh
 * image through RirGetJPEGImageParams, which renders the panel to a 24-bit bitmap and compresses
 * it. The caller owns the image returned. RirSaveToJPEGFile and RirSaveToJPEG reach the same
 * routine without any form.
 */
#include "chart/export/RirExport.h"

#include "chart/engine/RirConst.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
// Options form

KELVANOR_PUBLISHED(TRirJPEGOptions)
{
    p.Method("FormCreate", &TRirJPEGOptions::FormCreate);
}

TRirJPEGOptions::TRirJPEGOptions(TComponent* Owner)
    : TForm(Owner)
{
    // The controls below are looked up by the names the loaded form resource gives them.
    LoadFormResource();
    CBGray = FindChild<TCheckBox>(this, "CBGray");
    RGPerf = FindChild<TRadioGroup>(this, "RGPerf");
    Label1 = FindChild<TLabel>(this, "Label1");
    EQuality = FindChild<TEdit>(this, "EQuality");
    UpDown1 = FindChild<TUpDown>(this, "UpDown1");
}

void TRirJPEGOptions::FormCreate(TObject*)
{
    SetAlign(alClient);
}

// ---------------------------------------------------------------------------------------------------
// Format

KELVANOR_CLASS_IMPL(TJPEGExportFormat)

TJPEGExportFormat::TJPEGExportFormat() = default;
TJPEGExportFormat::~TJPEGExportFormat() = default;

AnsiString TJPEGExportFormat::Description()
{
    return RirMsg_AsJPEG;
}

AnsiString TJPEGExportFormat::FileExtension()
{
    return "jpg";
}

AnsiString TJPEGExportFormat::FileFilter()
{
    return RirMsg_JPEGFilter;
}

TGraphicClass TJPEGExportFormat::GraphicClass()
{
    return TJPEGImage::StaticClass();
}

// The form is created without an owner and is held by FProperties, so it lives exactly as long as
// this format. With Create false the result is null until some call has created the form.
TForm* TJPEGExportFormat::Options(bool Create)
{
    if (Create && !FProperties)
        FProperties.reset(CreateForm<TRirJPEGOptions>(nullptr));
    return FProperties.get();
}

int TJPEGExportFormat::GetQuality()
{
    // Reading the quality creates the options form when none exists yet, so the up-down's position
    // is always available.
    Options(true);
    return FProperties->UpDown1->Position();
}

void TJPEGExportFormat::SetQuality(int Value)
{
    // Setting the quality before the dialog is shown works because the form is created here first.
    Options(true);
    FProperties->UpDown1->SetPosition(Value);
}

TJPEGImage* TJPEGExportFormat::Image()
{
    RequirePanel();
    Options(true);
    TJPEGParameters parameters;
    parameters.Grayscale = FProperties->CBGray->Checked();
    parameters.CompressionQuality = FProperties->UpDown1->Position();
    // Radio item 1 means best speed; every other index, including -1 for no choice, gives best
    // quality.
    parameters.Performance = FProperties->RGPerf->ItemIndex() == 1 ? jpBestSpeed : jpBestQuality;
    // The size is checked only after the settings are read, just before the panel is rendered.
    CheckSize();
    return RirGetJPEGImageParams(Panel, parameters, 0, 0, Width, Height);
}

void TJPEGExportFormat::SaveToStream(TStream* Stream)
{
    std::unique_ptr<TJPEGImage> image(Image());
    image->SaveToStream(Stream);
}

void TJPEGExportFormat::DoCopyToClipboard()
{
    std::unique_ptr<TJPEGImage> image(Image());
    Clipboard()->Assign(image.get());
}

// ---------------------------------------------------------------------------------------------------

TJPEGImage* RirGetJPEGImageParams(
    TCustomRirPanel* Panel, const TJPEGParameters& P, int Left, int Top, int Width, int Height)
{
    auto image = std::make_unique<TJPEGImage>();
    std::unique_ptr<TBitmap> bitmap(
        Panel->RirCreateBitmap(Panel->Color(), TRect(Left, Top, Left + Width, Top + Height), pf24bit));
    image->SetGrayscale(P.Grayscale);
    image->SetProgressiveEncoding(P.ProgressiveEncoding);
    image->SetCompressionQuality(P.CompressionQuality);
    image->SetPixelFormat(P.PixelFormat);
    image->SetProgressiveDisplay(P.ProgressiveDisplay);
    image->SetPerformance(P.Performance);
    image->SetScale(P.Scale);
    image->SetSmoothing(P.Smoothing);
    // Assigning compresses with the settings above.
    image->Assign(bitmap.get());
    // The bitmap is freed on return, and ownership of the compressed image passes to the caller.
    return image.release();
}

void RirSaveToJPEGFile(TCustomRirPanel* Panel, const AnsiString& FileName, bool Gray,
    TJPEGPerformance Performance, int Quality, int Width, int Height)
{
    AnsiString name = FileName;
    // An extension is appended only when the name has none, so "chart" becomes "chart.jpg" while
    // "chart.jpeg" stays as given.
    if (ExtractFileExt(name).IsEmpty())
        name += ".jpg";
    // Only these three fields are set here; the other parameters keep whatever TJPEGParameters
    // starts with.
    TJPEGParameters parameters;
    parameters.Grayscale = Gray;
    parameters.CompressionQuality = Quality;
    parameters.Performance = Performance;
    // Any non-positive width or height, such as 0 or -1, falls back to the panel's own size.
    const int width = Width <= 0 ? Panel->Width() : Width;
    const int height = Height < 1 ? Panel->Height() : Height;
    std::unique_ptr<TJPEGImage> image(RirGetJPEGImageParams(Panel, parameters, 0, 0, width, height));
    image->SaveToFile(name);
}

void RirSaveToJPEG(TCustomRirPanel* Panel, const AnsiString& FileName, int Width, int Height)
{
    // Writes a colour picture at quality 100, tuned for best quality.
    RirSaveToJPEGFile(Panel, FileName, false, jpBestQuality, 100, Width, Height);
}

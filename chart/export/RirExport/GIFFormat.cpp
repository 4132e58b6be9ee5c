#include "chart/export/RirExport.h"

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirConst.h"
#include "chart/export/GIFImage.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// Options form

KELVANOR_PUBLISHED(TRirGIFOptions)
{
    p.Method("FormCreate", &TRirGIFOptions::FormCreate);
    p.Method("FormShow", &TRirGIFOptions::FormShow);
}

TRirGIFOptions::TRirGIFOptions(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    RGCompression = FindChild<TRadioGroup>(this, "RGCompression");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBDither = FindChild<TComboFlat>(this, "CBDither");
    Label2 = FindChild<TLabel>(this, "Label2");
    CBReduction = FindChild<TComboFlat>(this, "CBReduction");
}

void TRirGIFOptions::FormCreate(TObject*)
{
    SetAlign(alClient);
}

void TRirGIFOptions::FormShow(TObject*)
{
    // A chart keeps its true colours unless the user asks for a reduction here; the codec's own
    // defaults for dithering and reduction do not apply.
    RGCompression->SetItemIndex(static_cast<int>(GIFImageDefaultCompression));
    CBDither->SetItemIndex(static_cast<int>(dmNearest));
    CBReduction->SetItemIndex(static_cast<int>(rmNone));
}

// ---------------------------------------------------------------------------------------------------
// Format

namespace {
// The item of a list control as a value 0..last (a list without a choice gives the first value).
template <class E> E Choice(int itemIndex, E last)
{
    return static_cast<E>(std::clamp(itemIndex, 0, static_cast<int>(last)));
}
} // namespace

KELVANOR_CLASS_IMPL(TGIFExportFormat)

TGIFExportFormat::TGIFExportFormat() = default;
TGIFExportFormat::~TGIFExportFormat() = default;

AnsiString TGIFExportFormat::Description()
{
    return RirMsg_AsGIF;
}

AnsiString TGIFExportFormat::FileExtension()
{
    return "gif";
}

AnsiString TGIFExportFormat::FileFilter()
{
    return RirMsg_GIFFilter;
}

TGraphicClass TGIFExportFormat::GraphicClass()
{
    return TGIFImage::StaticClass();
}

TForm* TGIFExportFormat::Options(bool Create)
{
    if (Create && !FProperties) {
        FProperties.reset(CreateForm<TRirGIFOptions>(nullptr));
        // The form stays hidden, so its show handler is run here to put the choices in place.
        FProperties->FormShow(FProperties.get());
    }
    return FProperties.get();
}

TGIFImage* TGIFExportFormat::Image()
{
    RequirePanel();
    Options(true);
    CheckSize();
    auto gif = std::make_unique<TGIFImage>();
    // The assignment below reduces and codes by these settings: they must be in place before it.
    gif->SetCompression(Choice(FProperties->RGCompression->ItemIndex(), gcRLE));
    gif->SetDitherMode(Choice(FProperties->CBDither->ItemIndex(), dmBurkes));
    gif->SetColorReduction(Choice(FProperties->CBReduction->ItemIndex(), rmQuantizeWindows));
    std::unique_ptr<TBitmap> bitmap(
        Panel->RirCreateBitmap(Panel->Color(), TRect(0, 0, Width, Height), pfDevice));
    try {
        gif->Assign(bitmap.get());
    } catch (const GIFException&) {
        // Keeping every colour fails on a picture of more than 256 (smoothed text alone brings
        // most charts there); the defaults must still give a picture, so such a picture takes an
        // optimised palette instead. A reduction the user chose keeps its own outcome.
        if (gif->ColorReduction() != rmNone)
            throw;
        gif->SetColorReduction(rmQuantize);
        gif->Assign(bitmap.get());
    }
    return gif.release();
}

void TGIFExportFormat::SaveToStream(TStream* Stream)
{
    std::unique_ptr<TGIFImage> gif(Image());
    gif->SaveToStream(Stream);
}

void TGIFExportFormat::DoCopyToClipboard()
{
    std::unique_ptr<TGIFImage> gif(Image());
    // Programs that take no GIF find the picture as a bitmap beside it; the picture then puts
    // itself there in its own format "GIF Image".
    Clipboard()->Assign(gif->GetBitmap());
    unsigned format = 0;
    std::vector<std::uint8_t> data;
    gif->SaveToClipboardFormat(format, data);
}

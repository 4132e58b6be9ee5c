#pragma once

// Picture export of a chart panel: the format base and its registry, the bitmap, JPEG, metafile and
// GIF formats with their options forms, and the free routines that save a panel as a bitmap or JPEG
// file. The options of a format live on its hidden options form, made on first use; a format used
// without the export dialog writes with the form's defaults. The code is spread over
// chart/export/RirExport/ by format.

#include "chart/engine/RirProcs.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/Lists.h"

#include <memory>

class TCheckBox;
class TComboFlat;
class TEdit;
class TGIFImage;
class TLabel;
class TRadioGroup;
class TUpDown;

class TRirExportFormat;

// A format class as the registry keeps it: its class information and its virtual constructor.
struct TRirExportFormatClassInfo {
    const TClassInfo* Info;
    TRirExportFormat* (*Create)();
};
using TRirExportFormatClass = const TRirExportFormatClassInfo*;

// The class reference of format class T (one per class, so references compare equal).
template <class T> TRirExportFormatClass RirExportFormatClassOf()
{
    static const TRirExportFormatClassInfo info {
        T::StaticClass(), []() -> TRirExportFormat* { return new T(); }};
    return &info;
}

// ---------------------------------------------------------------------------------------------------
// The base of every picture format.

class TRirExportFormat : public TObject {
    KELVANOR_CLASS(TRirExportFormat, TObject)
public:
    TRirExportFormat() = default;
    // Concrete formats own their options form and free it with themselves.
    ~TRirExportFormat() override = default;

    // Puts the picture on the clipboard.
    virtual void DoCopyToClipboard() = 0;
    // The entry of a save dialog's filter list that stands for this format (1-based; 0 before
    // IncFileFilterIndex).
    virtual int FileFilterIndex();
    // Reserves this format's entries while a filter list is built: FilterIndex counts up by one per
    // entry and the first one becomes this format's.
    virtual void IncFileFilterIndex(int& FilterIndex);
    // Whether filter entry Index belongs to this format; a format may switch an option to match it.
    virtual bool WantsFilterIndex(int Index);
    // Caption with an accelerator ("as &Bitmap").
    virtual AnsiString Description() = 0;
    // Without the dot ("bmp").
    virtual AnsiString FileExtension() = 0;
    // Save-dialog filter pair(s): name, "|", pattern.
    virtual AnsiString FileFilter() = 0;
    // The picture class that reads the format back; null when there is none.
    virtual TGraphicClass GraphicClass();
    // Renders the panel and writes the file bytes at the stream's position.
    virtual void SaveToStream(TStream* Stream) = 0;
    // The options form, made hidden when Create is set and none exists yet; null for a format
    // without options (and before the first Options(true)).
    virtual TForm* Options(bool Create = true);

    // Both raise "Panel property is not set in Export format" without a panel.
    void CopyToClipboard();
    // The file is written only once the whole picture is ready: a failure leaves an existing file
    // as it was.
    void SaveToFile(const AnsiString& FileName);
    // Zero sizes become the panel's current size; other values stay.
    void CheckSize();

    // Pixels; 0 stands for the panel's size (see CheckSize).
    int Height = 0;
    // The panel to render (not owned).
    TCustomRirPanel* Panel = nullptr;
    int Width = 0;

protected:
    // Raises the panel message when no panel is set.
    void RequirePanel() const;

    int FFilterIndex = 0;
};

// The registry: format classes (not instances) in registration order.
class TRirExportFormats : public TList {
    KELVANOR_CLASS(TRirExportFormats, TList)
public:
    // Index 0..Count-1.
    TRirExportFormatClass Get(int Index) const { return static_cast<TRirExportFormatClass>(Items(Index)); }
    TRirExportFormatClass operator[](int Index) const { return Get(Index); }
};

// Null until the first registration; freed (and null again) by the unit's shut-down.
extern TRirExportFormats* RirExportFormats;

// Appends the class (a class registered twice is listed twice).
void RegisterRirExportFormat(TRirExportFormatClass AFormat);
// Removes the first entry of the class; nothing happens when it is not listed.
void UnRegisterRirExportFormat(TRirExportFormatClass AFormat);
// A new empty picture of the first registered format whose extension matches Extension (given with
// its dot, compared without regard to letter case); null when none matches. The caller owns it.
TGraphic* WithFileExtension(const AnsiString& Extension);
// Where the help files of this machine say a help file lives, followed by the file name; empty
// when the help key is missing.
AnsiString GetRegistryHelpPath(const AnsiString& FileName);

// ---------------------------------------------------------------------------------------------------
// Options forms. Their controls are the only store of the options.

class TBMPOptions : public TForm {
    KELVANOR_CLASS(TBMPOptions, TForm)
public:
    explicit TBMPOptions(TComponent* Owner);

    TCheckBox* CBMono = nullptr;
    TLabel* Label1 = nullptr;
    // Item index 0..7: device-dependent, 1, 4, 8, 15, 16, 24, 32 bits per pixel.
    TComboFlat* CBColors = nullptr;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void CBMonoClick(TObject* Sender);
};

class TRirJPEGOptions : public TForm {
    KELVANOR_CLASS(TRirJPEGOptions, TForm)
public:
    explicit TRirJPEGOptions(TComponent* Owner);

    TCheckBox* CBGray = nullptr;
    // 0 best quality, 1 best speed.
    TRadioGroup* RGPerf = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* EQuality = nullptr;
    // The compression quality, 1..100.
    TUpDown* UpDown1 = nullptr;

    void FormCreate(TObject* Sender);
};

class TEMFOptions : public TForm {
    KELVANOR_CLASS(TEMFOptions, TForm)
public:
    explicit TEMFOptions(TComponent* Owner);

    TCheckBox* CBEnhanced = nullptr;
};

class TRirGIFOptions : public TForm {
    KELVANOR_CLASS(TRirGIFOptions, TForm)
public:
    explicit TRirGIFOptions(TComponent* Owner);

    // Item index = TGIFCompression.
    TRadioGroup* RGCompression = nullptr;
    TLabel* Label1 = nullptr;
    // Item index = TDitherMode.
    TComboFlat* CBDither = nullptr;
    TLabel* Label2 = nullptr;
    // Item index = TColorReduction (rmPalette is not offered).
    TComboFlat* CBReduction = nullptr;

    void FormCreate(TObject* Sender);
    // Every showing starts again from LZW, nearest-colour dithering and no reduction.
    void FormShow(TObject* Sender);
};

// ---------------------------------------------------------------------------------------------------
// Formats.

class TBMPExportFormat : public TRirExportFormat {
    KELVANOR_CLASS(TBMPExportFormat, TRirExportFormat)
public:
    TBMPExportFormat();
    ~TBMPExportFormat() override;
    static TRirExportFormatClass FormatClass() { return RirExportFormatClassOf<TBMPExportFormat>(); }

    void DoCopyToClipboard() override;
    AnsiString Description() override;
    AnsiString FileExtension() override;
    AnsiString FileFilter() override;
    TGraphicClass GraphicClass() override;
    void SaveToStream(TStream* Stream) override;
    TForm* Options(bool Create = true) override;

    // A new bitmap of the panel at Width x Height with the form's colour settings; caller frees it.
    TBitmap* Bitmap();

private:
    std::unique_ptr<TBMPOptions> FProperties;
};

// The windowing toolkit's JPEG settings as one record; the defaults are the toolkit's own.
struct TJPEGParameters {
    int CompressionQuality = 90;
    bool Grayscale = false;
    TJPEGPerformance Performance = jpBestQuality;
    TJPEGPixelFormat PixelFormat = jf24Bit;
    bool ProgressiveDisplay = false;
    bool ProgressiveEncoding = false;
    TJPEGScale Scale = jsFullSize;
    bool Smoothing = true;
};

class TJPEGExportFormat : public TRirExportFormat {
    KELVANOR_CLASS(TJPEGExportFormat, TRirExportFormat)
public:
    TJPEGExportFormat();
    ~TJPEGExportFormat() override;
    static TRirExportFormatClass FormatClass() { return RirExportFormatClassOf<TJPEGExportFormat>(); }

    void DoCopyToClipboard() override;
    AnsiString Description() override;
    AnsiString FileExtension() override;
    AnsiString FileFilter() override;
    TGraphicClass GraphicClass() override;
    void SaveToStream(TStream* Stream) override;
    TForm* Options(bool Create = true) override;

    // The up-down's position (the options form is made first).
    int GetQuality();
    void SetQuality(int Value);

    // A new JPEG image of the panel with the form's settings; the caller frees it.
    TJPEGImage* Image();

private:
    std::unique_ptr<TRirJPEGOptions> FProperties;
};

class TEMFExportFormat : public TRirExportFormat {
    KELVANOR_CLASS(TEMFExportFormat, TRirExportFormat)
public:
    TEMFExportFormat();
    ~TEMFExportFormat() override;
    static TRirExportFormatClass FormatClass() { return RirExportFormatClassOf<TEMFExportFormat>(); }

    void DoCopyToClipboard() override;
    // The enhanced entry is the format's filter index, the old-format entry the one after it.
    int FileFilterIndex() override;
    void IncFileFilterIndex(int& FilterIndex) override;
    bool WantsFilterIndex(int Index) override;
    AnsiString Description() override;
    // "emf" while enhanced, else "wmf".
    AnsiString FileExtension() override;
    AnsiString FileFilter() override;
    TGraphicClass GraphicClass() override;
    void SaveToStream(TStream* Stream) override;
    TForm* Options(bool Create = true) override;

    // True while no options form exists, else the check box.
    bool GetEnhanced() const;
    void SetEnhanced(bool Value);

    // A new metafile of the panel (EMF or WMF form by GetEnhanced); the caller frees it.
    TMetafile* Metafile();

private:
    std::unique_ptr<TEMFOptions> FProperties;
};

class TGIFExportFormat : public TRirExportFormat {
    KELVANOR_CLASS(TGIFExportFormat, TRirExportFormat)
public:
    TGIFExportFormat();
    ~TGIFExportFormat() override;
    static TRirExportFormatClass FormatClass() { return RirExportFormatClassOf<TGIFExportFormat>(); }

    void DoCopyToClipboard() override;
    AnsiString Description() override;
    AnsiString FileExtension() override;
    AnsiString FileFilter() override;
    TGraphicClass GraphicClass() override;
    void SaveToStream(TStream* Stream) override;
    TForm* Options(bool Create = true) override;

    // A new single-frame GIF picture of the panel, coded by the form's settings; the caller frees
    // it. With reduction "None" a picture of more than 256 colours is coded with an optimised
    // palette ("Quantize") instead of failing; other codec failures pass to the caller.
    TGIFImage* Image();

private:
    std::unique_ptr<TRirGIFOptions> FProperties;
};

// ---------------------------------------------------------------------------------------------------
// Free routines.

// The panel as a bitmap file of the rectangle's size.
void RirSaveToBitmap(TCustomRirPanel* Panel, const AnsiString& FileName, const TRect& R);
// A new JPEG image of the panel drawn into (Left, Top, Left + Width, Top + Height) with the
// parameters; the caller frees it.
TJPEGImage* RirGetJPEGImageParams(
    TCustomRirPanel* Panel, const TJPEGParameters& P, int Left, int Top, int Width, int Height);
// ".jpg" is appended to a name without extension; a width of 0 or less takes the panel's width, a
// height below 1 its height.
void RirSaveToJPEGFile(TCustomRirPanel* Panel, const AnsiString& FileName, bool Gray,
    TJPEGPerformance Performance, int Quality, int Width, int Height);
// Colour, best quality, quality 100.
void RirSaveToJPEG(TCustomRirPanel* Panel, const AnsiString& FileName, int Width, int Height);

// Unit start-up: registers the formats bitmap, metafile, GIF and JPEG in that order and gives the
// HTML text drawer its picture lookup. Shut-down undoes both and frees the registry.
void InitializeRirExport();
void FinalizeRirExport();

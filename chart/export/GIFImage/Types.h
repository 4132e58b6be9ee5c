#pragma once

// The GIF codec's messages, its exception, the option enumerations and the unit-wide settings.
// Included through chart/export/GIFImage.h only.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"

#include <cstdint>
#include <vector>

class TGIFImage;
class TGIFSubImage;
class TGIFItem;
class TGIFList;
class TGIFColorMap;
class TGIFHeader;
class TGIFImageList;
class TGIFExtension;
class TGIFExtensionList;
class TGIFGraphicControlExtension;

// ---------------------------------------------------------------------------------------------------
// Texts of the codec: what it raises, warns and reports as progress.

enum TGIFText {
    gtPrematureEnd,
    gtInvalidSignature,
    gtUnsupportedVersion,
    gtUnknownBlockType,
    gtInvalidTrailer,
    gtExceedsLogicalScreen,
    gtColorTableOverflow,
    gtInvalidColorIndex,
    gtColorTableEmpty,
    gtCircularTableEntry,
    gtBitBufferUnderrun,
    gtColorNotInTable,
    gtInvalidStreamOperation,
    gtInvalidData,
    gtInvalidPixelCoordinates,
    gtImageEmpty,
    gtUnsupportedPixelFormat,
    gtWidthTooSmall,
    gtHeightTooSmall,
    gtInvalidBitmapList,
    gtInvalidImageDimensions,
    gtDIBAllocationFailed,
    gtInvalidBitsPerPixel,
    gtObjectNotSupported,
    gtNoColorTable,
    gtInvalidReductionMethod,
    gtClipboardFailed,
    gtUnsupportedClipboardFormat,
    gtInvalidExtensionIntroducer,
    gtUnknownExtensionType,
    gtExtensionLabelMismatch,
    gtUnsupportedAppBlockSize,
    gtLoading,
    gtSaving,
    gtConverting,
    gtRendering,
    gtCopying,
    gtOptimizing,
};

AnsiString GIFText(TGIFText Text);

// Every fault the codec cannot pass over.
class GIFException : public EInvalidGraphic {
public:
    explicit GIFException(TGIFText Text)
        : EInvalidGraphic(GIFText(Text))
    {
    }
    explicit GIFException(const AnsiString& Message)
        : EInvalidGraphic(Message)
    {
    }
};

// ---------------------------------------------------------------------------------------------------
// Enumerations.

enum TGIFVersion { gvUnknown, gv87a, gv89a };
enum TGIFSeverity { gsInfo, gsWarning, gsError };
enum TGIFCompression { gcLZW, gcRLE };
enum TColorReduction {
    rmNone,
    rmWindows20,
    rmWindows256,
    rmWindowsGray,
    rmMonochrome,
    rmGrayScale,
    rmNetscape,
    rmQuantize,
    rmQuantizeWindows,
    rmPalette
};
enum TDitherMode { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };
enum TDisposalMethod { dmNone, dmNoDisposal, dmBackground, dmPrevious };
enum TGIFDrawOption {
    goAsync,
    goTransparent,
    goAnimate,
    goLoop,
    goLoopContinously,
    goValidateCanvas,
    goDirectDraw,
    goClearOnLoop,
    goTile,
    goDither,
    goAutoDither
};
using TGIFDrawOptions = TSet<TGIFDrawOption>;
enum TGIFOptimizeOption { ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors };
using TGIFOptimizeOptions = TSet<TGIFOptimizeOption>;

// Stages of a long operation's progress report.
enum TProgressStage { psStarting, psRunning, psEnding };

using TGIFWarning = Event<void(TObject* Sender, TGIFSeverity Severity, const AnsiString& Message)>;
using TGIFProgressEvent = Event<void(TObject* Sender, TProgressStage Stage, int PercentDone, bool RedrawNow,
    const TRect& R, const AnsiString& Message)>;

// A palette: up to 256 colours; an empty one stands for "no palette".
using TGIFPalette = std::vector<TColor>;

// One entry of a colour table as the file holds it.
struct TGIFColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const TGIFColor&, const TGIFColor&) = default;
};

// ---------------------------------------------------------------------------------------------------
// Unit-wide settings.

extern TGIFDrawOptions GIFImageDefaultDrawOptions;
extern TColorReduction GIFImageDefaultColorReduction;
extern int GIFImageDefaultColorReductionBits;
extern TDitherMode GIFImageDefaultDitherMode;
extern TGIFCompression GIFImageDefaultCompression;
extern int GIFImageDefaultAnimationSpeed;
// Builds each frame's display bitmap while the picture loads.
extern bool GIFImageRenderOnLoad;

// Frame delays in hundredths of a second, and the factor to milliseconds.
constexpr int GIFDefaultDelay = 10;
constexpr int GIFMinimumDelay = 3;
constexpr int GIFMaximumDelay = 1000;
constexpr int GIFDelayExp = 12;

// Set at start-up from the screen: true when it shows at most 256 colours.
extern bool PaletteDevice;
extern bool DoAutoDither;

// The clipboard format "GIF Image", registered at start-up.
extern unsigned CF_GIF;

// The largest frame the codec holds, and the most pixels one loaded picture may hold in all: a
// file of a few bytes can claim 65535 x 65535 pixels per frame, and many frames.
constexpr std::int64_t GIFMaximumFramePixels = std::int64_t(1) << 26;
constexpr std::int64_t GIFMaximumPicturePixels = std::int64_t(1) << 28;

#pragma once

// The extension blocks that precede a frame: graphic control, plain text, comment and application
// extensions (among them the looping extension), the registries that map a label or an application
// identifier to a class, and a frame's list of extensions. Included through
// chart/export/GIFImage.h only.

#include "chart/export/GIFImage/Stream.h"

#include <memory>

class TStringList;
class TGIFExtension;

// A class of extension: how to create one for a frame, and how to refine the choice by the bytes
// that follow the label (application extensions choose by their identifier).
struct TGIFExtensionType {
    const char* Name;
    TGIFExtension* (*Create)(TGIFSubImage* SubImage);
    // The class for the body at the stream position (after the label), or null; the stream
    // position is left as it was.
    const TGIFExtensionType* (*FindSubExtension)(TStream* Stream);
};
using TGIFExtensionClass = const TGIFExtensionType*;

constexpr std::uint8_t GIFExtensionIntroducer = 0x21;
constexpr std::uint8_t GIFImageSeparator = 0x2C;
constexpr std::uint8_t GIFTrailerByte = 0x3B;

class TGIFExtension : public TGIFItem {
    KELVANOR_CLASS(TGIFExtension, TGIFItem)
public:
    explicit TGIFExtension(TGIFSubImage* ASubImage);
    // Leaves its frame's extension list.
    ~TGIFExtension() override;

    TGIFSubImage* SubImage() const { return FSubImage; }
    virtual std::uint8_t GetExtensionType() const = 0;
    virtual TGIFExtensionClass ExtensionClass() const = 0;
    TGIFVersion GetVersion() const override { return gv89a; }
    // Introducer and label.
    void SaveToStream(TStream* Stream) override;
    // Reads and checks introducer and label.
    void LoadFromStream(TStream* Stream) override;

    // The class for the label at the stream position (null when none is registered or the data
    // ends); the stream position is left as it was.
    static TGIFExtensionClass FindExtension(TStream* Stream);
    static void RegisterExtension(std::uint8_t Label, TGIFExtensionClass Class);

protected:
    TGIFSubImage* FSubImage;
};

struct TGIFGCERec {
    std::uint8_t BlockSize = 4;
    std::uint8_t PackedFields = 0;
    std::uint16_t DelayTime = 0;
    std::uint8_t TransparentColorIndex = 0;
    std::uint8_t Terminator = 0;
};

// Transparency, delay and disposal of a frame.
class TGIFGraphicControlExtension : public TGIFExtension {
    KELVANOR_CLASS(TGIFGraphicControlExtension, TGIFExtension)
public:
    // Becomes its frame's graphic control extension when the frame has none.
    explicit TGIFGraphicControlExtension(TGIFSubImage* ASubImage);
    // Makes the frame opaque when this one made it transparent.
    ~TGIFGraphicControlExtension() override;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ExtensionClass() const override { return Class(); }
    std::uint8_t GetExtensionType() const override { return 0xF9; }

    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    void Assign(TPersistent* Source) override;

    bool GetTransparent() const { return (FRec.PackedFields & 0x01) != 0; }
    void SetTransparent(bool Value);
    bool GetUserInput() const { return (FRec.PackedFields & 0x02) != 0; }
    void SetUserInput(bool Value);
    TDisposalMethod GetDisposal() const;
    void SetDisposal(TDisposalMethod Value);
    int GetDelay() const { return FRec.DelayTime; }
    void SetDelay(int Value) { FRec.DelayTime = static_cast<std::uint16_t>(Value); }
    int GetTransparentColorIndex() const { return FRec.TransparentColorIndex; }
    void SetTransparentColorIndex(int Index);
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Color);
    const TGIFGCERec& Rec() const { return FRec; }

private:
    TGIFGCERec FRec;
};

struct TGIFPlainTextExtensionRec {
    std::uint8_t BlockSize = 12;
    std::uint16_t Left = 0;
    std::uint16_t Top = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t CellWidth = 0;
    std::uint8_t CellHeight = 0;
    std::uint8_t TextFGColorIndex = 0;
    std::uint8_t TextBGColorIndex = 0;
};

// Text drawn on a grid of character cells.
class TGIFTextExtension : public TGIFExtension {
    KELVANOR_CLASS(TGIFTextExtension, TGIFExtension)
public:
    explicit TGIFTextExtension(TGIFSubImage* ASubImage);
    ~TGIFTextExtension() override;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ExtensionClass() const override { return Class(); }
    std::uint8_t GetExtensionType() const override { return 0x01; }

    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    TStringList* Text() const { return FText.get(); }
    // 1 left, 2 top, 3 width, 4 height of the text grid.
    int GetBounds(int Index) const;
    void SetBounds(int Index, int Value);
    // 1 cell width, 2 cell height.
    int GetCharWidthHeight(int Index) const;
    void SetCharWidthHeight(int Index, int Value);
    // 1 foreground, 2 background.
    int GetColorIndex(int Index) const;
    void SetColorIndex(int Index, int Value);
    TColor GetForegroundColor();
    void SetForegroundColor(TColor Color);
    TColor GetBackgroundColor();
    void SetBackgroundColor(TColor Color);

private:
    TGIFPlainTextExtensionRec FRec;
    std::unique_ptr<TStringList> FText;
};

class TGIFCommentExtension : public TGIFExtension {
    KELVANOR_CLASS(TGIFCommentExtension, TGIFExtension)
public:
    explicit TGIFCommentExtension(TGIFSubImage* ASubImage);
    ~TGIFCommentExtension() override;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ExtensionClass() const override { return Class(); }
    std::uint8_t GetExtensionType() const override { return 0xFE; }

    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    // One line per data sub-block.
    TStringList* Text() const { return FText.get(); }

private:
    std::unique_ptr<TStringList> FText;
};

// Eight identifier and three authentication bytes.
struct TGIFApplicationRec {
    std::array<std::uint8_t, 8> Identifier {};
    std::array<std::uint8_t, 3> Authentication {};
    friend bool operator==(const TGIFApplicationRec&, const TGIFApplicationRec&) = default;
};

class TGIFApplicationExtension : public TGIFExtension {
    KELVANOR_CLASS(TGIFApplicationExtension, TGIFExtension)
public:
    explicit TGIFApplicationExtension(TGIFSubImage* ASubImage);
    static TGIFExtensionClass Class();
    std::uint8_t GetExtensionType() const override { return 0xFF; }

    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    AnsiString GetIdentifier() const;
    void SetIdentifier(const AnsiString& Value);
    AnsiString GetAuthentication() const;
    void SetAuthentication(const AnsiString& Value);
    const TGIFApplicationRec& Rec() const { return FRec; }

    static void RegisterExtension(const TGIFApplicationRec& Id, TGIFExtensionClass Class);
    // The class for the application block at the stream position (after the label).
    static TGIFExtensionClass FindSubExtension(TStream* Stream);

protected:
    virtual void SaveData(TStream* Stream) = 0;
    virtual void LoadData(TStream* Stream) = 0;

    TGIFApplicationRec FRec;
    // The block's length as read (10, 11 or more) and its bytes past the eleventh: written back as
    // they were, so that a block is read again as the same class.
    std::uint8_t FBlockSize = 11;
    std::vector<std::uint8_t> FBlockRest;
};

// One data sub-block kept verbatim.
struct TGIFBlock {
    std::uint8_t Size = 0;
    std::vector<std::uint8_t> Data;
};

// An application extension of an identifier nobody registered: its data kept as read.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
    KELVANOR_CLASS(TGIFUnknownAppExtension, TGIFApplicationExtension)
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ExtensionClass() const override { return Class(); }

    const std::vector<TGIFBlock>& Blocks() const { return FBlocks; }

protected:
    void SaveData(TStream* Stream) override;
    void LoadData(TStream* Stream) override;

private:
    std::vector<TGIFBlock> FBlocks;
};

// The looping extension of animations ("NETSCAPE2.0", also read as "ANIMEXTS1.0").
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
    KELVANOR_CLASS(TGIFAppExtNSLoop, TGIFApplicationExtension)
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage* ASubImage);
    static TGIFExtensionClass Class();
    TGIFExtensionClass ExtensionClass() const override { return Class(); }

    int Loops() const { return FLoops; }
    void SetLoops(int Value) { FLoops = static_cast<std::uint16_t>(Value); }
    std::uint32_t BufferSize() const { return FBufferSize; }
    void SetBufferSize(std::uint32_t Value) { FBufferSize = Value; }

protected:
    void SaveData(TStream* Stream) override;
    void LoadData(TStream* Stream) override;

private:
    std::uint16_t FLoops = 0;
    std::uint32_t FBufferSize = 0;
};

// The extensions of one frame, in file order.
class TGIFExtensionList : public TGIFList {
    KELVANOR_CLASS(TGIFExtensionList, TGIFList)
public:
    explicit TGIFExtensionList(TGIFSubImage* ASubImage);

    TGIFExtension* GetExtension(int Index) const;
    void SetExtension(int Index, TGIFExtension* Extension);
    // Reads extensions up to the image separator or the trailer; Parent is the frame.
    void LoadFromStream(TStream* Stream, TObject* Parent) override;

private:
    TGIFSubImage* FSubImage;
};

// Empties the two registries (unit shut-down); the next look-up fills them again.
void FreeGIFExtensionRegistries();

#pragma once

// The system clipboard: text, pictures and the program's own formats.

#include "platform/graphics/Graphics.h"

#include <vector>

enum : unsigned { CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_ENHMETAFILE = 14 };

class TClipboard : public TPersistent {
    KELVANOR_CLASS(TClipboard, TPersistent)
public:
    TClipboard() = default;
    AnsiString AsText() const;
    void SetAsText(const AnsiString& value);
    // Copies a picture (TBitmap, TPicture or any TGraphic) to the clipboard.
    void Assign(TPersistent* source) override;
    // Reads a bitmap from the clipboard into a TBitmap or TPicture.
    void AssignTo(TPersistent* dest) override;
    bool HasFormat(unsigned format) const;
    // A format of the program's own ("GIF Image"); the same name gives the same number.
    static unsigned RegisterClipboardFormat(const AnsiString& name);
    // Raw bytes of a format (CF_* or registered).
    void SetAsHandle(unsigned format, const std::vector<std::uint8_t>& data);
    std::vector<std::uint8_t> GetAsHandle(unsigned format) const;
    void Clear();
    void Open() { }
    void Close() { }
};

TClipboard* Clipboard();

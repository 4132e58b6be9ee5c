// Text on a raster surface is drawn from glyph runs kept by font and text; it must leave the bytes
// the painter's own text drawing leaves, for every font, angle, clip and background a chart uses.

#include "platform/graphics/DeviceContext/Internals.h"
#include "tests/platform/graphics/ImageCompare.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 150;
constexpr int Height = 110;

QImage Background(QImage::Format format)
{
    return PatternedImage(Width, Height, format);
}

struct Setting {
    const char* name;
    const char* face = "Arial";
    int height = -11;
    int weight = FW_NORMAL;
    bool italic = false;
    int escapement = 0;
    bool clipped = false;
    bool opaque = false;
    int align = TA_LEFT | TA_TOP;
    bool underline = false;
    bool mapped = false;
    bool painterContext = false;
};

// The bytes of the texts drawn one under the other, from kept glyph runs or by the painter.
QImage Draw(QImage::Format format, const Setting& s, const std::vector<AnsiString>& texts, bool kept)
{
    TDrawnImage dc(Background(format), s.painterContext);
    TLogFont lf;
    lf.FaceName = s.face;
    lf.Height = s.height;
    lf.Weight = s.weight;
    lf.Italic = s.italic;
    lf.Underline = s.underline;
    lf.Escapement = s.escapement;
    std::unique_ptr<TGdiFont> font(TGdiFont::Create(lf));
    dc->SelectFont(font.get());
    dc->SetTextColor(RGB(20, 40, 220));
    dc->SetBkColor(RGB(240, 230, 10));
    dc->SetBkMode(s.opaque ? OPAQUE : TRANSPARENT);
    dc->SetTextAlign(s.align);
    if (s.mapped) {
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(100, 100);
        dc->SetViewportExt(87, 93);
        dc->SetViewportOrg(3, 2);
    }
    dc_detail::shapedTextKept = kept;
    int y = 2;
    for (const AnsiString& text : texts) {
        const int x = s.escapement == 0 ? 4 + y % 7 : 40 + y;
        const TRect clip(x + 3, y + 2, x + 40, y + 9);
        if (s.clipped)
            dc->ExtTextOut(x, y, ETO_CLIPPED | (s.opaque ? ETO_OPAQUE : 0), &clip, text);
        else
            dc->TextOut(x, y, text);
        y += 9;
    }
    dc_detail::shapedTextKept = true;
    return dc.Finish();
}

const std::vector<AnsiString>& Texts()
{
    static const std::vector<AnsiString> texts = {
        "0",
        "-12,5",
        "1234567890",
        "13.12.2026 14:05:59",
        "Channel 12",
        AnsiString::FromUtf8("Größe Übertemperatur äöü ß"),
        AnsiString::FromUtf8("25,0 °C"),
        // Not in the Arial substitute: taken from a fallback face where the machine has one.
        AnsiString::FromUtf8Name("ok \u2713 \u2192 \u221E \u2295"),
        "",
        " ",
        "  two  spaces  ",
        "tab\tand\rreturn",
        "Temperature / Time",
    };
    return texts;
}

TEST(DeviceContextText, KeptGlyphRunsGiveTheBytesOfThePaintersText)
{
    const std::vector<Setting> settings = {
        {"plain"},
        {"small", "Arial", -8},
        {"large bold", "Arial", -19, FW_BOLD},
        {"italic", "Times New Roman", -13, FW_NORMAL, true},
        {"bold italic cell height", "Courier New", 15, FW_BOLD, true},
        {"rotated 90", "Arial", -11, FW_NORMAL, false, 900},
        {"rotated 45 bold", "Arial", -12, FW_BOLD, false, 450},
        {"clipped", "Arial", -11, FW_NORMAL, false, 0, true},
        {"opaque", "Arial", -11, FW_NORMAL, false, 0, false, true},
        {"clipped opaque rotated", "Arial", -11, FW_NORMAL, false, 900, true, true},
        {"right baseline", "Arial", -11, FW_NORMAL, false, 0, false, false, TA_RIGHT | TA_BASELINE},
        {"centre bottom", "Arial", -11, FW_NORMAL, false, 0, false, true, TA_CENTER | TA_BOTTOM},
        {"underlined", "Arial", -11, FW_NORMAL, false, 0, false, false, TA_LEFT, true},
        {"mapped", "Arial", -13, FW_NORMAL, false, 0, false, false, TA_LEFT, false, true},
        {"painter context", "Arial", -11, FW_NORMAL, false, 0, true, true, TA_LEFT, false, false, true},
    };
    // The fallback case must reach the painter as those characters, not as replacements.
    ASSERT_EQ(ToQString(Texts()[7]).mid(3, 1), QString(QChar(0x2713)));
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (const Setting& s : settings) {
            // Twice: the second time draws from the glyph runs kept the first time.
            for (int round = 0; round < 2; ++round) {
                const QImage kept = Draw(format, s, Texts(), true);
                const QImage painter = Draw(format, s, Texts(), false);
                EXPECT_TRUE(SameBytes(kept, painter))
                    << s.name << ", format " << format << ", round " << round << ": first difference at "
                    << FirstDifference(kept, painter);
                EXPECT_FALSE(SameBytes(kept, Background(format))) << s.name;
            }
        }
}

// Each text on its own, so that a difference names the text.
TEST(DeviceContextText, EveryTextAloneGivesThePaintersBytes)
{
    for (const AnsiString& text : Texts())
        for (int escapement : {0, 900, 450}) {
            Setting s {"alone"};
            s.escapement = escapement;
            const QImage kept = Draw(QImage::Format_RGB32, s, {text}, true);
            const QImage painter = Draw(QImage::Format_RGB32, s, {text}, false);
            EXPECT_TRUE(SameBytes(kept, painter))
                << "\"" << text.c_str() << "\" at " << escapement << ": first difference at "
                << FirstDifference(kept, painter);
        }
}

} // namespace

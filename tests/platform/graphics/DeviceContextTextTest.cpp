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
#include <thread>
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
            // Three times: a text new to its font is drawn by the painter, shaped into glyph runs
            // the second time, and drawn from the kept runs after that.
            for (int round = 0; round < 3; ++round) {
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

// A font for the texts drawn one after the other below.
struct FontChange {
    const char* name;
    const char* face = "Arial";
    int height = -11;
    int weight = FW_NORMAL;
    bool underline = false;
    int escapement = 0;
    int charExtra = 0;
    bool mapped = false;
};

// What a context gave for a text drawn and measured in turns: the picture, the extents and the
// current positions, in the order they were taken.
struct Turns {
    QImage image;
    std::vector<TSize> extents;
    std::vector<TPoint> positions;
};

// The text drawn in one font in every alignment and with every background (its width first needed
// after its glyphs were kept), measured between the drawings, then in the other font, then in the
// first again: each font must draw and measure the text as its own.
Turns DrawInTurns(QImage::Format format, const FontChange& other, const AnsiString& text)
{
    TDrawnImage dc(PatternedImage(220, 180, format), false);
    TLogFont first;
    first.FaceName = "Arial";
    first.Height = -11;
    TLogFont second;
    second.FaceName = other.face;
    second.Height = other.height;
    second.Weight = other.weight;
    second.Underline = other.underline;
    second.Escapement = other.escapement;
    std::unique_ptr<TGdiFont> firstFont(TGdiFont::Create(first));
    std::unique_ptr<TGdiFont> secondFont(TGdiFont::Create(second));
    dc->SetTextColor(RGB(20, 40, 220));
    dc->SetBkColor(RGB(240, 230, 10));
    Turns turns;
    int y = 4;
    const auto draw = [&](int align, int bkMode) {
        dc->SetTextAlign(align);
        dc->SetBkMode(bkMode);
        if (align & TA_UPDATECP) {
            dc->MoveTo(30, y);
            dc->TextOut(0, 0, text);
            dc->TextOut(0, 0, text);
            turns.positions.push_back(dc->CurrentPosition());
        } else {
            dc->TextOut(110, y, text);
        }
        turns.extents.push_back(dc->TextExtent(text));
        y += 13;
    };
    const auto drawEveryWay = [&] {
        draw(TA_LEFT | TA_TOP, TRANSPARENT);
        draw(TA_RIGHT | TA_BASELINE, TRANSPARENT);
        draw(TA_CENTER | TA_BOTTOM, OPAQUE);
        draw(TA_LEFT | TA_TOP | TA_UPDATECP, OPAQUE);
    };
    dc->SelectFont(firstFont.get());
    drawEveryWay();
    dc->SelectFont(secondFont.get());
    dc->SetTextCharacterExtra(other.charExtra);
    if (other.mapped) {
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(100, 100);
        dc->SetViewportExt(87, 93);
    }
    drawEveryWay();
    dc->SetMapMode(MM_TEXT);
    dc->SetTextCharacterExtra(0);
    dc->SelectFont(firstFont.get());
    const TRect clip(60, y + 2, 140, y + 8);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->ExtTextOut(100, y, ETO_CLIPPED | ETO_OPAQUE, &clip, text);
    draw(TA_RIGHT | TA_TOP, TRANSPARENT);
    turns.image = dc.Finish();
    return turns;
}

// Texts are kept by font on the application's thread only: a context on another thread keeps
// nothing and lets the painter shape and measure every text, which makes it the reference.
TEST(DeviceContextText, KeptTextsDrawAndMeasureAsAContextOnAnotherThread)
{
    const std::vector<FontChange> changes = {
        {"bold", "Arial", -11, FW_BOLD},
        {"another face", "Times New Roman"},
        {"one pixel taller", "Arial", -12},
        {"underlined", "Arial", -11, FW_NORMAL, true},
        {"rotated", "Arial", -11, FW_NORMAL, false, 900},
        {"letter spacing", "Arial", -11, FW_NORMAL, false, 0, 2},
        {"mapped", "Arial", -11, FW_NORMAL, false, 0, 0, true},
    };
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_BGR888})
        for (const FontChange& change : changes) {
            // A text of its own per case: its first drawing here is the one that keeps its glyphs.
            const AnsiString text = AnsiString("Kept 25,0 ") + change.name + " " + AnsiString(int(format));
            Turns reference;
            std::thread([&] { reference = DrawInTurns(format, change, text); }).join();
            const Turns kept = DrawInTurns(format, change, text);
            const Turns again = DrawInTurns(format, change, text);
            for (const Turns* t : {&kept, &again}) {
                EXPECT_TRUE(SameBytes(t->image, reference.image))
                    << change.name << ", format " << format << ": first difference at "
                    << FirstDifference(t->image, reference.image);
                EXPECT_EQ(t->extents, reference.extents) << change.name;
                EXPECT_EQ(t->positions, reference.positions) << change.name;
            }
        }
}

// The painter of a painter context is left as the context set it up for the text, whatever way
// the text took (kept glyphs upright or turned, clipped, drawn by the painter).
TEST(DeviceContextText, DrawingATextLeavesThePainterAsItWas)
{
    struct Case {
        const char* name;
        int escapement = 0;
        bool underline = false;
        bool clipped = false;
        bool scaled = false;
        int bkMode = TRANSPARENT;
    };
    const std::vector<Case> cases = {
        {"upright"},
        {"upright opaque", 0, false, false, false, OPAQUE},
        {"rotated", 900},
        {"clipped", 0, false, true},
        {"drawn by the painter", 0, true},
        {"scaled painter", 0, false, false, true},
    };
    for (const Case& c : cases) {
        QImage image = PatternedImage(120, 60, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QColor(1, 2, 3));
        painter.setFont(QFont("Times New Roman", 7));
        painter.translate(2, 3);
        if (c.scaled)
            painter.scale(1.5, 1.25);
        std::unique_ptr<TDeviceContext> dc(CreatePainterDC(&painter, image.width(), image.height()));
        TLogFont lf;
        lf.FaceName = "Arial";
        lf.Height = -11;
        lf.Escapement = c.escapement;
        lf.Underline = c.underline;
        std::unique_ptr<TGdiFont> font(TGdiFont::Create(lf));
        dc->SelectFont(font.get());
        dc->SetTextColor(RGB(200, 10, 10));
        dc->SetBkMode(c.bkMode);
        dc->IntersectClipRect(1, 1, 110, 50);
        const TRect clip(10, 10, 60, 20);
        for (int round = 0; round < 2; ++round) {
            // As the context sets the painter up for every text.
            ASSERT_NE(dc_detail::Ready(*dc, false, false, false), nullptr);
            const QPen pen = painter.pen();
            const QFont painterFont = painter.font();
            const QTransform transform = painter.worldTransform();
            const bool transformEnabled = painter.worldMatrixEnabled();
            const QRegion clipRegion = painter.clipRegion();
            if (c.clipped)
                dc->ExtTextOut(12, 8, ETO_CLIPPED, &clip, "Clipped 12,5");
            else
                dc->TextOut(12, 8 + 20 * round, "Label 12,5");
            EXPECT_EQ(painter.pen(), pen) << c.name;
            EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode) << c.name;
            EXPECT_EQ(painter.background().color(), QColor(1, 2, 3)) << c.name;
            EXPECT_EQ(painter.font(), painterFont) << c.name;
            EXPECT_EQ(painter.worldTransform(), transform) << c.name;
            EXPECT_EQ(painter.worldMatrixEnabled(), transformEnabled) << c.name;
            EXPECT_EQ(painter.clipRegion(), clipRegion) << c.name;
        }
        dc.reset();
        painter.end();
        EXPECT_FALSE(SameBytes(image, PatternedImage(120, 60, QImage::Format_RGB32))) << c.name;
    }
}

} // namespace

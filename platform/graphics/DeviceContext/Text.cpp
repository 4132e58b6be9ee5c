// Text output and measuring.

#include "platform/graphics/DeviceContext/Internals.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QTextLayout>
#include <QThread>

#include <optional>
#include <string>
#include <unordered_map>

using namespace dc_detail;

namespace dc_detail {
bool shapedTextKept = true;
}

// What a text needs to be drawn again in one built font: its advance, measured the first time it
// is needed, and its glyph runs, shaped the second time it is drawn.
struct KeptText {
    bool measured = false;
    int advance = 0;
    bool drawn = false;
    bool shaped = false;
    QList<QGlyphRun> runs;
};

// Only the application's thread uses these. They hold the toolkit's font engines, which do not
// outlive the application object: a map made for an earlier one is no longer used (tests make a new
// application for every case).
struct TFontTexts {
    unsigned generation = 0;
    std::unordered_map<std::string, KeptText> byText;
};

// A font built for a context: the toolkit's font, its metrics and its whole description.
struct BuiltFont {
    QFont font;
    QFontMetrics metrics;
    QString key;
    std::shared_ptr<TFontTexts> texts;
};

// The fonts by description, forgotten when the application object goes. Only the application's
// thread keeps them.
using BuiltFonts = std::unordered_map<std::string, BuiltFont>;
static BuiltFonts* builtFonts = nullptr;
static bool forgetting = false;
// Counts the application objects that went, so that texts kept with an earlier one are left alone.
static unsigned applicationGeneration = 0;

static void ForgetBuiltFonts()
{
    delete builtFonts;
    builtFonts = nullptr;
    forgetting = false;
    ++applicationGeneration;
}

static void ForgetWhenTheApplicationGoes()
{
    if (!forgetting)
        qAddPostRoutine(ForgetBuiltFonts);
    forgetting = true;
}

static bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Everything the built font depends on.
static std::string FontDescription(const TLogFont& lf, double height, double letterSpacing)
{
    std::string d = lf.FaceName.str();
    d += '\0';
    for (int v : {lf.Width, lf.Escapement, lf.Orientation, lf.Weight, int(lf.Italic), int(lf.Underline),
             int(lf.StrikeOut), lf.CharSet, lf.OutPrecision, lf.ClipPrecision, lf.Quality,
             lf.PitchAndFamily}) {
        d += std::to_string(v);
        d += ',';
    }
    // Exact doubles: a rounded figure could share a font between two different scales.
    d.append(reinterpret_cast<const char*>(&height), sizeof height);
    d.append(reinterpret_cast<const char*>(&letterSpacing), sizeof letterSpacing);
    return d;
}

static QFont& DeviceFont(TDeviceContext& dc)
{
    TDCTarget& t = dc.Target();
    TDCState& s = dc.State();
    if (!t.font) {
        Mapper m(s);
        const TLogFont& lf = s.font.LogFont;
        double height = lf.Height * std::abs(m.sy);
        double letterSpacing = s.charExtra * std::abs(m.sx);
        // A chart switches between a few fonts many times in a redraw; building one again
        // (its metrics, its description) costs more than looking it up.
        std::string description;
        if (OnApplicationThread()) {
            description = FontDescription(lf, height, letterSpacing);
            if (builtFonts == nullptr) {
                builtFonts = new BuiltFonts;
                ForgetWhenTheApplicationGoes();
            }
            if (const auto found = builtFonts->find(description); found != builtFonts->end()) {
                t.font = found->second.font;
                t.metrics.emplace(found->second.metrics);
                t.fontKey = found->second.key;
                t.texts = found->second.texts;
                return *t.font;
            }
        }
        QFont f = MakeQFont(lf, height);
        if (s.charExtra != 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
        t.font = f;
        t.metrics.emplace(f);
        t.fontKey = f.toString();
        t.texts.reset();
        if (!description.empty()) {
            t.texts = std::make_shared<TFontTexts>();
            t.texts->generation = applicationGeneration;
            if (builtFonts->size() >= 256)
                builtFonts->clear();
            builtFonts->emplace(std::move(description), BuiltFont {f, *t.metrics, t.fontKey, t.texts});
        }
    }
    return *t.font;
}

// What is kept of text in the context's (built) font, a new entry when nothing is yet; null where
// nothing is kept: on other threads, for fonts built there or for an earlier application object.
static KeptText* KeptEntry(TDeviceContext& dc, const AnsiString& text)
{
    TDCTarget& t = dc.Target();
    if (!t.texts || !OnApplicationThread() || t.texts->generation != applicationGeneration)
        return nullptr;
    std::unordered_map<std::string, KeptText>& byText = t.texts->byText;
    if (const auto found = byText.find(text.str()); found != byText.end())
        return &found->second;
    // Bounded for ever-new time labels.
    if (byText.size() >= 4096)
        byText.clear();
    return &byText.try_emplace(text.str()).first->second;
}

// The advance of text in the context's font, on a thread whose contexts do not share their fonts.
// A chart measures the same labels in the same few fonts at every redraw, and shaping them again
// costs more than the rest of the measuring: the widths are kept by font and text.
static int TextAdvance(TDeviceContext& dc, const QString& text)
{
    DeviceFont(dc);
    TDCTarget& t = dc.Target();
    thread_local std::unordered_map<QString, int> widths;
    QString key = t.fontKey;
    key += QChar(0);
    key += text;
    if (const auto found = widths.find(key); found != widths.end())
        return found->second;
    if (widths.size() >= 4096)
        widths.clear();
    const int width = t.metrics->horizontalAdvance(text);
    widths.emplace(std::move(key), width);
    return width;
}

// The advance of the kept text in the context's font, measured the first time; text() gives the
// text as the toolkit's string, converted only then.
template <class Converted> static int KeptAdvance(TDeviceContext& dc, KeptText& kept, const Converted& text)
{
    if (!kept.measured) {
        kept.advance = dc.Target().metrics->horizontalAdvance(text());
        kept.measured = true;
    }
    return kept.advance;
}

// Whether kept glyph runs give the pixels QPainter::drawText gives in this state: on a raster
// surface, on the application's thread, without letter spacing or lines through or under the text.
// Anything else (pictures, printers, other threads) is drawn by the painter itself.
static bool DrawsKeptGlyphs(const TDCState& s, QPainter* p)
{
    const TLogFont& lf = s.font.LogFont;
    return shapedTextKept && s.charExtra == 0 && !lf.Underline && !lf.StrikeOut && p->paintEngine() != nullptr
        && p->paintEngine()->type() == QPaintEngine::Raster;
}

// Whether the text is a single line: the painter itself draws control characters and line breaks.
static bool SingleLine(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph;
    });
}

// The glyphs of text in font, placed with the baseline at y = 0. A chart draws the same labels in
// the same few fonts at every redraw, and shaping them costs more than drawing them: they are kept.
static QList<QGlyphRun> Shape(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // Without a width the line has no ascent yet; the text is never wrapped.
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, -line.ascent()));
    }
    layout.endLayout();
    return layout.glyphRuns();
}

static const QFontMetrics& DeviceMetrics(TDeviceContext& dc)
{
    DeviceFont(dc);
    return *dc.Target().metrics;
}

// The painter's pen for text of the colour. Labels come in few colours, and a pen made for every
// text costs an allocation and its release: the last one is kept.
static const QPen& TextPen(TColor color)
{
    thread_local std::optional<QPen> pen;
    const QColor c = ToQColor(color);
    if (!pen || pen->color() != c)
        pen.emplace(c);
    return *pen;
}

static void DrawText(TDeviceContext& dc, int x, int y, int options, const TRect* rect, const AnsiString& text)
{
    TDCState& s = dc.State();
    TDCTarget& t = dc.Target();
    Mapper m(s);
    QFont& font = DeviceFont(dc);
    const QFontMetrics& fm = *t.metrics;
    // A text drawn again in the same font is found by its bytes: it needs no conversion, and its width
    // is measured only where the alignment, the current position or an opaque background needs it.
    KeptText* kept = KeptEntry(dc, text);
    std::optional<QString> converted;
    const auto qs = [&]() -> const QString& {
        if (!converted)
            converted = ToQString(text);
        return *converted;
    };
    std::optional<int> measured;
    const auto width = [&] {
        if (!measured)
            measured = kept ? KeptAdvance(dc, *kept, qs) : TextAdvance(dc, qs());
        return *measured;
    };
    bool updateCP = (s.textAlign & TA_UPDATECP) != 0;
    if (updateCP) {
        x = s.position.X;
        y = s.position.Y;
    }
    QPoint ref = m.P(x, y);
    int h = s.textAlign & 6;
    int v = s.textAlign & 24;
    double x0 = h == TA_RIGHT ? -width() : h == TA_CENTER ? -width() / 2.0 : 0;
    double base = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -fm.descent() : fm.ascent();
    if (updateCP) {
        int dx = h == TA_RIGHT ? -width() : h == TA_CENTER ? 0 : width();
        s.position.X += RoundHalfUp(dx / (m.sx == 0 ? 1 : m.sx));
    }
    double angle = -s.font.LogFont.Escapement / 10.0;
    if (s.pathOpen) {
        QPainterPath tp;
        tp.addText(QPointF(x0, base), font, qs());
        QTransform tr;
        tr.translate(ref.x(), ref.y());
        tr.rotate(angle);
        s.path.addPath(tr.map(tp));
        return;
    }
    QPainter* p = Ready(dc, false, false, false);
    if (!p)
        return;
    // The glyph runs are kept only for single lines, so kept runs need no look at the characters.
    // They are made the second time a text is drawn: laying a text out into runs costs more than the
    // painter's own drawing, and texts such as the values of a legend are drawn once and never again.
    const bool glyphs = kept && DrawsKeptGlyphs(s, p) && (kept->shaped || (kept->drawn && SingleLine(qs())));
    if (kept)
        kept->drawn = true;
    if (glyphs && !kept->shaped) {
        kept->runs = Shape(font, qs());
        kept->shaped = true;
    }
    const bool clipped = rect && (options & ETO_CLIPPED);
    if (glyphs && angle == 0 && !clipped && p->deviceTransform().type() <= QTransform::TxTranslate) {
        // Most labels: upright, unclipped, from kept glyphs, on a surface that is not scaled. They
        // change only the pen and the background mode (the glyphs carry their font), placed by their
        // position rather than by a transformation, so that putting back those two costs less than
        // saving and restoring the painter's whole state.
        if (rect && (options & ETO_OPAQUE))
            p->fillRect(m.R(rect->Left, rect->Top, rect->Right, rect->Bottom), ToQColor(s.bkColor));
        const QPointF origin(ref.x() + x0, ref.y() + base);
        if (s.bkMode == OPAQUE)
            p->fillRect(QRectF(origin.x(), origin.y() - fm.ascent(), width(), fm.ascent() + fm.descent()),
                ToQColor(s.bkColor));
        const QPen pen = p->pen();
        const Qt::BGMode mode = p->backgroundMode();
        p->setPen(TextPen(s.textColor));
        if (mode != Qt::TransparentMode)
            p->setBackgroundMode(Qt::TransparentMode);
        for (const QGlyphRun& run : kept->runs)
            p->drawGlyphRun(origin, run);
        if (mode != Qt::TransparentMode)
            p->setBackgroundMode(mode);
        p->setPen(pen);
        return;
    }
    p->save();
    if (rect) {
        const QRect clipRect = m.R(rect->Left, rect->Top, rect->Right, rect->Bottom);
        if (options & ETO_OPAQUE)
            p->fillRect(clipRect, ToQColor(s.bkColor));
        if (clipped)
            p->setClipRect(clipRect, s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p->translate(ref);
    if (angle != 0)
        p->rotate(angle);
    if (s.bkMode == OPAQUE)
        p->fillRect(QRectF(x0, base - fm.ascent(), width(), fm.ascent() + fm.descent()), ToQColor(s.bkColor));
    p->setPen(TextPen(s.textColor));
    p->setBackgroundMode(Qt::TransparentMode);
    if (glyphs) {
        for (const QGlyphRun& run : kept->runs)
            p->drawGlyphRun(QPointF(x0, base), run);
    } else {
        p->setFont(font);
        p->drawText(QPointF(x0, base), qs());
    }
    p->restore();
}

void TDeviceContext::TextOut(int x, int y, const AnsiString& text)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.TextOut(x, y, text); });
    KV_FLUSH();
    DrawText(*this, x, y, 0, nullptr, text);
}

void TDeviceContext::ExtTextOut(int x, int y, int options, const TRect* rect, const AnsiString& text)
{
    if (recording_) {
        std::optional<TRect> r;
        if (rect)
            r = *rect;
        recording_->Add([=](TDeviceContext& dc) { dc.ExtTextOut(x, y, options, r ? &*r : nullptr, text); });
    }
    KV_FLUSH();
    DrawText(*this, x, y, options, rect, text);
}

TSize TDeviceContext::TextExtent(const AnsiString& text)
{
    const QFontMetrics& fm = DeviceMetrics(*this);
    Mapper m(*state_);
    // Kept by the text's bytes: a chart measures the same labels at every redraw.
    KeptText* kept = KeptEntry(*this, text);
    const int w = kept ? KeptAdvance(*this, *kept, [&] { return ToQString(text); })
                       : TextAdvance(*this, ToQString(text));
    int h = fm.ascent() + fm.descent();
    return TSize(RoundHalfUp(w / std::abs(m.sx)), RoundHalfUp(h / std::abs(m.sy)));
}

TTextMetric TDeviceContext::TextMetrics()
{
    QFont& f = DeviceFont(*this);
    const QFontMetrics& fm = *target_->metrics;
    Mapper m(*state_);
    double ys = std::abs(m.sy), xs = std::abs(m.sx);
    TTextMetric tm;
    tm.Ascent = RoundHalfUp(fm.ascent() / ys);
    tm.Descent = RoundHalfUp(fm.descent() / ys);
    tm.Height = tm.Ascent + tm.Descent;
    int em = f.pixelSize() > 0 ? f.pixelSize() : fm.height();
    tm.InternalLeading = std::max(0, RoundHalfUp((fm.ascent() + fm.descent() - em) / ys));
    tm.ExternalLeading = RoundHalfUp(std::max(0, fm.leading()) / ys);
    tm.AveCharWidth = RoundHalfUp(fm.averageCharWidth() / xs);
    tm.MaxCharWidth = RoundHalfUp(fm.maxWidth() / xs);
    tm.Weight = state_->font.LogFont.Weight;
    tm.Italic = state_->font.LogFont.Italic;
    return tm;
}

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

// A font built for a context: the toolkit's font, its metrics and its whole description.
struct BuiltFont {
    QFont font;
    QFontMetrics metrics;
    QString key;
    std::shared_ptr<std::unordered_map<std::string, int>> widths;
};

// The glyph runs of texts by font and text, and the fonts by description. Both hold the toolkit's
// font engines, which do not outlive the application object: they are forgotten when it goes
// (tests make a new one for every case). Only the application's thread keeps them.
using ShapedTexts = std::unordered_map<QString, QList<QGlyphRun>>;
using BuiltFonts = std::unordered_map<std::string, BuiltFont>;
static ShapedTexts* shapedTexts = nullptr;
static BuiltFonts* builtFonts = nullptr;
static bool forgetting = false;

static void ForgetShapedTexts()
{
    delete shapedTexts;
    shapedTexts = nullptr;
    delete builtFonts;
    builtFonts = nullptr;
    forgetting = false;
}

static void ForgetWhenTheApplicationGoes()
{
    if (!forgetting)
        qAddPostRoutine(ForgetShapedTexts);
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
                t.widths = found->second.widths;
                return *t.font;
            }
        }
        QFont f = MakeQFont(lf, height);
        if (s.charExtra != 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
        t.font = f;
        t.metrics.emplace(f);
        t.fontKey = f.toString();
        t.widths.reset();
        if (!description.empty()) {
            t.widths = std::make_shared<std::unordered_map<std::string, int>>();
            if (builtFonts->size() >= 256)
                builtFonts->clear();
            builtFonts->emplace(std::move(description), BuiltFont {f, *t.metrics, t.fontKey, t.widths});
        }
    }
    return *t.font;
}

// The advance of text in the context's font. A chart measures the same labels in the same few fonts
// at every redraw, and shaping them again costs more than the rest of the measuring: the widths are
// kept by font and text.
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

// Whether the kept glyph runs of the text give the pixels QPainter::drawText gives: on a raster
// surface, for a single line of text without letter spacing or lines through or under it. Anything
// else (pictures, printers, control characters, other threads) is drawn by the painter itself.
static bool KeepsShapedText(const TDCState& s, QPainter* p, const QString& text)
{
    const TLogFont& lf = s.font.LogFont;
    if (!shapedTextKept || s.charExtra != 0 || lf.Underline || lf.StrikeOut || p->paintEngine() == nullptr
        || p->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (!OnApplicationThread())
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph;
    });
}

// The glyphs of text in the context's font, placed with the baseline at y = 0. A chart draws the
// same labels in the same few fonts at every redraw, and shaping them costs more than drawing them:
// the glyph runs are kept by font and text, a bounded number of them for ever-new time labels.
static const QList<QGlyphRun>& ShapedText(TDeviceContext& dc, const QString& text)
{
    TDCTarget& t = dc.Target();
    if (shapedTexts == nullptr) {
        shapedTexts = new ShapedTexts;
        ForgetWhenTheApplicationGoes();
    }
    QString key = t.fontKey;
    key += QChar(0);
    key += text;
    if (const auto found = shapedTexts->find(key); found != shapedTexts->end())
        return found->second;
    if (shapedTexts->size() >= 4096)
        shapedTexts->clear();
    QTextLayout layout(text, *t.font);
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
    return shapedTexts->emplace(std::move(key), layout.glyphRuns()).first->second;
}

static const QFontMetrics& DeviceMetrics(TDeviceContext& dc)
{
    DeviceFont(dc);
    return *dc.Target().metrics;
}

static void DrawText(TDeviceContext& dc, int x, int y, int options, const TRect* rect, const AnsiString& text)
{
    TDCState& s = dc.State();
    TDCTarget& t = dc.Target();
    Mapper m(s);
    QFont& font = DeviceFont(dc);
    const QFontMetrics& fm = *t.metrics;
    QString qs = ToQString(text);
    int width = TextAdvance(dc, qs);
    bool updateCP = (s.textAlign & TA_UPDATECP) != 0;
    if (updateCP) {
        x = s.position.X;
        y = s.position.Y;
    }
    QPoint ref = m.P(x, y);
    int h = s.textAlign & 6;
    int v = s.textAlign & 24;
    double x0 = h == TA_RIGHT ? -width : h == TA_CENTER ? -width / 2.0 : 0;
    double base = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -fm.descent() : fm.ascent();
    if (updateCP) {
        int dx = h == TA_RIGHT ? -width : h == TA_CENTER ? 0 : width;
        s.position.X += RoundHalfUp(dx / (m.sx == 0 ? 1 : m.sx));
    }
    double angle = -s.font.LogFont.Escapement / 10.0;
    if (s.pathOpen) {
        QPainterPath tp;
        tp.addText(QPointF(x0, base), font, qs);
        QTransform tr;
        tr.translate(ref.x(), ref.y());
        tr.rotate(angle);
        s.path.addPath(tr.map(tp));
        return;
    }
    QPainter* p = Ready(dc, false, false, false);
    if (!p)
        return;
    p->save();
    QRect clipRect;
    if (rect) {
        clipRect = m.R(rect->Left, rect->Top, rect->Right, rect->Bottom);
        if (options & ETO_OPAQUE)
            p->fillRect(clipRect, ToQColor(s.bkColor));
        if (options & ETO_CLIPPED)
            p->setClipRect(clipRect, s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p->translate(ref);
    if (angle != 0)
        p->rotate(angle);
    if (s.bkMode == OPAQUE)
        p->fillRect(QRectF(x0, base - fm.ascent(), width, fm.ascent() + fm.descent()), ToQColor(s.bkColor));
    p->setFont(font);
    p->setPen(ToQColor(s.textColor));
    p->setBackgroundMode(Qt::TransparentMode);
    if (KeepsShapedText(s, p, qs)) {
        for (const QGlyphRun& run : ShapedText(dc, qs))
            p->drawGlyphRun(QPointF(x0, base), run);
    } else {
        p->drawText(QPointF(x0, base), qs);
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
    // The font's widths by the text's bytes first: a chart measures the same labels at every redraw.
    // They are shared by the application thread's contexts, so only that thread uses them.
    int w;
    if (target_->widths && OnApplicationThread()) {
        std::unordered_map<std::string, int>& widths = *target_->widths;
        if (const auto found = widths.find(text.str()); found != widths.end()) {
            w = found->second;
        } else {
            w = TextAdvance(*this, ToQString(text));
            if (widths.size() >= 4096)
                widths.clear();
            widths.emplace(text.str(), w);
        }
    } else {
        w = TextAdvance(*this, ToQString(text));
    }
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

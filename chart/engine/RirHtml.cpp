/*
 * Draws or measures text written in a small HTML-like markup on a canvas. HtmlEngine cuts the text
 * into tags and text runs; Process handles leading line breaks, then Tag acts on known tags, and
 * everything else is drawn by OutputText, which advances the pen. Font-changing tags save the
 * current font as a FONT tag string on a stack, and closing tags replay it through ApplyFontTag.
 * Style tags are tracked on a second stack so a bare "</>" can close them. Pen moves saturate at a
 * billion pixels. Pictures come through two global hooks, and a red crossed box stands in when
 * they fail.
 */
#include "chart/engine/RirHtml.h"

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Both hooks start empty, and while either is empty every drawn picture shows as the placeholder.
TGraphicFileExtension GraphicFileExtension = nullptr;
TGraphicDownload GraphicDownload = nullptr;

namespace {

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string TrimBlanks(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    // Every byte up to the space counts as blank, so tabs and line breaks are trimmed too.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to)
{
    std::size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        // The search resumes after the inserted text, so a replacement that contains the pattern
        // is not replaced again.
        at += to.size();
    }
    return s;
}

// Splits "name=value name2=some value" into pairs. There are as many attributes as "=" signs; a
// value runs up to the last blank before the next "=", so values may hold blanks.
std::vector<std::pair<std::string, std::string>> SplitAttributes(const std::string& text)
{
    std::vector<std::size_t> equals;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '=')
            equals.push_back(i);
    // Where each attribute's name begins: after the last blank between the previous "=" and its own.
    std::vector<std::size_t> nameStart(equals.size());
    for (std::size_t k = 0; k < equals.size(); ++k) {
        std::size_t from = k == 0 ? 0 : equals[k - 1] + 1;
        std::size_t start = from;
        for (std::size_t i = from; i < equals[k]; ++i)
            if (text[i] == ' ')
                start = i;
        // The first name always starts at 0. A later name with no blank after the previous "="
        // starts right after it, so "a=b=c" gives a with an empty value and b with c.
        nameStart[k] = k == 0 ? 0 : start;
    }
    std::vector<std::pair<std::string, std::string>> result;
    for (std::size_t k = 0; k < equals.size(); ++k) {
        std::string name = TrimBlanks(text.substr(nameStart[k], equals[k] - nameStart[k]));
        std::size_t valueEnd = k + 1 < equals.size() ? nameStart[k + 1] : text.size();
        std::string value = TrimBlanks(text.substr(equals[k] + 1, valueEnd - equals[k] - 1));
        // Quotes are removed only when they enclose the whole value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        result.emplace_back(std::move(name), std::move(value));
    }
    return result;
}

TColor ColorFromText(const std::string& value)
{
    // Named colours match in any case, and "#RRGGBB" is read as hex: "#FF8000" gives RGB(255, 128,
    // 0). Otherwise the original text is looked up as a colour identifier and then read as a
    // number, which is how the decimal colour written by SaveFont comes back.
    const std::string up = Upper(value);
    struct Named {
        const char* name;
        TColor color;
    };
    static const Named named[] = {{"BLACK", clBlack}, {"RED", clRed}, {"BLUE", clBlue}, {"YELLOW", clYellow},
        {"WHITE", clWhite}, {"GREEN", clGreen}, {"LIME", clLime}};
    for (const Named& n : named)
        if (up == n.name)
            return n.color;
    if (up.size() == 7 && up[0] == '#' && std::all_of(up.begin() + 1, up.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        })) {
        auto pair
            = [&](int at) { return std::stoi(up.substr(static_cast<std::size_t>(at), 2), nullptr, 16); };
        return RGB(pair(1), pair(3), pair(5));
    }
    int ident = 0;
    if (ColorIdentMap().IdentToInt(AnsiString(value), ident))
        return static_cast<TColor>(ident);
    return static_cast<TColor>(StrToInt(AnsiString(value)));
}

TFontStyles StylesFromText(const std::string& value)
{
    TFontStyles styles;
    std::size_t from = 0;
    // Words are comma separated and trimmed. An empty value, or an empty item as in "BOLD,", is an
    // unknown word and throws.
    while (from <= value.size()) {
        std::size_t comma = value.find(',', from);
        if (comma == std::string::npos)
            comma = value.size();
        const std::string word = Upper(TrimBlanks(value.substr(from, comma - from)));
        if (word == "BOLD")
            styles << fsBold;
        else if (word == "ITALIC")
            styles << fsItalic;
        else if (word == "UNDERLINE")
            styles << fsUnderline;
        else if (word == "STRIKE")
            styles << fsStrikeOut;
        else if (word != "NORMAL")
            throw Exception(AnsiString("Unknown field in FONT WEIGHT=") + AnsiString(value));
        from = comma + 1;
    }
    return styles;
}

// Positions, picture sizes and font sizes follow the text ("<IMG WIDTH=2147483647>", "<FONT
// SIZE=+2147483647>"): they saturate instead of wrapping, a billion pixels either way, so that the
// extent of anything drawn between two positions still fits an int.
constexpr std::int64_t kMaxPixels = 1'000'000'000;

int Pixels(std::int64_t v)
{
    return static_cast<int>(std::clamp(v, -kMaxPixels, kMaxPixels));
}

// A font size that a tag computed; a font of 0 points or less cannot be drawn.
int ValidSize(std::int64_t size)
{
    // For example, SMALL on a 2-point font gives 0, which is held at 1.
    return static_cast<int>(std::clamp<std::int64_t>(size, 1, kMaxPixels));
}

// One pass over one text. The pen, the line height, the centring flag and both stacks live only as
// long as the engine. font_ is the canvas's own font, so tags change what the canvas draws with,
// and only restoring tags put it back.
class HtmlEngine {
public:
    HtmlEngine(TRirCanvas* canvas, int x, int y, bool draw)
        : canvas_(canvas)
        , font_(canvas->Font)
        , x_(x)
        , y_(y)
        , leftX_(x)
        , draw_(draw)
    {
        // Starting from the font height rather than 0 means the first line's text gets no downward
        // step.
        lineHeight_ = canvas_->GetFontHeight();
    }

    TSize Run(const AnsiString& text)
    {
        rest_ = text.str();
        for (;;) {
            std::string token = NextToken();
            if (token.empty())
                break;
            Process(token);
        }
        return size_;
    }

private:
    std::string NextToken()
    {
        // Text runs up to the next "<", and a tag runs from "<" through the next ">", so "ab<B>cd"
        // gives "ab", "<B>" and "cd". A "<" with no ">" after it throws with the rest of the text.
        const std::size_t p = rest_.find('<');
        if (p == std::string::npos) {
            std::string token;
            token.swap(rest_);
            return token;
        }
        if (p == 0) {
            rest_.erase(0, 1);
            const std::size_t q = rest_.find('>');
            if (q == std::string::npos)
                throw HtmlParserException(AnsiString("Missing > at ") + AnsiString(rest_));
            std::string token(1, '<');
            token.append(rest_, 0, q + 1);
            rest_.erase(0, q + 1);
            return token;
        }
        std::string token = rest_.substr(0, p);
        rest_.erase(0, p);
        return token;
    }

    void Process(std::string token)
    {
        // pushed_ tells whether this token saved a font. After a tag it becomes lastPushed_, which
        // decides what a following "</>" closes; plain text leaves lastPushed_ as it was.
        pushed_ = false;
        // The pen moves down a font height to the left margin, and lineHeight_ 0 then makes the
        // following text step down as a new line.
        if (StartsWith(token, "\r\n")) {
            MoveY(canvas_->GetFontHeight());
            x_ = leftX_;
            lineHeight_ = 0;
            token.erase(0, 2);
            if (token.empty())
                return;
        }
        if (Tag(token, Upper(token)))
            lastPushed_ = pushed_;
        else
            OutputText(token);
    }

    // Acts on a tag of the table; false for plain text and unknown tags.
    bool Tag(const std::string& token, const std::string& up)
    {
        if (up == "<BR>" || up == "<P>") {
            x_ = leftX_;
            lineHeight_ = 0;
            MoveY(canvas_->GetFontHeight());
        } else if (up == "<BIG>") {
            SaveFont();
            font_->SetSize(ValidSize(std::int64_t(font_->Size()) + 2));
        } else if (up == "<SMALL>") {
            SaveFont();
            font_->SetSize(ValidSize(std::int64_t(font_->Size()) - 2));
        } else if (up == "<SUB>") {
            SaveFont();
            // The size is halved before the move, so the shift down is the height of the smaller
            // font.
            font_->SetSize(ValidSize(font_->Size() / 2));
            MoveY(canvas_->GetFontHeight());
        } else if (up == "</SUB>") {
            RestoreFont();
            MoveY(-std::int64_t(canvas_->GetFontHeight()));
        } else if (up == "<SUPER>") {
            SaveFont();
            font_->SetSize(ValidSize(font_->Size() / 2));
            MoveY(-std::int64_t(canvas_->GetFontHeight() / 2));
        } else if (up == "</SUPER>") {
            RestoreFont();
            MoveY(canvas_->GetFontHeight() / 2);
        } else if (up.size() == 4 && StartsWith(up, "<H") && up[2] >= '1' && up[2] <= '6' && up[3] == '>') {
            // H1 is the largest, and "<H3>" takes sizes[2], which is 24 points.
            static const int sizes[] = {48, 36, 24, 18, 12, 8};
            SaveFont();
            font_->SetSize(sizes[up[2] - '1']);
        } else if (up == "<PRE>") {
            SaveFont();
            // PRE uses the same font stack as FONT, so "</PRE>" or "</FONT>" restores it.
            ApplyFontTag("<FONT NAME=\"COURIER NEW\">");
        } else if (up == "<CENTER>") {
            centre_ = true;
        } else if (up == "</CENTER>") {
            centre_ = false;
        } else if (up == "<B>" || up == "<BOLD>" || up == "<STRONG>") {
            SetStyle(fsBold, true, up);
        } else if (up == "<I>") {
            SetStyle(fsItalic, true, up);
        } else if (up == "<U>") {
            SetStyle(fsUnderline, true, up);
        } else if (up == "<STRIKE>") {
            SetStyle(fsStrikeOut, true, up);
        } else if (StartsWith(up, "<IMG ")) {
            Picture(token);
        } else if (up == "</B>" || up == "</BOLD>" || up == "</STRONG>") {
            SetStyle(fsBold, false, up);
        } else if (up == "</I>") {
            SetStyle(fsItalic, false, up);
        } else if (up == "</U>") {
            SetStyle(fsUnderline, false, up);
        } else if (up == "</STRIKE>") {
            SetStyle(fsStrikeOut, false, up);
        } else if (StartsWith(up, "</FONT") || up == "</PRE>") {
            RestoreFont();
        } else if (StartsWith(up, "<FONT ")) {
            SaveFont();
            ApplyFontTag(token);
        } else if (up == "</>") {
            // Right after a font-saving tag, "</>" restores the font. Otherwise it pops the latest
            // open style tag and runs its closing form, so "<STRONG>" gives "</STRONG>"; an empty
            // stack makes it a no-op. Either way lastPushed_ turns false, so a second "</>" in a
            // row closes a style tag.
            if (lastPushed_) {
                RestoreFont();
            } else {
                std::string last;
                if (!tagStack_.empty()) {
                    last = tagStack_.back();
                    tagStack_.pop_back();
                }
                if (last.empty())
                    return true;
                // "</>" after "<B>" acts as "</B>".
                const std::string closing = "</" + last.substr(1);
                Tag(closing, closing);
            }
        } else if (up == "<HR>") {
            // The pen is set up even when only measuring; only the 100-pixel rule itself depends
            // on draw_.
            x_ = leftX_;
            canvas_->Pen->SetStyle(psSolid);
            canvas_->Pen->SetWidth(1);
            canvas_->Pen->SetColor(clGray);
            if (draw_)
                canvas_->Line(x_, y_, x_ + 100, y_);
            MoveY(canvas_->GetFontHeight());
        } else {
            // Process then draws the unknown tag as plain text.
            return false;
        }
        return true;
    }

    // Opening tags go on the tag stack; a closing tag takes its latest opening tag off again, so
    // that a later "</>" closes what is still open.
    void SetStyle(TFontStyle style, bool on, const std::string& up)
    {
        TFontStyles styles = font_->Style();
        if (on) {
            // Styles are flags, not counts: closing removes the style even if the same tag is open
            // twice.
            styles << style;
            tagStack_.push_back(up);
        } else {
            styles >> style;
            // This gives the bare name, such as "I" from "</I>". For bold, any of B, BOLD and
            // STRONG matches any bold closer.
            const std::string name = up.substr(2, up.size() - 3);
            auto opens = [&](const std::string& tag) {
                const std::string open = tag.substr(1, tag.size() - 2);
                if (style == fsBold)
                    return open == "B" || open == "BOLD" || open == "STRONG";
                return open == name;
            };
            auto it = std::find_if(tagStack_.rbegin(), tagStack_.rend(), opens);
            if (it != tagStack_.rend())
                tagStack_.erase(std::next(it).base());
        }
        font_->SetStyle(styles);
    }

    void SaveFont()
    {
        std::string styles;
        const TFontStyles s = font_->Style();
        const std::pair<TFontStyle, const char*> names[]
            = {{fsBold, "BOLD"}, {fsItalic, "ITALIC"}, {fsUnderline, "UNDERLINE"}, {fsStrikeOut, "STRIKE"}};
        for (const auto& [style, name] : names)
            if (s.Contains(style))
                styles += (styles.empty() ? "" : ", ") + std::string(name);
        if (styles.empty())
            styles = "NORMAL";
        // The font becomes a FONT tag that ApplyFontTag can replay, such as "<FONT size=10
        // name=Courier New color=255 weight=BOLD, ITALIC>". Blanks in the name and weight need no
        // quotes, because SplitAttributes lets a value run to the blank before the next "=".
        fontStack_.push_back("<FONT size=" + std::to_string(font_->Size()) + " name=" + font_->Name().str()
            + " color=" + std::to_string(font_->Color()) + " weight=" + styles + ">");
        pushed_ = true;
    }

    void RestoreFont()
    {
        if (fontStack_.empty())
            return;
        const std::string saved = fontStack_.back();
        fontStack_.pop_back();
        ApplyFontTag(saved);
    }

    void ApplyFontTag(const std::string& tag)
    {
        if (tag.size() < 7)
            return;
        // This drops the six characters of "<FONT " and the closing ">". Attributes apply in
        // order, and WEIGHT replaces the whole style set.
        const std::string inner = tag.substr(6, tag.size() - 7);
        for (const auto& [name, value] : SplitAttributes(inner)) {
            const std::string key = Upper(name);
            if (key == "NAME" || key == "FAMILY") {
                font_->SetName(AnsiString(value));
            } else if (key == "SIZE") {
                const int amount = StrToInt(AnsiString(value));
                // A leading sign makes the size relative: at 10 points "+2" gives 12 and "-2"
                // gives 8, while "14" sets 14.
                if (!value.empty() && (value[0] == '+' || value[0] == '-'))
                    font_->SetSize(ValidSize(std::int64_t(font_->Size()) + amount));
                else
                    font_->SetSize(ValidSize(amount));
            } else if (key == "COLOR") {
                font_->SetColor(ColorFromText(value));
            } else if (key == "WEIGHT") {
                font_->SetStyle(StylesFromText(value));
            } else {
                throw Exception(AnsiString("Unknown field in FONT: ") + AnsiString(key));
            }
        }
    }

    void OutputText(const std::string& piece)
    {
        // &amp; is decoded last, so "&amp;lt;" stays "&lt;" instead of becoming "<".
        std::string text = ReplaceAll(piece, "&lt;", "<");
        text = ReplaceAll(text, "&gt;", ">");
        text = ReplaceAll(text, "&amp;", "&");
        text = ReplaceAll(text, "&quot;", "\"");
        bool lineEnd = false;
        // A trailing line break is not drawn; it only sends the next text to the left margin with
        // lineHeight_ 0.
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
            text.erase(text.size() - 2);
            lineEnd = true;
        }
        if (!text.empty()) {
            const AnsiString s(text);
            const int w = canvas_->TextWidth(s);
            if (centre_)
                x_ = (canvas_->Bounds.Left + canvas_->Bounds.Right) / 2 - w / 2;
            const int h = canvas_->TextHeight(s);
            // A first text on a new line moves down by the font height. Later smaller text moves
            // down by the difference less one, so line height 20 and text 12 high give 7.
            if (lineHeight_ == 0) {
                lineHeight_ = canvas_->GetFontHeight();
                MoveY(lineHeight_);
            } else if (h < lineHeight_) {
                // Smaller text sits lower on the line.
                MoveY(std::int64_t(lineHeight_) - h - 1);
            }
            if (draw_)
                canvas_->TextOut(x_, y_, s);
            MoveX(w);
            // size_ keeps the furthest x reached and the tallest line height, not a sum of lines.
            size_.cx = std::max(size_.cx, x_);
            lineHeight_ = std::max(lineHeight_, h);
            size_.cy = std::max(size_.cy, lineHeight_);
        }
        if (lineEnd) {
            lineHeight_ = 0;
            x_ = leftX_;
        }
    }

    void Picture(const std::string& token)
    {
        // This drops "<IMG ", along with a line break right after it and the closing ">".
        // Attributes other than WIDTH, HEIGHT and SRC are ignored.
        std::string text = token.substr(5);
        if (StartsWith(text, "\r\n"))
            text.erase(0, 2);
        if (!text.empty() && text.back() == '>')
            text.pop_back();
        int width = 0;
        int height = 0;
        std::string source;
        bool hasSource = false;
        for (const auto& [name, value] : SplitAttributes(text)) {
            const std::string key = Upper(name);
            if (key == "WIDTH")
                width = StrToInt(AnsiString(value));
            else if (key == "HEIGHT")
                height = StrToInt(AnsiString(value));
            else if (key == "SRC") {
                source = value;
                hasSource = true;
            }
        }
        // When only measuring, a picture neither draws nor moves the pen.
        if (!hasSource || !draw_)
            return;
        source = TrimBlanks(source);
        if (!source.empty() && source.front() == '"')
            source.erase(0, 1);
        if (!source.empty() && source.back() == '"')
            source.pop_back();

        auto stream = std::make_unique<TMemoryStream>();
        std::unique_ptr<TGraphic> picture;
        if (GraphicFileExtension)
            picture.reset(GraphicFileExtension(AnsiString(Upper(ExtractFileExt(AnsiString(source)).str()))));
        // A missing hook, no graphic for the extension, a nonzero download result or an empty
        // stream all show the placeholder.
        if (!picture || !GraphicDownload || GraphicDownload(AnsiString(source), stream.get()) != 0
            || stream->Size() == 0) {
            Placeholder(width, height);
            return;
        }
        try {
            stream->SetPosition(0);
            picture->LoadFromStream(stream.get());
            // A width or height of 0 takes the picture's own, and any mismatch stretches the
            // picture into the given box.
            if (width == 0)
                width = picture->Width();
            if (height == 0)
                height = picture->Height();
            if (picture->Width() != width || picture->Height() != height)
                canvas_->StretchDraw(
                    TRect(x_, y_, Pixels(std::int64_t(x_) + width), Pixels(std::int64_t(y_) + height)),
                    picture.get());
            else
                canvas_->Draw(x_, y_, picture.get());
            // The pen moves past the picture both across and down.
            MoveX(width);
            MoveY(height);
        } catch (const std::exception&) {
            // A picture that cannot be shown must not keep the rest of the text from drawing.
            Placeholder(width, height);
        }
    }

    void Placeholder(int width, int height)
    {
        // A missing size becomes 40. The box is white, outlined in red and crossed by its
        // diagonals, which end one pixel inside, and the pen stays where it was.
        if (width == 0)
            width = 40;
        if (height == 0)
            height = 40;
        canvas_->Pen->SetStyle(psSolid);
        canvas_->Pen->SetColor(clRed);
        canvas_->Pen->SetWidth(1);
        canvas_->Brush->SetStyle(bsSolid);
        canvas_->Brush->SetColor(clWhite);
        const int right = Pixels(std::int64_t(x_) + width);
        const int bottom = Pixels(std::int64_t(y_) + height);
        canvas_->Rectangle(x_, y_, right, bottom);
        canvas_->Line(x_, y_, right - 1, bottom - 1);
        canvas_->Line(x_, bottom - 1, right - 1, y_);
    }

    // Moves the pen, saturating as Pixels does.
    void MoveX(std::int64_t dx) { x_ = Pixels(x_ + dx); }
    void MoveY(std::int64_t dy) { y_ = Pixels(y_ + dy); }

    TRirCanvas* canvas_;
    TFont* font_;
    std::string rest_;
    int x_;
    int y_;
    int leftX_;
    int lineHeight_ = 0;
    bool centre_ = false;
    bool pushed_ = false;
    bool lastPushed_ = false;
    bool draw_;
    TSize size_;
    // Open style tags and saved fonts of this one text: a text never inherits what another left open.
    std::vector<std::string> tagStack_;
    std::vector<std::string> fontStack_;
};

} // namespace

TSize HtmlTextExtent(TRirCanvas* Canvas, const AnsiString& Text)
{
    // Measuring starts from 0, 0 without drawing, so the result is the furthest x and the tallest
    // line; font tags still act on the canvas font.
    return HtmlEngine(Canvas, 0, 0, false).Run(Text);
}

void HtmlTextOut(TRirCanvas* Canvas, int X, int Y, const AnsiString& Text)
{
    HtmlEngine(Canvas, X, Y, true).Run(Text);
}

void InitializeRirHtml()
{
    RirHtmlTextOutProc = HtmlTextOut;
}

void FinalizeRirHtml()
{
    // The hook is cleared only if it still holds HtmlTextOut, so any other procedure installed
    // since is left in place.
    if (RirHtmlTextOutProc == HtmlTextOut)
        RirHtmlTextOutProc = nullptr;
}

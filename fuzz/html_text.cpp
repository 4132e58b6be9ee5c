// Chart texts in the HTML subset, measured and drawn on an off-screen chart canvas. The only
// errors they may raise are the tokenizer's and the plain errors of FONT attributes and of
// numbers in FONT and IMG attributes; measuring and drawing the same text from the same font
// raise the same error, or none, and leave the canvas with the same font.
//
// Pictures come through the two hooks: ".BMP" sources load a small bitmap, or bytes that are no
// bitmap when the source starts with "bad", or nothing when it starts with "none".

#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "fuzz/support/ChartChecks.h"
#include "platform/graphics/Graphics.h"

#include <typeinfo>

namespace {

struct TFontState {
    int Height;
    AnsiString Name;
    TColor Color;
    TFontStyles Style;
    bool operator==(const TFontState&) const = default;
};

// What a run left: the error it raised (empty for none) and the canvas font.
struct TOutcome {
    std::string Error;
    TFontState Font;
};

std::string SmallBitmap()
{
    TBitmap bmp;
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(4, 3);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(TRect(0, 0, 4, 3));
    TMemoryStream s;
    bmp.SaveToStream(&s);
    return StreamBytes(s);
}

TGraphic* PictureFor(const AnsiString& Extension)
{
    return Extension == ".BMP" ? new TBitmap() : nullptr;
}

int Download(const AnsiString& Source, TMemoryStream* Stream)
{
    static const std::string bitmap = SmallBitmap();
    const AnsiString name = Source.UpperCase();
    if (name.Pos("NONE") == 1)
        return 1;
    const std::string bytes = name.Pos("BAD") == 1 ? std::string("BM not a bitmap") : bitmap;
    Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return 0;
}

TRirCanvas3D& Canvas()
{
    static const auto canvas = [] {
        StartChartUnits();
        GraphicFileExtension = PictureFor;
        GraphicDownload = Download;
        static TView3DOptions options(nullptr);
        auto c = std::make_unique<TRirCanvas3D>();
        const TRect r(0, 0, 300, 200);
        c->InitWindow(nullptr, &options, clWhite, false, r);
        c->Projection(100, r, r);
        c->ResetState();
        return c;
    }();
    return *canvas;
}

TOutcome Run(const AnsiString& text, bool draw)
{
    TRirCanvas3D& canvas = Canvas();
    canvas.Font->SetName("Arial");
    canvas.Font->SetSize(10);
    canvas.Font->SetColor(clBlack);
    canvas.Font->SetStyle({});
    TOutcome out;
    try {
        if (draw)
            HtmlTextOut(&canvas, 10, 20, text);
        else
            HtmlTextExtent(&canvas, text);
    } catch (const HtmlParserException& e) {
        out.Error = "parser: " + e.Message.str();
    } catch (const EConvertError& e) {
        out.Error = "convert: " + e.Message.str();
    } catch (const Exception& e) {
        // The FONT attribute errors are plain errors; any other kind is a fault.
        if (typeid(e) != typeid(Exception))
            FailUnexpected(e, draw ? "drawing an HTML text" : "measuring an HTML text");
        out.Error = "plain: " + e.Message.str();
    } catch (const std::exception& e) {
        FailUnexpected(e, draw ? "drawing an HTML text" : "measuring an HTML text");
    }
    const TFont* f = canvas.Font;
    out.Font = {f->Height(), f->Name(), f->Color(), f->Style()};
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    const TOutcome measured = Run(text, false);
    const TOutcome drawn = Run(text, true);
    if (measured.Error != drawn.Error)
        FuzzFail("measuring and drawing raise different errors: '" + measured.Error + "' and '" + drawn.Error
            + "'");
    if (!(measured.Font == drawn.Font))
        FuzzFail("measuring and drawing leave different fonts");
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    // Texts as the chart's titles, legends and marks carry them.
    const char* const texts[] = {
        "plain text without tags",
        "A&amp;B &lt;x&gt; &quot;q&quot;",
        "<B>bold</B> <I>italic</I> <U>under</U> <STRIKE>gone</STRIKE> <BOLD>b</> <STRONG>s</STRONG>",
        "<FONT color=#FF0000 size=+2 name=\"Courier New\" weight=bold, italic>red</FONT> after",
        "<FONT FAMILY=Arial SIZE=-1 COLOR=clNavy>navy</FONT><FONT color=lime>lime</>",
        "<H1>one</H1><H3>three</><H6>six</>",
        "<BIG>big</BIG><SMALL>small</SMALL> x<SUB>2</SUB> e<SUPER>x</SUPER>",
        "line one<BR>line two<P>para\r\nnext\r\n<HR>rule",
        "<CENTER>centred</CENTER><PRE>fixed pitch</PRE>",
        "<IMG SRC=\"pic.bmp\"> <IMG src=pic.bmp width=20 height=10> <IMG SRC=bad.bmp> <IMG SRC=x.jpg>",
        "<IMG width=5 height=5><IMG SRC=none.bmp WIDTH=8>",
        "<XYZ>not a tag</XYZ> <b><i>nested</></>",
        // Numbers at the ends of the integer range, as a user may type them.
        "<FONT size=+2147483647>huge</FONT> <FONT size=-2147483648 color=-2147483648>tiny</FONT>",
        "<IMG SRC=pic.bmp WIDTH=-2147483648 HEIGHT=2147483647><IMG SRC=x.jpg WIDTH=2147483647>",
    };
    std::vector<TFuzzSeed> seeds;
    int n = 0;
    for (const char* t : texts)
        seeds.push_back({"text" + std::to_string(++n), t});
    return seeds;
}

#pragma once

// Chart texts in a small subset of HTML: bold, italic, underline, strike-through, font changes,
// headings, big and small text, subscript and superscript, line breaks, a rule, centring, a
// fixed-pitch block, pictures and four character entities.

#include "chart/engine/RirCanvas.h"
#include "platform/rtl/Classes.h"

class TGraphic;
class TMemoryStream;

KELVANOR_EXCEPTION(HtmlParserException, Exception);

// Given a file extension with its dot, in capitals, returns a new empty picture able to load files of
// that kind (the caller owns it), or null.
using TGraphicFileExtension = TGraphic* (*)(const AnsiString& Extension);
// Fills Stream with the bytes that Source names; 0 when it succeeded.
using TGraphicDownload = int (*)(const AnsiString& Source, TMemoryStream* Stream);

extern TGraphicFileExtension GraphicFileExtension;
extern TGraphicDownload GraphicDownload;

// The size the text takes: the widest X reached and the height of the tallest line.
TSize HtmlTextExtent(TRirCanvas* Canvas, const AnsiString& Text);
// Draws the text from (X, Y). The canvas font is left as the tags changed it.
void HtmlTextOut(TRirCanvas* Canvas, int X, int Y, const AnsiString& Text);

// Unit start-up: makes the canvas draw HTML texts through HtmlTextOut. Shut-down undoes it.
void InitializeRirHtml();
void FinalizeRirHtml();

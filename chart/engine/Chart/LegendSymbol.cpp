// The legend's companions: the symbol settings, the title box above the items and the legend
// gradient.

#include "chart/engine/Chart.h"

#include <algorithm>

// Declared here and defined elsewhere; the title's TextAlignment property streams through it.
extern const TEnumInfo& AlignmentEnumInfo();

namespace {
const char* const kSymbolSizeNames[] = {"lcsPercent", "lcsPixels"};
const char* const kSymbolPositionNames[] = {"spLeft", "spRight"};
} // namespace

// Each table holds two names and is passed with its count to the enum properties below.
const TEnumInfo LegendSymbolSizeNames {kSymbolSizeNames, 2};
const TEnumInfo LegendSymbolPositionNames {kSymbolPositionNames, 2};

// ---------------------------------------------------------------------------------------------------
// TLegendSymbol

KELVANOR_PUBLISHED(TLegendSymbol)
{
    // Each Default is the value the property is compared with when streamed; Pen and OnDraw
    // declare none.
    p.Property("Continuous", &TLegendSymbol::Continuous, &TLegendSymbol::SetContinuous).Default(false);
    p.Property("DefaultPen", &TLegendSymbol::DefaultPen, &TLegendSymbol::SetDefaultPen).Default(true);
    p.Event("OnDraw", &TLegendSymbol::OnDraw);
    p.Property("Pen", &TLegendSymbol::Pen, &TLegendSymbol::SetPen);
    p.Property("Position", &TLegendSymbol::Position, &TLegendSymbol::SetPosition, &LegendSymbolPositionNames)
        .Default(spLeft);
    p.Property("Squared", &TLegendSymbol::Squared, &TLegendSymbol::SetSquared).Default(false);
    p.Property("Visible", &TLegendSymbol::Visible, &TLegendSymbol::SetVisible).Default(true);
    p.Property("Width", &TLegendSymbol::Width, &TLegendSymbol::SetWidth).Default(20);
    p.Property(
         "WidthUnits", &TLegendSymbol::WidthUnits, &TLegendSymbol::SetWidthUnits, &LegendSymbolSizeNames)
        .Default(lcsPercent);
}

TLegendSymbol::TLegendSymbol(TCustomChartLegend* ALegend)
    : FLegend(ALegend)
{
    // The owned pen reports its edits through PenChanged, which repaints the legend.
    FPen = new TChartPen(TNotifyEvent(this, &TLegendSymbol::PenChanged));
}

TLegendSymbol::~TLegendSymbol()
{
    delete FPen;
}

// Copies the fields directly and repaints once at the end instead of going through each setter;
// any other source type is handed to the base class.
void TLegendSymbol::Assign(TPersistent* Source)
{
    auto* symbol = dynamic_cast<TLegendSymbol*>(Source);
    if (!symbol) {
        inherited::Assign(Source);
        return;
    }
    FContinuous = symbol->FContinuous;
    // The source's pen is copied into this symbol's own pen, so the two symbols never share a pen.
    FPen->Assign(symbol->FPen);
    FPosition = symbol->FPosition;
    FSquared = symbol->FSquared;
    FWidth = symbol->FWidth;
    FWidthUnits = symbol->FWidthUnits;
    FVisible = symbol->FVisible;
    Changed();
}

void TLegendSymbol::PenChanged(TObject* /*Sender*/)
{
    Changed();
}

void TLegendSymbol::Changed()
{
    // Without a legend a change is only stored, with no repaint.
    if (FLegend)
        FLegend->Repaint();
}

// With a parent chart the chart's setter assigns the field; with no legend or no chart the field
// is written directly and nothing repaints.
void TLegendSymbol::SetBoolean(bool& Field, bool Value)
{
    if (TCustomRirPanel* chart = FLegend ? FLegend->ParentChart() : nullptr)
        chart->SetBooleanProperty(Field, Value);
    else
        Field = Value;
}

void TLegendSymbol::SetContinuous(bool Value)
{
    SetBoolean(FContinuous, Value);
}

void TLegendSymbol::SetSquared(bool Value)
{
    SetBoolean(FSquared, Value);
}

void TLegendSymbol::SetVisible(bool Value)
{
    SetBoolean(FVisible, Value);
}

void TLegendSymbol::SetWidth(int Value)
{
    if (TCustomRirPanel* chart = FLegend ? FLegend->ParentChart() : nullptr)
        chart->SetIntegerProperty(FWidth, Value);
    else
        FWidth = Value;
}

void TLegendSymbol::SetDefaultPen(bool Value)
{
    // Only a real change repaints.
    if (FDefaultPen != Value) {
        FDefaultPen = Value;
        Changed();
    }
}

void TLegendSymbol::SetPosition(TLegendSymbolPosition Value)
{
    if (FPosition != Value) {
        FPosition = Value;
        Changed();
    }
}

void TLegendSymbol::SetWidthUnits(TLegendSymbolSize Value)
{
    if (FWidthUnits != Value) {
        FWidthUnits = Value;
        Changed();
    }
}

void TLegendSymbol::SetPen(TChartPen* Value)
{
    // FPen stays owned by the symbol and only receives a copy; passing FPen itself does nothing.
    if (Value != FPen)
        FPen->Assign(Value);
}

// Value is the base the percentage applies to. Hidden gives 0, Squared follows the item height
// less 5, pixel units give Width as is; otherwise Width is a percent of Value, e.g. Width 20 and
// Value 150 give 30 after RirRoundPixel.
int TLegendSymbol::CalcWidth(int Value)
{
    if (!FVisible)
        return 0;
    if (FSquared)
        return FLegend ? FLegend->CalcItemHeight() - 5 : 0;
    if (FWidthUnits == lcsPixels)
        return FWidth;
    return RirRoundPixel(FWidth * Value * 0.01);
}

// ---------------------------------------------------------------------------------------------------
// TLegendTitle

KELVANOR_PUBLISHED(TLegendTitle)
{
    p.Property("Text", &TLegendTitle::Text, &TLegendTitle::SetText);
    p.Property(
         "TextAlignment", &TLegendTitle::TextAlignment, &TLegendTitle::SetTextAlign, &AlignmentEnumInfo())
        .Default(taLeftJustify);
    p.Property("TextFormat", &TLegendTitle::TextFormat, &TLegendTitle::SetTextFormat, &TextFormatNames)
        .Default(ttfNormal);
}

// Starts transparent with a bold font and stores both as the defaults the values are compared
// with.
TLegendTitle::TLegendTitle(TCustomRirPanel* AOwner)
    : TRirShape(AOwner)
{
    FText = new TStringList();
    // Every edit of the lines, including SetCaption's batch, repaints through TextChanged.
    FText->OnChange = TNotifyEvent(this, &TLegendTitle::TextChanged);
    FTransparent = true;
    DefaultTransparent = true;
    FFont->SetStyle(TFontStyles {fsBold});
    FFont->DefaultStyle = TFontStyles {fsBold};
    InitShadow(FShadow);
}

TLegendTitle::~TLegendTitle()
{
    delete FText;
}

// The title's shadow is 2 pixels and silver, set both as current values and as defaults.
void TLegendTitle::InitShadow(TRirShadow* AShadow)
{
    inherited::InitShadow(AShadow);
    AShadow->SetSize(2);
    AShadow->SetColor(clSilver);
    AShadow->DefaultSize = 2;
    AShadow->DefaultColor = clSilver;
}

void TLegendTitle::TextChanged(TObject* /*Sender*/)
{
    Repaint();
}

void TLegendTitle::Assign(TPersistent* Source)
{
    // Text and alignment are taken from another title before the base class copies the shape
    // settings.
    if (auto* title = dynamic_cast<TLegendTitle*>(Source)) {
        SetText(title->FText);
        FTextAlignment = title->FTextAlignment;
    }
    inherited::Assign(Source);
}

void TLegendTitle::SetText(TStrings* Value)
{
    // Repaints even when Value is the owned list itself.
    if (Value != FText)
        FText->Assign(Value);
    Repaint();
}

void TLegendTitle::SetTextAlign(TAlignment Value)
{
    if (FTextAlignment != Value) {
        FTextAlignment = Value;
        Repaint();
    }
}

AnsiString TLegendTitle::GetCaption() const
{
    // The caption is only the first line; an empty list gives an empty caption.
    return FText->Count() > 0 ? FText->Get(0) : AnsiString();
}

void TLegendTitle::SetCaption(const AnsiString& Value)
{
    // BeginUpdate and EndUpdate turn the clear and the add into one change and one repaint; an
    // empty value leaves no line at all rather than one empty line.
    FText->BeginUpdate();
    FText->Clear();
    if (!Value.IsEmpty())
        FText->Add(Value);
    FText->EndUpdate();
}

int TLegendTitle::FramePenWidth() const
{
    // A hidden frame pen takes no room.
    return FPen->Visible() ? FPen->Width() : 0;
}

// Widest line plus one "W" of margin; an opaque title adds the frame on both sides and the
// shadow's horizontal extent. E.g. widest 80, "W" 10, pen 1, shadow 2 gives 80 + 10 + 2 + 2 = 94.
// With no canvas the width is 0.
int TLegendTitle::TotalWidth()
{
    TCanvas3D* canvas = ParentCanvas();
    if (!canvas)
        return 0;
    canvas->AssignFont(FFont);
    int widest = 0;
    for (int i = 0; i < FText->Count(); ++i)
        widest = std::max(widest, canvas->TextWidth(FText->Get(i)));
    int result = widest + canvas->TextWidth("W");
    if (!FTransparent) {
        result += 2 * FramePenWidth();
        if (FShadow)
            result += FShadow->HorizSize();
    }
    return result;
}

void TLegendTitle::CalcHeight()
{
    TCanvas3D* canvas = ParentCanvas();
    if (!canvas)
        return;
    canvas->AssignFont(FFont);
    // One font height per line; an opaque title adds 2 plus the frame on both sides, e.g. 3 lines
    // at 14 with pen 1 give 42 + 2 + 2 = 46.
    int h = FText->Count() * canvas->GetFontHeight();
    if (!FTransparent)
        h += 2 + 2 * FramePenWidth();
    SetHeight(h);
}

void TLegendTitle::CalcShapeBounds(const TRect& R)
{
    const int height = GetHeight();
    // Inset 2 pixels from R on the left, top and right; the height is the one CalcHeight stored.
    ShapeBounds = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Top + 2 + height);
    if (FTransparent || !FShadow)
        return;
    const int h = FShadow->HorizSize();
    // A shadow offset of zero or less moves the left edge in by its size and a positive one pulls
    // the right edge in, so the shadow stays inside R; only an upward shadow moves the top.
    if (h < 1)
        ShapeBounds.Left += std::abs(h);
    else
        ShapeBounds.Right -= h;
    const int v = FShadow->VertSize();
    if (v < 0)
        ShapeBounds.Top += -v;
}

void TLegendTitle::DrawText()
{
    TCanvas3D* canvas = ParentCanvas();
    if (!canvas)
        return;
    canvas->AssignFont(FFont);
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    canvas->SetBackMode(cbmTransparent);
    const int fh = canvas->GetFontHeight();
    const int w = canvas->TextWidth("W");
    // Lines start half a "W" inside the left edge, half of the margin TotalWidth allows for.
    const int x0 = ShapeBounds.Left + w / 2;
    // HTML text goes out as the whole text in one call, and the alignment is not applied.
    if (FTextFormat == ttfHtml) {
        canvas->TextOut(x0, ShapeBounds.Top + 1, FText->Text(), true);
        return;
    }
    for (int i = 0; i < FText->Count(); ++i) {
        const AnsiString line = FText->Get(i);
        int x = x0;
        // Right alignment keeps the same half-W margin at the right; centring places each line on
        // the midpoint of the bounds.
        if (FTextAlignment == taRightJustify)
            x = ShapeBounds.Right - canvas->TextWidth(line) - w / 2;
        else if (FTextAlignment == taCenter)
            x = (ShapeBounds.Left + ShapeBounds.Right) / 2 - canvas->TextWidth(line) / 2;
        // Line i sits i font heights below the top, plus 1 pixel.
        canvas->TextOut(x, ShapeBounds.Top + 1 + fh * i, line);
    }
}

// ---------------------------------------------------------------------------------------------------
// TChartLegendGradient

// Streamed against its own start values.
KELVANOR_PUBLISHED(TChartLegendGradient)
{
    using G = TChartLegendGradient;
    // These defaults are the values the constructor sets, not the base gradient's.
    p.Property("Direction", &G::Direction, &G::SetDirection, &GradientDirectionNames).Default(gdRightLeft);
    p.Property("EndColor", &G::EndColor, &G::SetEndColor).Default(clWhite);
    p.Property("StartColor", &G::StartColor, &G::SetStartColor).Default(clSilver);
}

TChartLegendGradient::TChartLegendGradient(TNotifyEvent changeHandler)
    : TRirGradient(changeHandler)
{
    // Replaces the base gradient's start values so that the defaults declared above hold for a new
    // gradient.
    FDirection = gdRightLeft;
    FEndColor = clWhite;
    FStartColor = clSilver;
}

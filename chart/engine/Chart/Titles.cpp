// The chart's text boxes: title and subtitle above the chart rectangle, foot and subfoot below it.

#include "chart/engine/Chart.h"

#include <algorithm>

extern const TEnumInfo& AlignmentEnumInfo();

KELVANOR_PUBLISHED(TChartTitle)
{
    PublishShapeLook(p);
    p.Property("AdjustFrame", &TChartTitle::AdjustFrame, &TChartTitle::SetAdjustFrame).Default(true);
    p.Property("Alignment", &TChartTitle::Alignment, &TChartTitle::SetAlignment, &AlignmentEnumInfo())
        .Default(taCenter);
    p.Property("Brush", &TChartTitle::Brush, &TChartTitle::SetBrush);
    p.Property("CustomPosition", &TChartTitle::CustomPosition, &TChartTitle::SetCustomPosition)
        .Stored(&TChartTitle::IsCustomStored);
    p.Property("Frame", &TChartTitle::Frame, &TChartTitle::SetFrame);
    p.Property("Left", &TChartTitle::GetLeft, &TChartTitle::SetLeft).Stored(&TChartTitle::IsPositionStored);
    p.Property("Text", &TChartTitle::Text, &TChartTitle::SetText);
    p.Property("TextFormat", &TChartTitle::TextFormat, &TChartTitle::SetTextFormat, &TextFormatNames)
        .Default(ttfNormal);
    p.Property("Top", &TChartTitle::GetTop, &TChartTitle::SetTop).Stored(&TChartTitle::IsPositionStored);
    p.Property("Transparency", &TChartTitle::Transparency, &TChartTitle::SetTransparency).Default(0);
    p.Property("Visible", &TChartTitle::Visible, &TChartTitle::SetVisible).Default(true);
}

KELVANOR_CLASS_IMPL(TChartFootTitle)

TChartTitle::TChartTitle(TCustomRirPanel* AOwner)
    : TRirCustomShapePosition(AOwner)
{
    FText = new TStringList();
    FText->OnChange = TNotifyEvent(this, &TChartTitle::TextChanged);
    FTransparent = true;
    DefaultTransparent = true;
    FFont->SetColor(clBlue);
    FFont->DefaultColor = clBlue;
}

TChartTitle::~TChartTitle()
{
    delete FText;
}

void TChartTitle::TextChanged(TObject* /*Sender*/)
{
    if (FParentChart)
        FParentChart->CanvasChanged(this);
}

void TChartTitle::Assign(TPersistent* Source)
{
    if (auto* title = dynamic_cast<TChartTitle*>(Source)) {
        FAdjustFrame = title->FAdjustFrame;
        FAlignment = title->FAlignment;
        SetText(title->FText);
    }
    if (auto* positioned = dynamic_cast<TRirCustomShapePosition*>(Source)) {
        SetCustomPosition(positioned->CustomPosition());
        if (positioned->CustomPosition()) {
            SetLeft(positioned->GetLeft());
            SetTop(positioned->GetTop());
        }
    }
    inherited::Assign(Source);
}

void TChartTitle::SetAdjustFrame(bool Value)
{
    if (FParentChart)
        FParentChart->SetBooleanProperty(FAdjustFrame, Value);
    else
        FAdjustFrame = Value;
}

void TChartTitle::SetAlignment(TAlignment Value)
{
    if (FAlignment != Value) {
        FAlignment = Value;
        Repaint();
    }
}

void TChartTitle::SetText(TStrings* Value)
{
    if (Value != FText)
        FText->Assign(Value);
    Repaint();
}

AnsiString TChartTitle::Words() const
{
    AnsiString words;
    for (int i = 0; i < FText->Count(); ++i) {
        const AnsiString line = FText->Get(i).Trim();
        if (line.IsEmpty())
            continue;
        if (!words.IsEmpty())
            words += " ";
        words += line;
    }
    return words;
}

AnsiString TChartTitle::GetCaption() const
{
    return FText->Count() > 0 ? FText->Get(0) : AnsiString();
}

void TChartTitle::SetCaption(const AnsiString& Value)
{
    FText->BeginUpdate();
    FText->Clear();
    if (!Value.IsEmpty())
        FText->Add(Value);
    FText->EndUpdate();
}

bool TChartTitle::Clicked(int X, int Y) const
{
    return FVisible && PointInRect(ShapeBounds, X, Y);
}

int TChartTitle::FrameWidth()
{
    if (FBevel != bvNone)
        return FBevelWidth;
    // A frame in the automatic colour is not drawn, so it takes no room either.
    if (FPen->Visible() && FPen->Color() != clDefault)
        return FPen->Width();
    return 0;
}

void TChartTitle::DrawTitle()
{
    if (!FVisible || FText->Count() == 0 || !FParentChart || !FParentChart->Canvas)
        return;
    TCustomRirPanel* panel = FParentChart;
    TCanvas3D* canvas = panel->Canvas;
    const int lines = FText->Count();
    const int fw = FrameWidth();

    if (!FCustomPosition) {
        ShapeBounds = panel->ChartRect;
        if (FAtTop)
            ShapeBounds.Top += fw;
    }

    canvas->AssignFont(FFont);
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    const int fh = canvas->GetFontHeight();
    if (FAtTop || FCustomPosition)
        ShapeBounds.Bottom = ShapeBounds.Top + fh * lines;
    else
        ShapeBounds.Top = ShapeBounds.Bottom - fh * lines;

    if (!FCustomPosition) {
        ShapeBounds.Left -= fw;
        ShapeBounds.Top -= fw;
        ShapeBounds.Right += fw;
        ShapeBounds.Bottom += fw;
    }

    const int w = canvas->TextWidth("W");
    if (FAdjustFrame) {
        int widest = 0;
        for (int i = 0; i < lines; ++i)
            widest = std::max(widest, canvas->TextWidth(FText->Get(i)));
        const int total = widest + w + fw;
        switch (FAlignment) {
        case taLeftJustify: ShapeBounds.Right = ShapeBounds.Left + total; break;
        case taRightJustify: ShapeBounds.Left = ShapeBounds.Right - total; break;
        case taCenter: {
            if (FCustomPosition)
                ShapeBounds.Right = ShapeBounds.Left + total;
            const int center = (ShapeBounds.Left + ShapeBounds.Right) / 2;
            ShapeBounds.Left = center - total / 2;
            ShapeBounds.Right = center + total / 2;
            break;
        }
        }
    }

    Draw();

    const int x0 = ShapeBounds.Left + w / 2;
    canvas->SetBackMode(cbmTransparent);
    // A foot's lines stack upward from its bottom edge, the first line lowest.
    const auto lineTop
        = [&](int offset) { return FAtTop ? ShapeBounds.Top + offset : ShapeBounds.Bottom - fh - offset; };
    if (FTextFormat == ttfHtml) {
        canvas->TextOut(x0, lineTop(fw), FText->Text(), true);
    } else {
        for (int i = 0; i < lines; ++i) {
            const AnsiString line = FText->Get(i);
            int x = x0;
            if (FAlignment == taRightJustify)
                x = ShapeBounds.Right - canvas->TextWidth(line) - w / 2;
            else if (FAlignment == taCenter)
                x = (ShapeBounds.Left + ShapeBounds.Right) / 2 - canvas->TextWidth(line) / 2;
            canvas->TextOut(x, lineTop(fh * i + fw), line);
        }
    }

    if (!FCustomPosition) {
        int gap = RirTitleFootDistance + fw;
        if (!FTransparent && FShadow)
            gap += FShadow->VertSize();
        if (FAtTop)
            panel->ChartRect.Top = ShapeBounds.Bottom + gap;
        else
            panel->ChartRect.Bottom = ShapeBounds.Bottom - gap - fh * lines;
        panel->ReCalcWidthHeight();
    }
}

TChartFootTitle::TChartFootTitle(TCustomRirPanel* AOwner)
    : TChartTitle(AOwner)
{
    FAtTop = false;
    FFont->SetColor(clRed);
    FFont->DefaultColor = clRed;
    FFont->SetStyle(TFontStyles {fsItalic});
    FFont->DefaultStyle = TFontStyles {fsItalic};
}

// The chart's text boxes: title and subtitle above the chart rectangle, foot and subfoot below it.

#include "chart/engine/Chart.h"

#include <algorithm>
#include <string>
#include <vector>

extern const TEnumInfo& AlignmentEnumInfo();

// Left and Top are written only when IsPositionStored allows it, and CustomPosition only when
// IsCustomStored allows it. The other properties are compared against the defaults given here.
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
    // The line list belongs to the title and is deleted in the destructor. Its OnChange goes to
    // TextChanged, so any edit to the lines asks the owning chart to redraw.
    FText = new TStringList();
    FText->OnChange = TNotifyEvent(this, &TChartTitle::TextChanged);
    // Each start value is paired with a matching default, so a new title's transparency and blue
    // font count as unchanged.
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
    // A title not yet attached to a chart changes its text silently.
    if (FParentChart)
        FParentChart->CanvasChanged(this);
}

// The title fields are copied first, and SetText repaints. Left and Top are taken only when the
// source is placed by hand. From a source laid out automatically, only the cleared CustomPosition
// flag comes across, and this title's own coordinates stay.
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
    // When attached, the write goes through the chart's SetBooleanProperty rather than straight
    // into the field.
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
    // Assigning the list onto itself is skipped, but the repaint below still happens.
    if (Value != FText)
        FText->Assign(Value);
    Repaint();
}

// Trims each line, drops the empty ones and joins the rest with single spaces. For example, "
// Sales ", "" and "Q1" give "Sales Q1". An empty list gives an empty string.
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
    // Clearing and adding are grouped in one update, so observers see the change as a whole. An
    // empty value leaves no lines, and DrawTitle then draws nothing.
    FText->BeginUpdate();
    FText->Clear();
    if (!Value.IsEmpty())
        FText->Add(Value);
    FText->EndUpdate();
}

bool TChartTitle::Clicked(int X, int Y) const
{
    // ShapeBounds is whatever the last DrawTitle laid out, so hit testing follows the most recent
    // drawing.
    return FVisible && PointInRect(ShapeBounds, X, Y);
}

int TChartTitle::FrameWidth()
{
    // A bevel decides the frame's room and takes precedence over the pen.
    if (FBevel != bvNone)
        return FBevelWidth;
    // A frame in the automatic colour is not drawn, so it takes no room either.
    if (FPen->Visible() && FPen->Color() != clDefault)
        return FPen->Width();
    return 0;
}

std::string TChartTitle::DrawingKey(const TRect& Area, const std::vector<int>& LineX)
{
    // A drawn box may blend with or shade what lies under it; only the lines of a see-through
    // title are kept, over nothing but the panel's plain background. A title placed by hand is
    // drawn after the series and the axes, over them.
    auto* chart = dynamic_cast<TCustomChart*>(FParentChart);
    // An empty key means the drawing must not be kept. That is chosen whenever anything besides
    // the plain panel background could show through or change under the text.
    if (!FTransparent || FCustomPosition || !chart || chart->View3D() || chart->OnBeforeDrawChart
        || chart->HasBackImage() || chart->Canvas->GetMonochrome())
        return std::string();
    // The key is made of the streamed settings, and a brush's picture is not streamed: a title
    // with one is drawn every time, whether it shows or not.
    if (Brush()->HasPicture())
        return std::string();
    const TRect& room = chart->ChartRect;
    // The text area must lie wholly inside the chart rectangle, and must not overlap the plot or
    // legend holes or the legend itself.
    if (Area.Left < room.Left || Area.Top < room.Top || Area.Right > room.Right || Area.Bottom > room.Bottom)
        return std::string();
    TRect common;
    for (const auto which : {TCustomRirPanel::bcPlot, TCustomRirPanel::bcLegend})
        if (IntersectRect(common, Area, chart->BackgroundHole(which)))
            return std::string();
    // The legend, drawn before the titles when it stands beside the chart, in whatever layout it
    // had last.
    if (TChartLegend* legend = chart->Legend();
        legend && legend->Visible() && IntersectRect(common, Area, legend->CoveredArea()))
        return std::string();

    // The key joins the streamed properties, the text area, the box, each line's start x and the
    // chart's background key, so a change to any of them gives a different key.
    std::string key = PropertiesKey(this);
    const auto add = [&key](long long value) { AppendKeyBytes(key, value); };
    for (int v : {Area.Left, Area.Top, Area.Right, Area.Bottom, ShapeBounds.Left, ShapeBounds.Top,
             ShapeBounds.Right, ShapeBounds.Bottom})
        add(v);
    for (int x : LineX)
        add(x);
    chart->AppendBackgroundKey(key);
    return key;
}

void TChartTitle::DrawTitle()
{
    // Nothing is laid out or drawn without lines, and the chart rectangle is not shrunk either.
    if (!FVisible || FText->Count() == 0 || !FParentChart || !FParentChart->Canvas)
        return;
    TCustomRirPanel* panel = FParentChart;
    TCanvas3D* canvas = panel->Canvas;
    const int lines = FText->Count();
    const int fw = FrameWidth();

    // An automatically placed title starts from the chart rectangle. A top title is pushed down by
    // the frame width so that the frame fits above the text.
    if (!FCustomPosition) {
        ShapeBounds = panel->ChartRect;
        if (FAtTop)
            ShapeBounds.Top += fw;
    }

    canvas->AssignFont(FFont);
    canvas->SetTextAlign(TA_LEFT | TA_TOP);
    const int fh = canvas->GetFontHeight();
    // A top or hand-placed title grows down from its top. A foot grows up from its bottom. For
    // example, with Top 11, a font height of 16 and 2 lines, Bottom becomes 43, and inflating by a
    // frame of 1 gives 10..44.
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
    // The box is shrunk to the widest line plus one "W" and the frame. For example, with a box of
    // 0..400 and total 101, a centred box becomes 150..250, because the odd pixel is lost in the
    // halving. A hand-placed centred box has its Right set from Left first, so it stays anchored
    // at its Left.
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

    const int x0 = ShapeBounds.Left + w / 2;
    // A foot's lines stack upward from its bottom edge, the first line lowest.
    const auto lineTop
        = [&](int offset) { return FAtTop ? ShapeBounds.Top + offset : ShapeBounds.Bottom - fh - offset; };
    // HTML text is drawn in a single call from x0, with no per-line positions. It gets no key, so
    // it is never kept.
    const bool html = FTextFormat == ttfHtml;
    // Where each line starts, and what its text and half a "W" either side cover.
    std::vector<int> lineX;
    TRect area(0, 0, 0, 0);
    if (!html) {
        lineX.reserve(static_cast<std::size_t>(lines));
        for (int i = 0; i < lines; ++i) {
            const int width = canvas->TextWidth(FText->Get(i));
            int x = x0;
            if (FAlignment == taRightJustify)
                x = ShapeBounds.Right - width - w / 2;
            else if (FAlignment == taCenter)
                x = (ShapeBounds.Left + ShapeBounds.Right) / 2 - width / 2;
            lineX.push_back(x);
            const TRect line(x - w / 2, lineTop(fh * i + fw), x + width + w / 2, lineTop(fh * i + fw) + fh);
            // The first line seeds the area, and later lines widen it.
            UnionRect(area, i == 0 ? line : area, line);
        }
    }

    // Drawings elsewhere (pictures, printouts) leave what is kept of the panel's own alone.
    const bool own = panel->DrawingOwnCanvas();
    // A null handle goes with an empty key, so that PutBack and Drawn work with no handle when
    // nothing may be kept.
    const std::string key = own && !html ? DrawingKey(area, lineX) : std::string();
    HDC dc = key.empty() ? nullptr : canvas->GetHandle();
    // When PutBack succeeds, neither the frame nor the text is drawn again; only the back mode is
    // set.
    if (FKept.PutBack(dc, key)) {
        // The canvas as the drawing leaves it.
        canvas->SetBackMode(cbmTransparent);
    } else {
        Draw();
        canvas->SetBackMode(cbmTransparent);
        if (html)
            canvas->TextOut(x0, lineTop(fw), FText->Text(), true);
        else
            for (int i = 0; i < lines; ++i)
                canvas->TextOut(lineX[static_cast<std::size_t>(i)], lineTop(fh * i + fw), FText->Get(i));
        // Only a drawing on the panel's own canvas is recorded for later reuse.
        if (own)
            FKept.Drawn(dc, key, true, area);
    }

    // After drawing, the chart rectangle gives up the title's room plus a gap, so the parts laid
    // out next fit inside it. A shadow adds to the gap only under an opaque title.
    if (!FCustomPosition) {
        int gap = RirTitleFootDistance + fw;
        if (!FTransparent && FShadow)
            gap += FShadow->VertSize();
        if (FAtTop)
            panel->ChartRect.Top = ShapeBounds.Bottom + gap;
        else
            panel->ChartRect.Bottom = ShapeBounds.Bottom - gap - fh * lines;
        // Derived sizes follow the chart rectangle and must be refreshed after every change to it.
        panel->ReCalcWidthHeight();
    }
}

TChartFootTitle::TChartFootTitle(TCustomRirPanel* AOwner)
    : TChartTitle(AOwner)
{
    // A foot differs from a title only in sitting at the bottom and in its red italic font. The
    // defaults are moved along with the values, so those count as unchanged.
    FAtTop = false;
    FFont->SetColor(clRed);
    FFont->DefaultColor = clRed;
    FFont->SetStyle(TFontStyles {fsItalic});
    FFont->DefaultStyle = TFontStyles {fsItalic};
}

#include "chart/editors/RirPenDlg.h"

KELVANOR_CLASS_IMPL(TButtonPen)

TButtonPen::TButtonPen(TComponent* AOwner)
    : TRirButton(AOwner)
{
}

void TButtonPen::LinkPen(TChartPen* APen)
{
    LinkProperty(APen, AnsiString());
    Invalidate();
}

TChartPen* TButtonPen::GetPen() const
{
    return dynamic_cast<TChartPen*>(Instance);
}

void TButtonPen::Click()
{
    TChartPen* pen = GetPen();
    if (!pen) {
        TRirButton::Click();
        return;
    }
    if (EditChartPen(this, pen, HideColor)) {
        Invalidate();
        Update();
        TRirButton::Click();
    }
}

namespace {
// Draws a wide pen at most 6 pixels wide for the sample, silently: the pen's owner hears nothing,
// and the pen gets its width and its handler back however the drawing ends.
class TSampleWidth {
public:
    explicit TSampleWidth(TChartPen* pen)
        : FPen(pen->Width() > 6 ? pen : nullptr)
    {
        if (!FPen)
            return;
        FHandler = FPen->OnChange;
        FWidth = FPen->Width();
        FPen->OnChange = nullptr;
        FPen->SetWidth(6);
    }
    ~TSampleWidth()
    {
        if (!FPen)
            return;
        FPen->SetWidth(FWidth);
        FPen->OnChange = FHandler;
    }
    TSampleWidth(const TSampleWidth&) = delete;
    TSampleWidth& operator=(const TSampleWidth&) = delete;

private:
    TChartPen* FPen;
    TNotifyEvent FHandler;
    int FWidth = 0;
};
} // namespace

void TButtonPen::DrawSymbol(TRirCanvas* ACanvas)
{
    TChartPen* pen = GetPen();
    if (!Enabled() || !pen || !ACanvas)
        return;
    TSampleWidth sample(pen);
    ACanvas->Brush->SetStyle(bsClear);
    ACanvas->AssignVisiblePen(pen);
    const int y = Height() / 2;
    ACanvas->MoveTo(Width() - 17, y);
    ACanvas->LineTo(Width() - 6, y);
}

/*
 * Implements the modal pen editor. EditChartPen creates the dialog, sets ThePen and shows it.
 * FormShow copies the pen into BackupPen and fills the controls while FShowing is false; after
 * that, the handlers write straight to the pen and set Modified. Cancel, the close box or any
 * result other than Ok makes RestorePen copy the backup back and fire the pen's change event. On
 * Windows NT the style list gains a "Small Dots" row after the five pen styles, and the width
 * controls are disabled while that row is chosen.
 */
#include "chart/editors/RirPenDlg.h"

#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"

namespace {
// Rows of the style list before "Small Dots": the pen styles psSolid .. psDashDotDot.
constexpr int PenStyleRows = 5;
} // namespace

KELVANOR_PUBLISHED(TPenDialog)
{
    p.Method("FormShow", &TPenDialog::FormShow);
    p.Method("FormClose", &TPenDialog::FormClose);
    p.Method("SEWidthChange", &TPenDialog::SEWidthChange);
    p.Method("CBVisibleClick", &TPenDialog::CBVisibleClick);
    p.Method("CBStyleChange", &TPenDialog::CBStyleChange);
    p.Method("CBEndStyleChange", &TPenDialog::CBEndStyleChange);
    p.Method("BColorClick", &TPenDialog::BColorClick);
    p.Method("BCancelClick", &TPenDialog::BCancelClick);
    p.Method("CBStyleDrawItem", &TPenDialog::CBStyleDrawItem);
}

TPenDialog::TPenDialog(TComponent* Owner)
    : TForm(Owner)
{
    // The controls exist only once the resource is loaded, so every lookup comes after this call.
    LoadFormResource();
    CBVisible = FindChild<TCheckBox>(this, "CBVisible");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBStyle = FindChild<TComboFlat>(this, "CBStyle");
    LWidth = FindChild<TLabel>(this, "LWidth");
    SEWidth = FindChild<TEdit>(this, "SEWidth");
    UDWidth = FindChild<TUpDown>(this, "UDWidth");
    BColor = FindChild<TButtonColor>(this, "BColor");
    CBEndStyle = FindChild<TComboFlat>(this, "CBEndStyle");
    BOk = FindChild<TButton>(this, "BOk");
    BCancel = FindChild<TButton>(this, "BCancel");
    // Boxes streamed with their items hand them to the native list here.
    CBStyle->ItemsChanged();
    CBEndStyle->ItemsChanged();
}

TPenDialog::~TPenDialog() = default;

TChartPen* TPenDialog::ChartPen() const
{
    return dynamic_cast<TChartPen*>(ThePen);
}

bool TPenDialog::IsSmallDotsRow(int Index) const
{
    // Row 5 counts as small dots only on NT, and only after FormShow has added that row.
    return IsWindowsNT && Index == PenStyleRows && CBStyle->Items()->Count() > PenStyleRows;
}

void TPenDialog::EnableWidth(bool Enable)
{
    UDWidth->SetEnabled(Enable);
    SEWidth->SetEnabled(Enable);
}

void TPenDialog::EnablePenStyle()
{
    // Systems without wide styled lines draw a styled pen one pixel wide only.
    if (!IsWindowsNT && ThePen)
        CBStyle->SetEnabled(ThePen->Width() == 1);
}

void TPenDialog::FormShow(TObject*)
{
    // While FShowing is false, SEWidthChange and CBVisibleClick ignore the control updates made
    // below.
    FShowing = false;
    BackupPen = std::make_unique<TChartPen>();
    if (ThePen) {
        BackupPen->Assign(ThePen);
        if (TChartPen* pen = ChartPen()) {
            CBVisible->SetChecked(pen->Visible());
            BackupPen->SetVisible(pen->Visible());
            // The row is added only while the list still has exactly five rows, so a second show
            // does not add it again.
            if (IsWindowsNT && CBStyle->Items()->Count() == PenStyleRows)
                CBStyle->Items()->Add(RirMsg_SmallDotsPen);
            if (!pen->SmallDots()) {
                CBStyle->SetItemIndex(pen->Style());
            } else {
                // The small-dots row is the last row. Its width is fixed, so the width controls
                // are disabled.
                CBStyle->SetItemIndex(CBStyle->Items()->Count() - 1);
                EnableWidth(false);
            }
            // End styles are offered only on NT.
            if (!IsWindowsNT)
                CBEndStyle->Hide();
            else
                CBEndStyle->SetItemIndex(pen->EndStyle());
        } else {
            // ThePen is not a chart pen, so there is no visible flag, small-dots setting or end
            // style to show.
            CBVisible->Hide();
            CBStyle->SetItemIndex(ThePen->Style());
        }
        UDWidth->SetPosition(ThePen->Width());
        EnablePenStyle();
        BColor->LinkProperty(ThePen, "Color");
    }
    RirTranslateControl(this);
    // Cleared after filling, so that RestorePen undoes only the user's own changes.
    Modified = false;
    FShowing = true;
}

void TPenDialog::FormClose(TObject*, TCloseAction&)
{
    // Leaving by the close box is a Cancel.
    if (ModalResult() != mrOk)
        RestorePen();
    FShowing = false;
}

void TPenDialog::SEWidthChange(TObject*)
{
    if (!FShowing || !ThePen)
        return;
    ThePen->SetWidth(UDWidth->Position());
    EnablePenStyle();
    Modified = true;
}

void TPenDialog::CBVisibleClick(TObject*)
{
    TChartPen* pen = ChartPen();
    if (!FShowing || !pen)
        return;
    pen->SetVisible(CBVisible->Checked());
    Modified = true;
}

void TPenDialog::CBEndStyleChange(TObject*)
{
    TChartPen* pen = ChartPen();
    const int row = CBEndStyle->ItemIndex();
    // Rows outside esRound..esFlat, including -1 for no selection, change nothing.
    if (!pen || row < esRound || row > esFlat)
        return;
    pen->SetEndStyle(static_cast<TPenEndStyle>(row));
    Modified = true;
}

void TPenDialog::CBStyleChange(TObject*)
{
    const int row = CBStyle->ItemIndex();
    if (!ThePen || row < 0)
        return;
    TChartPen* pen = ChartPen();
    // Rows 0 to 4 map straight to TPenStyle ordinals; for example, row 2 becomes the style with
    // ordinal 2. Any other row writes no style but still sets Modified.
    if (pen && IsSmallDotsRow(row)) {
        pen->SetSmallDots(true);
        EnableWidth(false);
    } else if (row < PenStyleRows) {
        ThePen->SetStyle(static_cast<TPenStyle>(row));
        if (pen)
            pen->SetSmallDots(false);
        EnableWidth(true);
    }
    Modified = true;
}

void TPenDialog::BColorClick(TObject*)
{
    // The style samples are drawn in the pen colour.
    CBStyle->Invalidate();
    Modified = true;
}

void TPenDialog::BCancelClick(TObject*)
{
    RestorePen();
    SetModalResult(mrCancel);
}

void TPenDialog::RestorePen()
{
    // Modified is cleared before restoring. Cancel can reach this method three times
    // (BCancelClick, FormClose and EditChartPen), and only the first call does anything.
    if (!Modified || !ThePen || !BackupPen)
        return;
    Modified = false;
    ThePen->Assign(BackupPen.get());
    if (TChartPen* pen = ChartPen()) {
        pen->SetVisible(BackupPen->Visible());
        // The pen's owner learns of the restore through its change event.
        if (pen->OnChange)
            pen->OnChange(this);
    }
}

void TPenDialog::CBStyleDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* canvas = CBStyle->Canvas();
    // The row is cleared before the index check, so an out-of-range row is still blanked.
    canvas->FillRect(Rect);
    if (Index < 0 || Index >= CBStyle->Items()->Count())
        return;
    // Each row starts from a plain pen: the alternate-dot pen of the last row must not carry over.
    TPen plain;
    canvas->Pen()->Assign(&plain);
    if (!IsSmallDotsRow(Index))
        canvas->Pen()->SetStyle(static_cast<TPenStyle>(Index));
    TColor color = ThePen ? ThePen->Color() : clBlack;
    const TColor back = State.Contains(odSelected) ? clHighlight : CBStyle->Color();
    // A sample in the colour of its background would not show.
    if (ColorToRGB(color) == ColorToRGB(back))
        color = ColorToRGB(color) == clWhite ? clBlack : clWhite;
    canvas->Pen()->SetColor(color);
    if (IsSmallDotsRow(Index))
        canvas->Pen()->SetHandle(RirCreatePenSmallDots(color));
    canvas->MoveTo(Rect.Left + 2, Rect.Top + 8);
    canvas->LineTo(Rect.Left + 30, Rect.Top + 8);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 34, Rect.Top + 2, CBStyle->Items()->Get(Index));
}

bool EditChartPen(TComponent* AOwner, TChartPen* ChartPen, bool HideColor)
{
    // The dialog is freed on every way out of the function, an exception included.
    std::unique_ptr<TPenDialog> dialog(RirCreateForm<TPenDialog>(AOwner));
    dialog->ThePen = ChartPen;
    if (HideColor)
        dialog->BColor->Hide();
    const bool ok = dialog->ShowModal() == mrOk;
    if (!ok)
        dialog->RestorePen();
    // Only the backup is dropped here; ThePen stays with the caller.
    dialog->BackupPen.reset();
    return ok;
}

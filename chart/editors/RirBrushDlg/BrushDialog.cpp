/*
 * Edits a chart brush in place through a modal dialog. `FormShow` copies the brush into
 * `BackupBrush`, and every way out other than OK copies it back. The list has 8 style rows, then
 * 12 pattern rows, then 7 texture rows: a style row sets the style and drops the picture, while a
 * picture row loads a bitmap into the brush's image. `Button1` toggles between browsing for a
 * picture file and clearing the picture, as its `Tag` says. `EditChartBrush` runs the dialog and
 * reports OK, and the picture helpers at the end serve the other editors.
 */
#include "chart/editors/RirBrushDlg.h"

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"

namespace {
// Rows 0..7 are the brush styles; pictures follow.
constexpr int StyleRows = 8;
// Rows 8..19 are patterns 0..11, and rows 20..26 are the seven textures.
constexpr int PatternCount = 12;
} // namespace

KELVANOR_PUBLISHED(TBrushDialog)
{
    p.Method("FormShow", &TBrushDialog::FormShow);
    p.Method("FormClose", &TBrushDialog::FormClose);
    p.Method("LStyleClick", &TBrushDialog::LStyleClick);
    p.Method("LStyleDrawItem", &TBrushDialog::LStyleDrawItem);
    p.Method("Button1Click", &TBrushDialog::Button1Click);
    p.Method("Button3Click", &TBrushDialog::Button3Click);
}

TBrushDialog::TBrushDialog(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    LStyle = FindChild<TListBox>(this, "LStyle");
    BColor = FindChild<TButtonColor>(this, "BColor");
    Button2 = FindChild<TButton>(this, "Button2");
    Button3 = FindChild<TButton>(this, "Button3");
    GroupBox2 = FindChild<TGroupBox>(this, "GroupBox2");
    Image1 = FindChild<TImage>(this, "Image1");
    Button1 = FindChild<TButton>(this, "Button1");
    ImageMetal = FindChild<TImage>(this, "ImageMetal");
    ImageWood = FindChild<TImage>(this, "ImageWood");
    ImageStone = FindChild<TImage>(this, "ImageStone");
    ImageClouds = FindChild<TImage>(this, "ImageClouds");
    ImageGrass = FindChild<TImage>(this, "ImageGrass");
    ImageFire = FindChild<TImage>(this, "ImageFire");
    ImageSnow = FindChild<TImage>(this, "ImageSnow");
    LStyle->ItemsChanged();
}

TBrushDialog::~TBrushDialog() = default;

void GetRirBrush(int Index, TBitmap* Bitmap)
{
    // Index 0 loads "RirBrush1" and index 11 loads "RirBrush12".
    RirLoadBitmap(Bitmap, "RirBrush" + AnsiString(Index + 1), AnsiString());
    Bitmap->SetTransparentColor(clWhite);
    Bitmap->SetTransparent(true);
}

TBitmap* TBrushDialog::GetInternalBrush(int Index)
{
    auto bitmap = std::make_unique<TBitmap>();
    if (Index >= 0 && Index < PatternCount) {
        GetRirBrush(Index, bitmap.get());
    } else {
        TImage* const textures[]
            = {ImageMetal, ImageWood, ImageStone, ImageClouds, ImageGrass, ImageFire, ImageSnow};
        // Index 12 gives `ImageMetal` and 18 gives `ImageSnow`. Any other index returns an empty
        // new bitmap, which the caller still owns.
        const int texture = Index - PatternCount;
        if (texture >= 0 && texture < static_cast<int>(std::size(textures)))
            bitmap->Assign(textures[texture]->Picture()->Bitmap());
    }
    return bitmap.release();
}

bool TBrushDialog::HasImage() const
{
    // A graphic that exists but is empty counts as no picture.
    return TheBrush && TheBrush->Image() && TheBrush->Image()->Graphic()
        && !TheBrush->Image()->Graphic()->Empty();
}

void TBrushDialog::CheckColorButton()
{
    // A clear brush paints nothing, so its colour has no effect.
    BColor->SetEnabled(TheBrush && TheBrush->Style() != bsClear);
}

void TBrushDialog::CheckImageButton()
{
    if (!HasImage()) {
        // `Button1Click` reads this tag to choose between browsing and clearing.
        Button1->SetTag(0);
        Button1->SetCaption(RirMsg_BrowseImage);
        Image1->Picture()->SetGraphic(nullptr);
    } else {
        Button1->SetTag(1);
        Button1->SetCaption(RirMsg_ClearImage);
        Image1->Picture()->Assign(TheBrush->Image());
    }
}

void TBrushDialog::FormShow(TObject*)
{
    // A fresh copy on each show, so that Cancel returns to the state of this showing.
    BackupBrush = std::make_unique<TChartBrush>();
    if (!TheBrush)
        return;
    BackupBrush->Assign(TheBrush);
    // While the brush holds a picture, no list row is selected.
    LStyle->SetItemIndex(HasImage() ? -1 : TheBrush->Style());
    BColor->LinkProperty(TheBrush, "Color");
    CheckImageButton();
    CheckColorButton();
}

void TBrushDialog::FormClose(TObject*, TCloseAction&)
{
    // Leaving by the close box is a Cancel.
    if (ModalResult() != mrOk)
        RestoreBrush();
}

void TBrushDialog::LStyleClick(TObject*)
{
    const int row = LStyle->ItemIndex();
    if (!TheBrush || row < 0)
        return;
    if (row < StyleRows) {
        TheBrush->SetStyle(static_cast<TBrushStyle>(row));
        TheBrush->SetImage(nullptr);
    } else {
        // Example: row 8 loads pattern 0 and row 20 loads Metal. The style is left as it was.
        std::unique_ptr<TBitmap> bitmap(GetInternalBrush(row - StyleRows));
        TheBrush->GetImage()->Assign(bitmap.get());
    }
    CheckImageButton();
    CheckColorButton();
}

void TBrushDialog::Button1Click(TObject*)
{
    if (!TheBrush)
        return;
    // Selects the brush's style row, because after clearing or browsing no picture row matches the
    // picture.
    LStyle->SetItemIndex(TheBrush->Style());
    if (Button1->Tag() == 1) {
        TheBrush->SetImage(nullptr);
    } else {
        const AnsiString fileName = RirGetPictureFileName(this);
        // A cancelled file dialog leaves the picture as it was.
        if (!fileName.IsEmpty()) {
            TPicture* image = TheBrush->GetImage();
            image->LoadFromFile(fileName);
            // A brush fills with bitmaps only: other pictures are drawn onto one of their size.
            if (image->Graphic() && !dynamic_cast<TBitmap*>(image->Graphic())) {
                TBitmap bitmap;
                bitmap.SetSize(image->Width(), image->Height());
                bitmap.Canvas()->Draw(0, 0, image->Graphic());
                image->Assign(&bitmap);
            }
        }
    }
    CheckImageButton();
}

void TBrushDialog::Button3Click(TObject*)
{
    RestoreBrush();
    // `FormClose` restores too; restoring twice gives the same brush.
    SetModalResult(mrCancel);
}

void TBrushDialog::RestoreBrush()
{
    if (TheBrush && BackupBrush)
        TheBrush->Assign(BackupBrush.get());
}

void TBrushDialog::LStyleDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState)
{
    TCanvas* canvas = LStyle->Canvas();
    canvas->FillRect(Rect);
    if (Index < 0 || Index >= LStyle->Items()->Count())
        return;
    // The clear row gets text only, with no swatch.
    if (Index != bsClear) {
        if (Index < StyleRows) {
            canvas->Brush()->SetStyle(static_cast<TBrushStyle>(Index));
            canvas->Brush()->SetColor(clBlack);
        }
        if (HDC dc = canvas->Handle()) {
            // A white, transparent background lets the gaps of hatched styles show.
            dc->SetBkColor(clWhite);
            dc->SetBkMode(TRANSPARENT);
        }
        const TColor textColor = canvas->Font()->Color();
        canvas->Font()->SetColor(clBlack);
        // A swatch 14 pixels wide with a 2-pixel inset; the text starts at 20 pixels.
        const TRect box(Rect.Left + 2, Rect.Top + 2, Rect.Left + 16, Rect.Bottom - 2);
        if (Index >= StyleRows) {
            std::unique_ptr<TBitmap> bitmap(GetInternalBrush(Index - StyleRows));
            canvas->StretchDraw(box, bitmap.get());
        } else {
            canvas->FillRect(box);
        }
        canvas->Font()->SetColor(textColor);
    }
    // Keeps the text from painting a background over the swatch.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 20, Rect.Top, LStyle->Items()->Get(Index));
}

bool EditChartBrush(TComponent* AOwner, TChartBrush* ChartBrush)
{
    std::unique_ptr<TBrushDialog> dialog(RirCreateForm<TBrushDialog>(AOwner));
    dialog->TheBrush = ChartBrush;
    RirTranslateControl(dialog.get());
    const bool ok = dialog->ShowModal() == mrOk;
    if (!ok)
        dialog->RestoreBrush();
    // Drops the copy before the dialog is destroyed on return.
    dialog->BackupBrush.reset();
    return ok;
}

// ---------------------------------------------------------------------------------------------------
// Pictures

AnsiString RirGetPictureFileName(TComponent* AOwner)
{
    TOpenDialog dialog(AOwner);
    // Offers every graphic format that `TPicture` is registered to load.
    dialog.Filter = TPicture::GraphicFilter();
    return dialog.Execute() ? dialog.FileName : AnsiString();
}

void RirLoadClearImage(TComponent* AOwner, TPicture* APicture)
{
    // Any graphic counts here, even an empty one, unlike `HasImage`.
    if (APicture->Graphic()) {
        APicture->SetGraphic(nullptr);
        return;
    }
    const AnsiString fileName = RirGetPictureFileName(AOwner);
    if (!fileName.IsEmpty())
        APicture->LoadFromFile(fileName);
}

void InitializeRirBrushDlg()
{
    RegisterClass(TBrushDialog::StaticClass());
}

void FinalizeRirBrushDlg()
{
    UnRegisterClass(TBrushDialog::StaticClass());
}

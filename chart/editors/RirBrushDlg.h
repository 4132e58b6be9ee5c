#pragma once

// The brush dialog: a chart brush's style, colour, pattern or texture picture, or a picture file of
// the user's; the brush resources; and the picture helpers of the editors.

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirCanvas.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"

#include <memory>

class TBrushDialog : public TForm {
    KELVANOR_CLASS(TBrushDialog, TForm)
public:
    explicit TBrushDialog(TComponent* Owner);
    ~TBrushDialog() override;

    // 27 rows: the brush styles 0..7, the twelve patterns, the seven textures.
    TListBox* LStyle = nullptr;
    TButtonColor* BColor = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TImage* Image1 = nullptr;
    // Tag 0: browses for a picture; Tag 1: clears the brush's picture.
    TButton* Button1 = nullptr;
    TImage* ImageMetal = nullptr;
    TImage* ImageWood = nullptr;
    TImage* ImageStone = nullptr;
    TImage* ImageClouds = nullptr;
    TImage* ImageGrass = nullptr;
    TImage* ImageFire = nullptr;
    TImage* ImageSnow = nullptr;

    // The brush being edited (not owned) and its state when the dialog showed.
    TChartBrush* TheBrush = nullptr;
    std::unique_ptr<TChartBrush> BackupBrush;

    // A new bitmap the caller owns: patterns 0..11, then Metal, Wood, Stone, Clouds, Grass, Fire, Snow.
    TBitmap* GetInternalBrush(int Index);

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void LStyleClick(TObject* Sender);
    void LStyleDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
    void Button1Click(TObject* Sender);
    void Button3Click(TObject* Sender);

    // Puts the brush back as it was at show.
    void RestoreBrush();

protected:
    void CheckImageButton();
    void CheckColorButton();
    bool HasImage() const;
};

// Runs the brush dialog; true when closed with OK. Any other way out restores the brush.
bool EditChartBrush(TComponent* AOwner, TChartBrush* ChartBrush);

// Pattern Index (0..11): the 16 x 16 one-bit resource "RirBrush<Index + 1>", white transparent.
void GetRirBrush(int Index, TBitmap* Bitmap);

// The file chosen in the open-picture dialog, empty when cancelled.
AnsiString RirGetPictureFileName(TComponent* AOwner);
// Clears a picture that holds a graphic; otherwise loads one the user chooses.
void RirLoadClearImage(TComponent* AOwner, TPicture* APicture);

void InitializeRirBrushDlg();
void FinalizeRirBrushDlg();

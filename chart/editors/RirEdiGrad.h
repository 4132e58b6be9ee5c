#pragma once

// The gradient editor: visibility, direction, colours, balance and radial offsets of a gradient fill,
// seventeen preset fills and a preview, as a modal dialog with OK and Cancel or embedded in an
// editor page. Every change reaches the gradient at once; Cancel puts it back.

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirProcs.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"

#include <memory>

// A small panel that shows nothing but its own background gradient.
class TPreviewGradient : public TCustomRirPanelExtended {
    KELVANOR_CLASS(TPreviewGradient, TCustomRirPanelExtended)
public:
    explicit TPreviewGradient(TComponent* AOwner);
    void InternalDraw(const TRect& UserRect) override;
};

// One preset fill; the middle colour clNone means none.
struct TRirGradientPreset {
    const char* Name;
    TColor StartColor;
    TColor MidColor;
    TColor EndColor;
    int Balance;
    TGradientDirection Direction;
};
// The seventeen presets by index.
extern const TRirGradientPreset RirGradientPresets[17];

class TRirGradientEditor : public TForm {
    KELVANOR_CLASS(TRirGradientEditor, TForm)
public:
    explicit TRirGradientEditor(TComponent* Owner);
    // Embedded: no OK and Cancel strip, bound to the gradient.
    TRirGradientEditor(TComponent* Owner, TCustomRirGradient* AGradient);
    ~TRirGradientEditor() override;

    TPanel* Panel2 = nullptr;
    TCheckBox* CBVisible = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* CBDirection = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    // Sorted by name; each row carries its preset index as its object.
    TListBox* Gallery = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TButtonColor* BStart = nullptr;
    TButtonColor* BMid = nullptr;
    TButtonColor* BEnd = nullptr;
    TCheckBox* CBMid = nullptr;
    TButton* BSwap = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TLabel* Label4 = nullptr;
    TScrollBar* SBBalance = nullptr;
    TLabel* LabelBalance = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label2 = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    TLabel* LRadialX = nullptr;
    TLabel* Label3 = nullptr;
    TTrackBar* TrackBar2 = nullptr;
    TLabel* LRadialY = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;

    // The gradient being edited (not owned); the modal entry binds it as the form's tag object.
    TCustomRirGradient* TheGradient = nullptr;
    std::unique_ptr<TRirGradient> BackupGradient;
    bool Modified = false;
    // The end colour belongs to someone else: no End or Swap, colours stay editable while hidden.
    bool HideEndColor = false;
    // The controls are being filled: their handlers write nothing.
    bool Refreshing = false;
    std::unique_ptr<TPreviewGradient> Preview;

    void RefreshGradient(TCustomRirGradient* AGradient);
    static void DefaultGradient(TCustomRirGradient* AGradient, int Preset);
    // Puts the gradient back as it was at binding when a control changed it, and tells its owner.
    void CancelEdits();

    void FormShow(TObject* Sender);
    void CBVisibleClick(TObject* Sender);
    void CBDirectionChange(TObject* Sender);
    void BStartClick(TObject* Sender);
    void BMidClick(TObject* Sender);
    void BEndClick(TObject* Sender);
    void BSwapClick(TObject* Sender);
    void CBMidClick(TObject* Sender);
    void SBBalanceChange(TObject* Sender);
    void TrackBar1Change(TObject* Sender);
    void TrackBar2Change(TObject* Sender);
    void GalleryClick(TObject* Sender);
    void BCancelClick(TObject* Sender);

protected:
    void FillControls();
    void CheckVisible();
    void CheckDirection();
    void UpdatePreview();

private:
    void Setup();
};

// Runs the gradient editor modally; true when closed with OK. Any other way out restores the gradient.
bool EditRirGradient(TComponent* AOwner, TCustomRirGradient* AGradient);
bool EditRirGradient(TComponent* AOwner, TCustomRirGradient* AGradient, bool HideEndColor, bool HideVisible);

void InitializeRirEdiGrad();
void FinalizeRirEdiGrad();

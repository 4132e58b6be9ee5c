#pragma once

// The shadow editor: sizes, transparency, colour and smoothing of a drop shadow, as a modal dialog
// or embedded in an editor page. Every change reaches the shadow at once.

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"

class TTabSheet;

class TRirShadowEditor : public TForm {
    KELVANOR_CLASS(TRirShadowEditor, TForm)
public:
    explicit TRirShadowEditor(TComponent* Owner);

    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDShadowSize = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* EVertSize = nullptr;
    TUpDown* UDShaVert = nullptr;
    TLabel* LTransp = nullptr;
    TEdit* EShadowTransp = nullptr;
    TUpDown* UDShadowTransp = nullptr;
    TButtonColor* BShadowColor = nullptr;
    TCheckBox* CBSmooth = nullptr;
    TButton* BOK = nullptr;

    // The shadow being edited (not owned).
    TRirShadow* TheShadow = nullptr;
    // From creation until the end of the first show: the controls are being filled.
    bool Creating = true;

    void RefreshControls(TRirShadow* AShadow);

    void FormShow(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void EVertSizeChange(TObject* Sender);
    void EShadowTranspChange(TObject* Sender);
    void CBSmoothClick(TObject* Sender);
    void BOKClick(TObject* Sender);

private:
    bool CanWrite() const { return !Creating && !FRefreshing && TheShadow; }
    bool FRefreshing = false;
};

// Runs the shadow editor modally on the shadow until OK or the close box.
void EditRirShadow(TComponent* AOwner, TRirShadow* AShadow);
// A shadow editor without OK embedded in the tab sheet; bind it with RefreshControls.
TRirShadowEditor* InsertRirShadowEditor(TTabSheet* ATab);

void InitializeRirEdiShadow();
void FinalizeRirEdiShadow();

#pragma once

// The editor form of the scroll-bar tools drawn inside a chart: border pen, thumb, back and arrow
// fills, track gradient and colour, bevel, size and the held click's repeat. The chart editor finds
// it by the name the tools give and hands it the tool as its tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/RirLegendScrollBar.h"
#include "platform/forms/ComCtrls.h"

class TScrollbarEditor : public TForm {
    KELVANOR_CLASS(TScrollbarEditor, TForm)
public:
    explicit TScrollbarEditor(TComponent* Owner);

    TButtonPen* ButtonPen1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TButtonColor* ButtonColor1 = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* ComboBox1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UpDown1 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UpDown2 = nullptr;
    TCheckBox* CBAuto = nullptr;

    // The tool held in the form's tag object; null when none is.
    TRirScrollBar* Tool() const;

    void FormShow(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void Edit2Change(TObject* Sender);
    void CBAutoClick(TObject* Sender);

private:
    // While FormShow fills the controls.
    bool FLoading = false;
    bool CanWrite() const { return !FLoading && Tool(); }
};

// Registers the editor under its class name for the chart editor's lookup.
void InitializeRirScrollBarEditor();
void FinalizeRirScrollBarEditor();

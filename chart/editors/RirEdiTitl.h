#pragma once

// The "Titles" page of the chart editor: one of the chart's four title boxes chosen at the top, its
// text, alignment, visibility, frame adjustment and custom position, and the frame-editor tabs of
// its box. Every change reaches the title at once.

#include "chart/editors/RirCustomShapeEditor.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TCustomChart;
class TChartTitle;

class TFormRirTitle : public TForm {
    KELVANOR_CLASS(TFormRirTitle, TForm)
public:
    explicit TFormRirTitle(TComponent* Owner);
    TFormRirTitle(TComponent* Owner, TCustomChart* AChart, TChartTitle* ATitle);
    ~TFormRirTitle() override;

    TPanel* Panel1 = nullptr;
    TComboFlat* CBTitles = nullptr;
    TPageControl* PageControlTitle = nullptr;
    TTabSheet* TabStyle = nullptr;
    TTabSheet* TabPosition = nullptr;
    // Style
    TLabel* Label1 = nullptr;
    TMemo* MText = nullptr;
    TCheckBox* CBVisible = nullptr;
    TCheckBox* CBAdjust = nullptr;
    TLabel* Label2 = nullptr;
    TComboFlat* CBAlign = nullptr;
    // Position
    TCheckBox* CBCustPos = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* ECustLeft = nullptr;
    TUpDown* UDLeft = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* ECustTop = nullptr;
    TUpDown* UDTop = nullptr;

    // Neither owned; both null once the chart is gone.
    TCustomChart* TheChart = nullptr;
    TChartTitle* TheTitle = nullptr;
    // The frame editor whose tabs sit in PageControlTitle (owned by the page).
    TFormRirShape* TitleShapeForm = nullptr;
    // While the memo is filled from the title.
    bool SettingText = false;
    // From creation until the end of the first show, and while the position fields are filled.
    bool ChangingControls = true;

    // Fills every control from TheTitle and refreshes the frame editor with it.
    void SetTitleControls();

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void CBTitlesChange(TObject* Sender);
    void MTextChange(TObject* Sender);
    void CBVisibleClick(TObject* Sender);
    void CBAdjustClick(TObject* Sender);
    void CBAlignChange(TObject* Sender);
    void CBCustPosClick(TObject* Sender);
    void ECustLeftChange(TObject* Sender);
    void ECustTopChange(TObject* Sender);

    // The chart is being freed: the page lets go of it and of its title.
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void EnableCustomPosition();

private:
    void Setup();
    bool CanWrite() const { return TheTitle && !ChangingControls; }
};

void InitializeRirEdiTitl();
void FinalizeRirEdiTitl();

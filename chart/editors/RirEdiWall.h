#pragma once

// The walls page of the chart editor: the left, right, bottom and back walls, one at a time on a
// tab bar, and the size of all four at once. The number fields write only while the page shows.

#include "chart/editors/RirPenDlg.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"

class TChartWall;
class TCustomChart;
class TTabControl;

class TFormRirWall : public TForm {
    KELVANOR_CLASS(TFormRirWall, TForm)
public:
    explicit TFormRirWall(TComponent* Owner);
    TFormRirWall(TComponent* Owner, TChartWall* AWall);
    ~TFormRirWall() override;

    TCheckBox* CBView3dWalls = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* EAllSize = nullptr;
    TUpDown* UDAllSize = nullptr;
    // Tabs "Left", "Right", "Bottom", "Back" (added on creation).
    TTabControl* TabSubWalls = nullptr;
    TButtonColor* BWallColor = nullptr;
    TButtonPen* BWallPen = nullptr;
    TButton* BWallBrush = nullptr;
    TButton* BGradient = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* SEWallSize = nullptr;
    TUpDown* UDWallSize = nullptr;
    TCheckBox* CBTransp = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDTransp = nullptr;
    TCheckBox* CBDark3D = nullptr;
    TCheckBox* CBVisible = nullptr;
    TCheckBox* CBAutoHide = nullptr;

    // The wall shown (not owned); its chart is the wall's parent chart. Null once the chart is gone.
    TChartWall* TheWall = nullptr;
    // While the all-walls field is filled from the wall.
    bool SettingAllSize = false;

    // Fills the controls from TheWall.
    void SetWallControls();

    void FormShow(TObject* Sender);
    void TabSubWallsChange(TObject* Sender);
    void CBView3dWallsClick(TObject* Sender);
    void EAllSizeChange(TObject* Sender);
    void BWallBrushClick(TObject* Sender);
    void BGradientClick(TObject* Sender);
    void SEWallSizeChange(TObject* Sender);
    void CBTranspClick(TObject* Sender);
    void Edit1Change(TObject* Sender);
    void CBDark3DClick(TObject* Sender);
    void CBVisibleClick(TObject* Sender);
    void CBAutoHideClick(TObject* Sender);

    // The chart is being freed: the page lets go of its walls.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Setup();
    TCustomChart* WallChart() const { return FChart; }
    bool CanWrite() const { return TheWall && !FFilling && Showing(); }
    // While SetWallControls fills the check boxes.
    bool FFilling = false;
    TCustomChart* FChart = nullptr;
};

void InitializeRirEdiWall();
void FinalizeRirEdiWall();

#pragma once

// The grid transpose tool unit: a chart tool that exchanges the X and Z values of every point of a
// 3-D grid series, and its editor form.

#include "chart/series/Rir3D.h"
#include "platform/forms/Forms.h"

class TComboFlat;
class TButton;
class TLabel;

// Turns its grid series a quarter around the vertical axis on request; draws nothing.
class TGridTransposeTool : public TRirCustomTool {
    KELVANOR_CLASS(TGridTransposeTool, TRirCustomTool)
public:
    explicit TGridTransposeTool(TComponent* AOwner);
    ~TGridTransposeTool() override;

    AnsiString Description() const override;
    AnsiString GetEditorClass() const override { return "TGridTransposeToolEdit"; }

    // The series whose points are exchanged (not owned). A series that is freed leaves the tool
    // without one.
    TCustom3DGridSeries* Series() const { return FSeries; }
    void SetSeries(TCustom3DGridSeries* Value);

    // Nothing while inactive or without a series. The series' grid size follows the new values.
    void Transpose();

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustom3DGridSeries* FSeries = nullptr;
};

// The editor: the grid series of the tool's chart to choose from, and the button that transposes.
class TGridTransposeToolEdit : public TForm {
    KELVANOR_CLASS(TGridTransposeToolEdit, TForm)
public:
    explicit TGridTransposeToolEdit(TComponent* AOwner);

    // The edited tool (a form's Tag cannot hold an object here).
    TGridTransposeTool* Tool = nullptr;

    TLabel* Label1 = nullptr;
    TComboFlat* CBSeries = nullptr;
    TButton* BTranspose = nullptr;

    void FormShow(TObject* Sender);
    void CBSeriesChange(TObject* Sender);
    void BTransposeClick(TObject* Sender);
};

// Unit start-up: the editor form is found by name and the tool enters the tool gallery; shut-down
// takes the tool out again.
void InitializeRirGridTranspose();
void FinalizeRirGridTranspose();

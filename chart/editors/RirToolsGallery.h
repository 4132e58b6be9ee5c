#pragma once

// The tools gallery: the registered tool kinds in three groups (series, axis, other), one chosen to
// be added to a chart. RirDrawTool draws a tool row here and on the editor's tools page.

#include "chart/engine/Chart.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

class TRirToolsGallery : public TForm {
    KELVANOR_CLASS(TRirToolsGallery, TForm)
public:
    explicit TRirToolsGallery(TComponent* Owner);

    TTabControl* TabControl1 = nullptr;
    // Sorted descriptions; each row's object is its tool class.
    TListBox* LBTool = nullptr;
    TPanel* P1 = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* BOk = nullptr;
    TButton* BCan = nullptr;

    // The class of the selected row; null without one.
    TClass SelectedTool() const;
    TClass ToolAtIndex(int Index) const;
    void FillTools();

    void FormShow(TObject* Sender);
    void TabControl1Change(TObject* Sender);
    void LBToolDblClick(TObject* Sender);
    void LBToolDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
};

// One tool row: the tool's icon at the left, its text after it, in the selection's colours when
// selected.
void RirDrawTool(TListBox* AList, int Index, const TRect& Rect, TOwnerDrawState State, TRirCustomTool* ATool);

// Shows the gallery modally: the class chosen with "&Add", or null.
TClass RirToolsGalleryShow(TComponent* AOwner);

// Registers the dialog class and installs the tools page's gallery hook.
void InitializeRirToolsGallery();
void FinalizeRirToolsGallery();

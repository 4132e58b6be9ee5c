/*
 * Edits a scroll-bar tool taken from the form's tag object. The constructor binds controls by name
 * and FormShow copies the tool's values into them. FLoading is raised around both steps, so the
 * change handlers fired by these programmatic sets do not write back. After that, each handler
 * writes its one value to the tool at once. The brush and gradient buttons open dialogs that edit
 * the tool's sub-objects directly.
 */
#include "chart/editors/RirScrollBarEditor.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiGrad.h"

// Handlers are published by name so the form resource can bind its events to them.
KELVANOR_PUBLISHED(TScrollbarEditor)
{
    p.Method("FormShow", &TScrollbarEditor::FormShow);
    p.Method("Button1Click", &TScrollbarEditor::Button1Click);
    p.Method("Button2Click", &TScrollbarEditor::Button2Click);
    p.Method("Button3Click", &TScrollbarEditor::Button3Click);
    p.Method("Button4Click", &TScrollbarEditor::Button4Click);
    p.Method("ComboBox1Change", &TScrollbarEditor::ComboBox1Change);
    p.Method("Edit1Change", &TScrollbarEditor::Edit1Change);
    p.Method("Edit2Change", &TScrollbarEditor::Edit2Change);
    p.Method("CBAutoClick", &TScrollbarEditor::CBAutoClick);
}

TScrollbarEditor::TScrollbarEditor(TComponent* Owner)
    : TForm(Owner)
{
    // Controls set while the resource loads fire change handlers; FLoading makes CanWrite false
    // for them.
    FLoading = true;
    LoadFormResource();
    ButtonPen1 = FindChild<TButtonPen>(this, "ButtonPen1");
    Button1 = FindChild<TButton>(this, "Button1");
    Button2 = FindChild<TButton>(this, "Button2");
    Button3 = FindChild<TButton>(this, "Button3");
    Button4 = FindChild<TButton>(this, "Button4");
    ButtonColor1 = FindChild<TButtonColor>(this, "ButtonColor1");
    Label1 = FindChild<TLabel>(this, "Label1");
    ComboBox1 = FindChild<TComboFlat>(this, "ComboBox1");
    Label2 = FindChild<TLabel>(this, "Label2");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UpDown1 = FindChild<TUpDown>(this, "UpDown1");
    Label3 = FindChild<TLabel>(this, "Label3");
    Edit2 = FindChild<TEdit>(this, "Edit2");
    UpDown2 = FindChild<TUpDown>(this, "UpDown2");
    CBAuto = FindChild<TCheckBox>(this, "CBAuto");
    ComboBox1->ItemsChanged();
    FLoading = false;
}

TRirScrollBar* TScrollbarEditor::Tool() const
{
    // Null when the tag object is missing or is not a scroll bar; every handler checks for this.
    return dynamic_cast<TRirScrollBar*>(RirTagObject(this));
}

void TScrollbarEditor::FormShow(TObject*)
{
    TRirScrollBar* tool = Tool();
    if (!tool)
        return;
    FLoading = true;
    ButtonPen1->LinkPen(tool->Pen());
    // The combo's rows follow the TBevelCut order, the same range ComboBox1Change checks.
    ComboBox1->SetItemIndex(tool->Bevel());
    CBAuto->SetChecked(tool->AutoRepeat);
    UpDown1->SetPosition(tool->Size());
    UpDown2->SetPosition(tool->InitialDelay);
    // The colour button is bound to the tool's property by its name, BackColor.
    ButtonColor1->LinkProperty(tool, "BackColor");
    FLoading = false;
}

void TScrollbarEditor::Button1Click(TObject*)
{
    // The dialog edits the tool's brush in place, so no CanWrite check is needed.
    if (TRirScrollBar* tool = Tool())
        EditChartBrush(this, tool->ThumbBrush());
}

void TScrollbarEditor::Button2Click(TObject*)
{
    if (TRirScrollBar* tool = Tool())
        EditChartBrush(this, tool->Brush());
}

void TScrollbarEditor::Button3Click(TObject*)
{
    if (TRirScrollBar* tool = Tool())
        EditChartBrush(this, tool->ArrowBrush());
}

void TScrollbarEditor::Button4Click(TObject*)
{
    if (TRirScrollBar* tool = Tool())
        EditRirGradient(this, tool->Gradient());
}

void TScrollbarEditor::ComboBox1Change(TObject*)
{
    const int row = ComboBox1->ItemIndex();
    // Rows outside bvNone..bvRaised, including -1 for no selection, are ignored.
    if (CanWrite() && row >= bvNone && row <= bvRaised)
        Tool()->SetBevel(static_cast<TBevelCut>(row));
}

void TScrollbarEditor::Edit1Change(TObject*)
{
    // The value is taken from the up-down position, not parsed from the edit text.
    if (CanWrite())
        Tool()->SetSize(UpDown1->Position());
}

void TScrollbarEditor::Edit2Change(TObject*)
{
    if (CanWrite())
        Tool()->InitialDelay = UpDown2->Position();
}

void TScrollbarEditor::CBAutoClick(TObject*)
{
    if (CanWrite())
        Tool()->AutoRepeat = CBAuto->Checked();
}

void InitializeRirScrollBarEditor()
{
    // Registration makes the form creatable by its class name for the chart editor's lookup.
    RegisterClassesOf<TScrollbarEditor>();
}

void FinalizeRirScrollBarEditor()
{
    UnRegisterClass(TScrollbarEditor::StaticClass());
}

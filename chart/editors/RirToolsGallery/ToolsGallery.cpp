// The tools gallery and the drawing of a tool row.

#include "chart/editors/RirToolsGallery.h"

#include "chart/editors/RirEditTools.h"
#include "chart/engine/RirProcs.h"

#include <memory>

// Publishes the four handlers by name so they can be looked up by name.
KELVANOR_PUBLISHED(TRirToolsGallery)
{
    p.Method("FormShow", &TRirToolsGallery::FormShow);
    p.Method("TabControl1Change", &TRirToolsGallery::TabControl1Change);
    p.Method("LBToolDblClick", &TRirToolsGallery::LBToolDblClick);
    p.Method("LBToolDrawItem", &TRirToolsGallery::LBToolDrawItem);
}

namespace {
// Creates a temporary instance of a tool class so its kind, description and icon can be read. A
// null class gives null. So does a class whose instance is not a TRirCustomTool, and the
// unique_ptr frees that instance on return.
std::unique_ptr<TRirCustomTool> NewTool(TClass ToolClass)
{
    if (!ToolClass)
        return nullptr;
    std::unique_ptr<TComponent> made(ToolClass->Create(nullptr));
    auto* tool = dynamic_cast<TRirCustomTool*>(made.get());
    if (!tool)
        return nullptr;
    // Ownership moves from the component pointer to the tool pointer; releasing first keeps the
    // object from being freed twice.
    made.release();
    return std::unique_ptr<TRirCustomTool>(tool);
}
} // namespace

TRirToolsGallery::TRirToolsGallery(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    TabControl1 = FindChild<TTabControl>(this, "TabControl1");
    LBTool = FindChild<TListBox>(this, "LBTool");
    P1 = FindChild<TPanel>(this, "P1");
    Panel1 = FindChild<TPanel>(this, "Panel1");
    BOk = FindChild<TButton>(this, "BOk");
    BCan = FindChild<TButton>(this, "BCan");
}

TClass TRirToolsGallery::ToolAtIndex(int Index) const
{
    // Out-of-range indexes, as with an empty list or no selection, give null.
    if (Index < 0 || Index >= LBTool->Items()->Count())
        return nullptr;
    return ObjectAsClass(LBTool->Items()->Objects(Index));
}

TClass TRirToolsGallery::SelectedTool() const
{
    return ToolAtIndex(LBTool->ItemIndex());
}

void TRirToolsGallery::FillTools()
{
    TStrings* items = LBTool->Items();
    items->Clear();
    // Tab 0 takes series tools, tab 1 axis tools, tab 2 the tools derived from neither, and any
    // other index takes all of them.
    const int tab = TabControl1->TabIndex();
    if (RirToolTypes)
        for (int i = 0; i < RirToolTypes->Count(); ++i) {
            const TClass cls = RirToolTypes->Get(i);
            // Each registered class is instantiated only to classify it and read its description;
            // the instance is freed before its row is added.
            std::unique_ptr<TRirCustomTool> tool = NewTool(cls);
            if (!tool)
                continue;
            const bool series = tool->InheritsFrom(TRirCustomToolSeries::StaticClass());
            const bool axis = tool->InheritsFrom(TRirCustomToolAxis::StaticClass());
            // Example: a tool derived from TRirCustomToolAxis appears only on tab 1, and one
            // derived from neither base appears only on tab 2.
            const bool take = tab == 0 ? series : tab == 1 ? axis : tab == 2 ? !series && !axis : true;
            const AnsiString text = tool->Description();
            tool.reset();
            if (take)
                items->AddObject(text, ClassAsObject(cls));
        }
    // Preselecting the first row gives SelectedTool a class without a click; an empty tab leaves
    // no selection, so SelectedTool gives null.
    if (items->Count() > 0)
        LBTool->SetItemIndex(0);
}

void TRirToolsGallery::FormShow(TObject*)
{
    // The tabs are rebuilt on each show in the order that FillTools' tab indexes expect: series,
    // axis, other.
    TStrings* tabs = TabControl1->Tabs();
    tabs->Clear();
    tabs->Add(RirMsg_Series);
    tabs->Add("Axis");
    tabs->Add(RirMsg_PieOther);
    TabControl1->SetTabIndex(0);
    FillTools();
    RirTranslateControl(this);
}

void TRirToolsGallery::TabControl1Change(TObject*)
{
    FillTools();
}

void TRirToolsGallery::LBToolDblClick(TObject*)
{
    // Closes with mrOk only over a row that carries a class.
    if (SelectedTool())
        SetModalResult(mrOk);
}

void TRirToolsGallery::LBToolDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State)
{
    // Every row draw creates and frees a tool instance for the icon; a row without a class is
    // drawn without an icon.
    std::unique_ptr<TRirCustomTool> tool = NewTool(ToolAtIndex(Index));
    RirDrawTool(LBTool, Index, Rect, State, tool.get());
}

void RirDrawTool(TListBox* AList, int Index, const TRect& Rect, TOwnerDrawState State, TRirCustomTool* ATool)
{
    TCanvas* c = AList->Canvas();
    const bool selected = State.Contains(odSelected);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : AList->Color());
    // The whole row is filled first, so the previous drawing of the row is covered.
    c->FillRect(Rect);
    if (ATool)
        RirDrawBitmapEditor(c, ATool, Rect.Left + 2, Rect.Top + 1);
    c->Font()->SetColor(selected ? clHighlightText : AList->Font()->Color());
    // A clear brush lets the text sit on the fill above without painting its own background.
    c->Brush()->SetStyle(bsClear);
    // The text starts 22 pixels right of the row's left edge, past the icon drawn at 2 pixels; an
    // index outside the list draws no text.
    if (Index >= 0 && Index < AList->Items()->Count())
        c->TextOut(Rect.Left + 22, Rect.Top + 2, AList->Items()->Get(Index));
}

TClass RirToolsGalleryShow(TComponent* AOwner)
{
    // The form is freed on return, after the chosen class has been read from it.
    std::unique_ptr<TRirToolsGallery> form(new TRirToolsGallery(AOwner));
    if (form->ShowModal() == mrOk)
        return form->SelectedTool();
    return nullptr;
}

void InitializeRirToolsGallery()
{
    RegisterClassesOf<TRirToolsGallery>();
    // Hooks the tools page to this gallery.
    RirToolsGalleryProc = &RirToolsGalleryShow;
}

void FinalizeRirToolsGallery()
{
    // Unhooks only while the hook still points here, so a hook that other code installed later is
    // kept.
    if (RirToolsGalleryProc == &RirToolsGalleryShow)
        RirToolsGalleryProc = nullptr;
}

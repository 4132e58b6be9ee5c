/*
 * Looks up the form class registered as the editor for a chart element class and creates such a
 * form; each step returns null when the editor name is empty, no class of that name is registered,
 * the class is no form, or the object made is no form.
 */
#include "chart/editors/RirEdiSeri.h"

TClass RirEditorFormClass(TClass ElementClass)
{
    AnsiString name = TCustomChartElement::EditorClass(ElementClass);
    if (name.IsEmpty())
        return nullptr;
    TClass found = GetClass(name);
    // A registered class of that name that is no form cannot be embedded.
    if (!found || !found->InheritsFrom(TForm::StaticClass()))
        return nullptr;
    return found;
}

TClass SeriesEditorForm(TCustomChartSeries* ASeries)
{
    return ASeries ? RirEditorFormClass(ASeries->ClassType()) : nullptr;
}

TForm* RirCreateEditorForm(TClass FormClass, TComponent* AOwner)
{
    if (!FormClass || !FormClass->InheritsFrom(TForm::StaticClass()))
        return nullptr;
    TComponent* made = FormClass->Create(AOwner);
    auto* form = dynamic_cast<TForm*>(made);
    if (!form) {
        // The made component is freed here, so an object that is not a form is not left behind
        // with AOwner.
        delete made;
        return nullptr;
    }
    form->AfterConstruction();
    return form;
}

// The input box: one prompt, one edit, OK and Cancel.

#include "platform/forms/Dialogs.h"
#include "platform/forms/StdCtrls.h"

#include <algorithm>
#include <memory>

namespace {

// Its own class, so that a modal script can tell it from other forms.
class TInputQueryForm : public TForm {
    KELVANOR_CLASS(TInputQueryForm, TForm)
public:
    using TForm::TForm;
};

} // namespace

KELVANOR_CLASS_IMPL(TInputQueryForm)

bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value)
{
    auto form = std::make_unique<TInputQueryForm>(nullptr);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetCaption(ACaption);
    // Never narrower than 180, otherwise the prompt's text width plus 16: a 300-pixel prompt gives
    // 316.
    const int width = std::max(180, form->Canvas()->TextWidth(APrompt) + 16);
    // Adds 8 pixels of margin on each side of the controls.
    form->SetClientWidth(width + 16);
    form->SetClientHeight(98);

    auto* prompt = new TLabel(form.get());
    prompt->SetName("Prompt");
    prompt->SetParent(form.get());
    prompt->SetBounds(8, 8, width, 16);
    prompt->SetCaption(APrompt);

    auto* edit = new TEdit(form.get());
    edit->SetName("Value");
    edit->SetParent(form.get());
    edit->SetBounds(8, 28, width, 21);
    edit->SetText(Value);
    edit->SelectAll();
    prompt->FocusControl = edit;

    auto* ok = new TButton(form.get());
    ok->SetName("OK");
    ok->SetParent(form.get());
    ok->SetCaption("OK");
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    // Cancel ends at the edit's right edge (width + 8); OK ends 8 pixels before Cancel starts.
    ok->SetBounds(width + 8 - 158, 62, 75, 25);

    auto* cancel = new TButton(form.get());
    cancel->SetName("Cancel");
    cancel->SetParent(form.get());
    cancel->SetCaption("Cancel");
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->SetBounds(width + 8 - 75, 62, 75, 25);

    form->SetActiveControl(edit);
    // Value changes only on OK; Cancel or closing the window returns false. The unique_ptr frees
    // the form and the controls it owns on both paths.
    if (form->ShowModal() != mrOk)
        return false;
    Value = edit->Text();
    return true;
}

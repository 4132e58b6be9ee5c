#pragma once

// Forms of the chart library inside other forms, and the object a form is bound to (the series an
// editor edits, the panel an export or preview dialog shows). The export dialogs and the editors
// both embed and bind their pages, so this sits below both. The toolkit's Tag holds 32 bits and no
// address, so the binding is kept here.

#include "platform/forms/Forms.h"
#include "platform/rtl/Classes.h"

// Binds the component to the object (null forgets it); the binding goes when the component does.
// The component does not own the object.
void RirSetTagObject(TComponent* AComponent, TPersistent* AObject);
// The object bound to the component; null when none was set or the component is gone.
TPersistent* RirTagObject(const TComponent* AComponent);

// Embeds an editor form borderless into the parent, at Left 4 and at most 4 pixels down.
void AddFormTo(TForm* AForm, TWinControl* AParent);
void AddFormTo(TForm* AForm, TWinControl* AParent, int ATag);
// The object is the form's tag object (RirTagObject).
void AddFormTo(TForm* AForm, TWinControl* AParent, TPersistent* ATag);

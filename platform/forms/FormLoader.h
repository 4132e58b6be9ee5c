#pragma once

// Form declarations: resources/forms/<FormClass>.form in the text component notation
// ("object frmX: TfrmX ... end"), compiled into the program.
//
// A form class with a declaration:
//
//     // TfrmX.h
//     class TfrmX : public TForm {
//         KELVANOR_CLASS(TfrmX, TForm)
//     public:
//         explicit TfrmX(TComponent* Owner);
//         TButton* cmdOk = nullptr;            // found by name after loading
//         void cmdOkClick(TObject* Sender);    // bound by the declaration ("OnClick = cmdOkClick")
//     };
//
//     // TfrmX.cpp
//     KELVANOR_PUBLISHED(TfrmX)
//     {
//         p.Method("cmdOkClick", &TfrmX::cmdOkClick);
//     }
//     TfrmX::TfrmX(TComponent* Owner) : TForm(Owner)
//     {
//         LoadFormResource();                  // creates the components, binds the handlers
//         cmdOk = FindChild<TButton>(this, "cmdOk");
//     }
//
// Create it with Application->CreateForm(frmX) or CreateForm<TfrmX>(owner), which run OnCreate
// after the constructor. The form class must be registered (RegisterClass(TfrmX::StaticClass()))
// only when another declaration names it.

#include "platform/forms/Forms.h"

// Reads the text declaration into root: the root's own properties, then the child components
// (created by registered class name, owned by root, parented by nesting), their properties, and
// the events bound by handler name through root's method table. A handler name that root does not
// have leaves the event empty. Raises EReadError / EClassNotFound for malformed text.
void ReadFormText(TComponent* root, const AnsiString& text);
// The same from the embedded resource "forms/<className>.form"; raises EResNotFound without it.
void ReadFormResource(TComponent* root, const AnsiString& className);
bool HasFormResource(const AnsiString& className);

// The component named `name` owned by owner, checked to be a T; raises EComponentError when it is
// missing or of another class.
template <class T> T* FindChild(TComponent* owner, const AnsiString& name)
{
    TComponent* c = owner->FindComponent(name);
    T* t = c ? dynamic_cast<T*>(c) : nullptr;
    if (!t)
        throw EComponentError("Component " + name + " not found in " + owner->Name());
    return t;
}

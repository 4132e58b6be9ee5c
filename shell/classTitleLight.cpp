/*
 * Builds the title form from its form resource, finds its panel and image by name, and registers
 * it with the main window when one exists; SetFramed switches the panel's one-pixel border.
 */
#include "shell/classTitleLight.h"

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "shell/classMainWindow.h"

TfrmTitleLight* frmTitleLight = nullptr;

KELVANOR_PUBLISHED(TfrmTitleLight)
{
    p.Method("FormCreate", &TfrmTitleLight::FormCreate);
}

TfrmTitleLight::TfrmTitleLight(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    // Lookups must follow LoadFormResource, which creates the named children.
    TitlePanel = FindChild<TPanel>(this, "TitlePanel");
    TitleImage = FindChild<TImage>(this, "TitleImage");
    if (frmMainWindow)
        frmMainWindow->RegisterTitleForm(this);
}

void TfrmTitleLight::FormCreate(TObject*)
{
    SetScaled(false);
    Font()->SetSize(8);
}

void TfrmTitleLight::SetFramed(bool framed)
{
    // Both border style and border width change together, so unframed leaves no leftover pixel.
    TitlePanel->SetBorderStyle(framed ? bsSingle : bsNone);
    TitlePanel->SetBorderWidth(framed ? 1 : 0);
}

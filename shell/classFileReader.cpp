#include "shell/classFileReader.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"
#include "shell/classlanguage.h"

TfrmFileReader* frmFileReader = nullptr;
bool ImportAxisFlags[ImportValueColumns] = {};
AnsiString ImportColumnTitles[ImportValueColumns];
bool ImportAccepted = false;

KELVANOR_PUBLISHED(TfrmFileReader)
{
    p.Method("FormCreate", &TfrmFileReader::FormCreate);
    p.Method("cmdFileReaderOKClick", &TfrmFileReader::cmdFileReaderOKClick);
    p.Method("cmdRightClick", &TfrmFileReader::cmdRightClick);
    p.Method("cmdLeftClick", &TfrmFileReader::cmdLeftClick);
}

TfrmFileReader::TfrmFileReader(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    Shape1 = FindChild<TShape>(this, "Shape1");
    memFileInfo = FindChild<TMemo>(this, "memFileInfo");
    txtAnalysis = FindChild<TStaticText>(this, "txtAnalysis");
    cmdFileReaderOK = FindChild<TButton>(this, "cmdFileReaderOK");
    txtProgress = FindChild<TStaticText>(this, "txtProgress");
    proProgress = FindChild<TProgressBar>(this, "proProgress");
    txtLeftAxis = FindChild<TStaticText>(this, "txtLeftAxis");
    txtRightAxis = FindChild<TStaticText>(this, "txtRightAxis");
    lstLeftAxis = FindChild<TListBox>(this, "lstLeftAxis");
    lstRightAxis = FindChild<TListBox>(this, "lstRightAxis");
    cmdRight = FindChild<TButton>(this, "cmdRight");
    cmdLeft = FindChild<TButton>(this, "cmdLeft");
    Language = CLanguage::Instance();
}

void TfrmFileReader::FormCreate(TObject*)
{
    SetScaled(false);
    Font()->SetHeight(-11);
    for (bool& left : ImportAxisFlags)
        left = true;
}

void TfrmFileReader::ApplyLanguage(int language)
{
    SetCaption(Language->GetText(language, 154));
    txtAnalysis->SetCaption(Language->GetText(language, 155));
    txtProgress->SetCaption(Language->GetText(language, 156));
    txtLeftAxis->SetCaption(Language->GetText(language, 157));
    txtRightAxis->SetCaption(Language->GetText(language, 158));
}

void TfrmFileReader::cmdFileReaderOKClick(TObject*)
{
    Close();
}

// Moving columns between the axes comes with the import itself.
void TfrmFileReader::cmdRightClick(TObject*)
{
}
void TfrmFileReader::cmdLeftClick(TObject*)
{
}

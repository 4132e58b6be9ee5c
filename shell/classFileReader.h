#pragma once

#include "platform/forms/Forms.h"

class CLanguage;
class TShape;
class TMemo;
class TStaticText;
class TButton;
class TProgressBar;
class TListBox;

constexpr int ImportValueColumns = 24;

// Per value column of an imported recording: true for the left (temperature) axis.
extern bool ImportAxisFlags[ImportValueColumns];
extern AnsiString ImportColumnTitles[ImportValueColumns];
extern bool ImportAccepted;

// The import dialog for ".xlu" recordings.
class TfrmFileReader : public TForm {
    KELVANOR_CLASS(TfrmFileReader, TForm)
public:
    explicit TfrmFileReader(TComponent* Owner);

    TShape* Shape1 = nullptr;
    TMemo* memFileInfo = nullptr;
    TStaticText* txtAnalysis = nullptr;
    TButton* cmdFileReaderOK = nullptr;
    TStaticText* txtProgress = nullptr;
    TProgressBar* proProgress = nullptr;
    TStaticText* txtLeftAxis = nullptr;
    TStaticText* txtRightAxis = nullptr;
    TListBox* lstLeftAxis = nullptr;
    TListBox* lstRightAxis = nullptr;
    TButton* cmdRight = nullptr;
    TButton* cmdLeft = nullptr;

    CLanguage* Language = nullptr;

    void ApplyLanguage(int language);

    void FormCreate(TObject* Sender);
    void cmdFileReaderOKClick(TObject* Sender);
    void cmdRightClick(TObject* Sender);
    void cmdLeftClick(TObject* Sender);
};

extern TfrmFileReader* frmFileReader;

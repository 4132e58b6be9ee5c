#pragma once

// A two-list chooser embedded in other editor forms: items move from the available list to the
// chosen one and back, singly or all at once, and the chosen ones can be put in order. Items keep
// their objects wherever they go.

#include "platform/forms/Buttons.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

class TSelectListForm : public TForm {
    KELVANOR_CLASS(TSelectListForm, TForm)
public:
    explicit TSelectListForm(TComponent* Owner);

    TLabel* L22 = nullptr;
    TListBox* FromList = nullptr;
    TLabel* L24 = nullptr;
    TListBox* ToList = nullptr;
    TButton* BRightOne = nullptr;
    TButton* BRightAll = nullptr;
    TButton* BLeftOne = nullptr;
    TButton* BLeftAll = nullptr;
    TSpeedButton* BMoveUP = nullptr;
    TSpeedButton* BMoveDown = nullptr;

    // After every change of the chosen list.
    TNotifyEvent OnChange;

    // Enables the buttons that have something to do.
    void EnableButtons();

    void FormShow(TObject* Sender);
    void BRightOneClick(TObject* Sender);
    void BRightAllClick(TObject* Sender);
    void BLeftOneClick(TObject* Sender);
    void BLeftAllClick(TObject* Sender);
    void FromListDblClick(TObject* Sender);
    void ToListDblClick(TObject* Sender);
    void BMoveUPClick(TObject* Sender);
    void BMoveDownClick(TObject* Sender);
    void ListClick(TObject* Sender);

private:
    void Changed();
    void MoveCurrent(int Delta);
};

void InitializeRirSelectList();
void FinalizeRirSelectList();

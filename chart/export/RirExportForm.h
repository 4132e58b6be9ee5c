#pragma once

// The export dialog: one chart copied, saved or mailed as a picture in any registered format, as a
// native chart file or as series data (text, XML, HTML table, Excel). The base form has the picture
// and native pages; TRirExportForm adds the series data and the chart file with its header.

#include "chart/engine/RirButtons.h"
#include "chart/export/RirExport.h"
#include "chart/export/RirStore.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Splitter.h"
#include "platform/rtl/Streams.h"

class TRirExportFormBase : public TForm {
    KELVANOR_CLASS(TRirExportFormBase, TForm)
public:
    explicit TRirExportFormBase(TComponent* Owner);
    ~TRirExportFormBase() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabPicture = nullptr;
    TGroupBox* RGFormat = nullptr;
    TListBox* LBFormat = nullptr;
    TPageControl* PageOptions = nullptr;
    TTabSheet* TabOptions = nullptr;
    TTabSheet* TabSize = nullptr;
    TEdit* EWidth = nullptr;
    TUpDown* UDWidth = nullptr;
    TEdit* EHeight = nullptr;
    TUpDown* UDHeight = nullptr;
    TCheckBox* CBAspect = nullptr;
    TTabSheet* TabNative = nullptr;
    TCheckBox* CBNativeData = nullptr;
    TCheckBox* CBFileSize = nullptr;
    TLabel* LabelSize = nullptr;
    TComboFlat* CBNativeFormat = nullptr;
    TTabSheet* TabData = nullptr;
    TComboFlat* CBSeries = nullptr;
    TRadioGroup* RGText = nullptr;
    TComboFlat* CBDelim = nullptr;
    TEdit* ECustom = nullptr;
    TEdit* EQuotes = nullptr;
    TCheckBox* CBLabels = nullptr;
    TCheckBox* CBIndex = nullptr;
    TCheckBox* CBHeader = nullptr;
    TCheckBox* CBColors = nullptr;
    TPanel* PanelButtons = nullptr;
    TButton* BCopy = nullptr;
    TButton* BSave = nullptr;
    TButton* BSend = nullptr;
    TButton* BClose = nullptr;
    TSaveDialog* SaveDialogPicture = nullptr;
    TSaveDialog* SaveDialogNative = nullptr;
    TSaveDialog* SaveDialogData = nullptr;

    // The chart to export (not owned).
    TCustomRirPanel* ExportPanel = nullptr;
    // Base name of the mailed file and subject of the mail.
    AnsiString DefaultName = "ZedUdoru";
    AnsiString NativeFilter;
    AnsiString NativeExtension;
    double AspectRatio() const { return FAspectRatio; }

    // The chart editor calls it after embedding the form.
    void EnableButtons();

    // The separator the delimiter choice stands for.
    char GetSeparator() const;
    // The data save dialog's filter entry (1..8) for the format and delimiter chosen.
    int GetDataFilterIndex() const;
    // The format of the selected list item; null when none is selected.
    TRirExportFormat* SelectedFormat() const;

    virtual TSeriesData* CreateData() { return nullptr; }
    virtual void DoSaveNativeToFile(const AnsiString& FileName, bool IncludeData);
    virtual bool ExistData() { return false; }
    // A new stream (the caller frees it) with the chart in native form.
    virtual TMemoryStream* CreateNativeStream();
    virtual void PrepareOnShow();

    // The three kinds of save, as the Save and Send buttons run them.
    void SavePicture(const AnsiString& FileName);
    void SaveNative(const AnsiString& FileName);
    void SaveData(const AnsiString& FileName);

    void FormShow(TObject* Sender);
    void PageControl1Change(TObject* Sender);
    void LBFormatClick(TObject* Sender);
    void EWidthChange(TObject* Sender);
    void EHeightChange(TObject* Sender);
    void CBFileSizeClick(TObject* Sender);
    void CBNativeFormatChange(TObject* Sender);
    void RGTextClick(TObject* Sender);
    void CBDelimChange(TObject* Sender);
    void BCopyClick(TObject* Sender);
    void BSaveClick(TObject* Sender);
    void BSendClick(TObject* Sender);
    // Keeps Close at the right edge of the button row, however wide the dialog is made.
    void PanelButtonsResize(TObject* Sender);

protected:
    bool NativeAsText() const { return CBNativeFormat->ItemIndex() == 1; }

private:
    void FreeExportFormats();
    void KeepAspect(bool HeightChanged);

    double FAspectRatio = 0;
    // Room from Close's left edge to the right edge of the button row, as designed.
    int FCloseRightGap = 83;
    bool FUpdatingSize = false;
    // The size edits follow each other only once the dialog has shown (not while its form loads).
    bool FShown = false;
};

class TRirExportForm : public TRirExportFormBase {
    KELVANOR_CLASS(TRirExportForm, TRirExportFormBase)
public:
    explicit TRirExportForm(TComponent* Owner);

    TSplitter* Splitter1 = nullptr;

    TSeriesData* CreateData() override;
    void DoSaveNativeToFile(const AnsiString& FileName, bool IncludeData) override;
    bool ExistData() override;
    TMemoryStream* CreateNativeStream() override;
    void PrepareOnShow() override;

private:
    TCustomChart* ExportChart() const;
};

// Shows the export dialog for the panel modally.
void RirExport(TComponent* AOwner, TCustomRirPanel* APanel);
// One save dialog for one picture format of the panel; the picture is saved on confirmation.
void RirSavePanel(TRirExportFormatClass AFormat, TCustomRirPanel* APanel);
// Hands the file to the user's mail program; raises "Can not email ZedUdoru. Mapi Error: %d" when
// the hand-off fails.
void RirEmailFile(const AnsiString& FileName, const AnsiString& Subject);
// Appends every registered picture format's filter to the dialog's; with a list, the formats'
// descriptions are added to it with the formats as their objects (the list's owner frees them).
void RirFillPictureDialog(TSaveDialog* ADialog, TCustomRirPanel* APanel, TStrings* AList);

void InitializeRirExportForm();
// Removes the files handed to the mail program in this run.
void FinalizeRirExportForm();

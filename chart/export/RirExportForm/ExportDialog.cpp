// The export dialog's pages, buttons and the saves they run.

#include "chart/export/RirExportForm.h"

#include "chart/engine/RirConst.h"
#include "chart/engine/RirFormBinding.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/FormLoader.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/MailHandOff.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// Files handed to the mail program in this run, and their folders: the program reads them later.
std::vector<AnsiString>& MailedFiles()
{
    // Created on first use and kept until FinalizeRirExportForm empties it. Each send adds a file
    // followed by its folder.
    static std::vector<AnsiString> files;
    return files;
}

AnsiString WithoutAmpersands(const AnsiString& Text)
{
    // Every '&' is dropped, so "&Bitmap" becomes "Bitmap". Copying through c_str stops at the
    // first NUL character.
    std::string s;
    for (char c : std::string(Text.c_str()))
        if (c != '&')
            s += c;
    return AnsiString(s.c_str());
}

// The pattern's extension of filter entry Index (1-based): "*.csv" gives "csv".
AnsiString FilterEntryExtension(const AnsiString& Filter, int Index)
{
    std::vector<std::string> parts;
    std::string all = Filter.c_str();
    std::size_t start = 0;
    // Empty pieces are kept, so parts alternate between description and pattern even when a
    // description is blank.
    while (true) {
        const std::size_t bar = all.find('|', start);
        parts.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // Entry Index has its description at 2*Index-2 and its pattern at 2*Index-1. For
    // "Text|*.txt|CSV|*.csv" with Index 2, part 3 is "*.csv".
    const std::size_t pattern = static_cast<std::size_t>(2 * Index - 1);
    if (Index < 1 || pattern >= parts.size())
        return AnsiString();
    const std::string& p = parts[pattern];
    // The text after the first dot is returned, so "*.tar.gz" gives "tar.gz" and a pattern with no
    // dot gives an empty string.
    const std::size_t dot = p.find('.');
    return dot == std::string::npos ? AnsiString() : AnsiString(p.substr(dot + 1).c_str());
}
} // namespace

KELVANOR_PUBLISHED(TRirExportFormBase)
{
    using F = TRirExportFormBase;
    p.Method("FormShow", &F::FormShow);
    p.Method("PageControl1Change", &F::PageControl1Change);
    p.Method("LBFormatClick", &F::LBFormatClick);
    p.Method("EWidthChange", &F::EWidthChange);
    p.Method("EHeightChange", &F::EHeightChange);
    p.Method("CBFileSizeClick", &F::CBFileSizeClick);
    p.Method("CBNativeFormatChange", &F::CBNativeFormatChange);
    p.Method("RGTextClick", &F::RGTextClick);
    p.Method("CBDelimChange", &F::CBDelimChange);
    p.Method("BCopyClick", &F::BCopyClick);
    p.Method("BSaveClick", &F::BSaveClick);
    p.Method("BSendClick", &F::BSendClick);
}

TRirExportFormBase::TRirExportFormBase(TComponent* Owner)
    : TForm(Owner)
{
    EnsurePeer();
    // The derived dialog adds its pieces in code: both read the base's form.
    ReadFormResource(this, "TRirExportFormBase");
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabPicture = FindChild<TTabSheet>(this, "TabPicture");
    RGFormat = FindChild<TGroupBox>(this, "RGFormat");
    LBFormat = FindChild<TListBox>(this, "LBFormat");
    PageOptions = FindChild<TPageControl>(this, "PageOptions");
    TabOptions = FindChild<TTabSheet>(this, "TabOptions");
    TabSize = FindChild<TTabSheet>(this, "TabSize");
    EWidth = FindChild<TEdit>(this, "EWidth");
    UDWidth = FindChild<TUpDown>(this, "UDWidth");
    EHeight = FindChild<TEdit>(this, "EHeight");
    UDHeight = FindChild<TUpDown>(this, "UDHeight");
    CBAspect = FindChild<TCheckBox>(this, "CBAspect");
    TabNative = FindChild<TTabSheet>(this, "TabNative");
    CBNativeData = FindChild<TCheckBox>(this, "CBNativeData");
    CBFileSize = FindChild<TCheckBox>(this, "CBFileSize");
    LabelSize = FindChild<TLabel>(this, "LabelSize");
    CBNativeFormat = FindChild<TComboFlat>(this, "CBNativeFormat");
    TabData = FindChild<TTabSheet>(this, "TabData");
    CBSeries = FindChild<TComboFlat>(this, "CBSeries");
    RGText = FindChild<TRadioGroup>(this, "RGText");
    CBDelim = FindChild<TComboFlat>(this, "CBDelim");
    ECustom = FindChild<TEdit>(this, "ECustom");
    EQuotes = FindChild<TEdit>(this, "EQuotes");
    CBLabels = FindChild<TCheckBox>(this, "CBLabels");
    CBIndex = FindChild<TCheckBox>(this, "CBIndex");
    CBHeader = FindChild<TCheckBox>(this, "CBHeader");
    CBColors = FindChild<TCheckBox>(this, "CBColors");
    PanelButtons = FindChild<TPanel>(this, "PanelButtons");
    BCopy = FindChild<TButton>(this, "BCopy");
    BSave = FindChild<TButton>(this, "BSave");
    BSend = FindChild<TButton>(this, "BSend");
    BClose = FindChild<TButton>(this, "BClose");
    SaveDialogPicture = FindChild<TSaveDialog>(this, "SaveDialogPicture");
    SaveDialogNative = FindChild<TSaveDialog>(this, "SaveDialogNative");
    SaveDialogData = FindChild<TSaveDialog>(this, "SaveDialogData");

    NativeExtension = RirMsg_RirExtension;
    NativeFilter = RirMsg_NativeFilter;
    PageControl1->SetActivePage(TabPicture);
    CBNativeFormat->SetItemIndex(0);
    // Every dialog prompts before overwriting and hides the read-only box; FormShow later adds
    // sizing.
    for (TSaveDialog* d : {SaveDialogPicture, SaveDialogNative, SaveDialogData})
        d->Options = TOpenOptions {ofOverwritePrompt, ofHideReadOnly};
    // The gap is measured from the loaded design: a row 400 wide with Close at 317 gives 83.
    FCloseRightGap = PanelButtons->ClientWidth() - BClose->Left();
    PanelButtons->OnResize = TNotifyEvent(this, &TRirExportFormBase::PanelButtonsResize);
}

void TRirExportFormBase::PanelButtonsResize(TObject*)
{
    // With a gap of 83, a row widened to 500 puts Close at 417. A row narrower than the gap puts
    // it at 0.
    BClose->SetLeft(std::max(0, PanelButtons->ClientWidth() - FCloseRightGap));
}

TRirExportFormBase::~TRirExportFormBase()
{
    FreeExportFormats();
}

void TRirExportFormBase::FreeExportFormats()
{
    // The guard covers a form whose format list was never found in the resource.
    if (!LBFormat)
        return;
    TStrings* items = LBFormat->Items();
    // The list owns its format objects, so each one is deleted before the list is cleared, leaving
    // no dangling pointers behind.
    for (int i = 0; i < items->Count(); ++i)
        delete items->Objects(i);
    items->Clear();
}

TRirExportFormat* TRirExportFormBase::SelectedFormat() const
{
    const int i = LBFormat->ItemIndex();
    // No selection (-1) or a stale index gives null.
    if (i < 0 || i >= LBFormat->Items()->Count())
        return nullptr;
    return static_cast<TRirExportFormat*>(LBFormat->Items()->Objects(i));
}

// --- showing ------------------------------------------------------------------------------------

void TRirExportFormBase::FormShow(TObject*)
{
    // Each showing starts with the text data format chosen.
    RGText->SetItemIndex(0);
    for (TSaveDialog* d : {SaveDialogPicture, SaveDialogNative, SaveDialogData})
        d->Options << ofEnableSizing;
    // A panel held as the form's tag object takes the place of any ExportPanel set before showing.
    if (auto* panel = dynamic_cast<TCustomRirPanel*>(RirTagObject(this)))
        ExportPanel = panel;
    if (ExportPanel) {
        // The flag keeps the size edits' change handlers from rescaling each other while both
        // positions are loaded.
        FUpdatingSize = true;
        UDWidth->SetPosition(ExportPanel->Width());
        UDHeight->SetPosition(ExportPanel->Height());
        // A panel without height has no ratio to keep.
        FAspectRatio = ExportPanel->Height() != 0 ? double(ExportPanel->Width()) / ExportPanel->Height() : 0;
        PrepareOnShow();
        // The formats of an earlier showing are freed before RirFillPictureDialog lists new ones.
        FreeExportFormats();
        // Each showing builds the picture filter anew, so that the formats' indexes point at their
        // own entries.
        SaveDialogPicture->Filter = AnsiString();
        RirFillPictureDialog(SaveDialogPicture, ExportPanel, LBFormat->Items());
        CBDelim->SetItemIndex(1);
        if (LBFormat->Items()->Count() > 0)
            LBFormat->SetItemIndex(0);
        // Called directly so the options page matches the first format even though no click
        // happened.
        LBFormatClick(LBFormat);
        EnableButtons();
        FUpdatingSize = false;
    }
    RirTranslateControl(this);
    // From here on, edits to width or height may rescale the other.
    FShown = true;
}

void TRirExportFormBase::PrepareOnShow()
{
    // A plain panel has no series, so the data tab and the option to include data are hidden.
    TabData->SetTabVisible(false);
    CBNativeData->SetVisible(false);
}

void TRirExportFormBase::LBFormatClick(TObject*)
{
    // Hides every control on the options tab, including the form of a previously selected format,
    // before the new format's form is added.
    for (int i = TabOptions->ControlCount() - 1; i >= 0; --i)
        TabOptions->Controls(i)->SetVisible(false);
    TRirExportFormat* format = SelectedFormat();
    TForm* options = format ? format->Options(true) : nullptr;
    // An options form without controls counts as none, and the size tab is shown instead.
    const bool visible = options && options->ControlCount() > 0;
    TabOptions->SetTabVisible(visible);
    if (visible) {
        PageOptions->SetActivePage(TabOptions);
        AddFormTo(options, TabOptions);
        RirTranslateControl(options);
    } else {
        PageOptions->SetActivePage(TabSize);
    }
}

// --- size ---------------------------------------------------------------------------------------

void TRirExportFormBase::KeepAspect(bool HeightChanged)
{
    // Nothing is done before the first showing, during an update, with the aspect box off, or with
    // no ratio. The update guard also stops the mirrored change from echoing back.
    if (!FShown || FUpdatingSize || !CBAspect->Checked() || FAspectRatio == 0)
        return;
    FUpdatingSize = true;
    // At ratio 4/3, a height of 150 sets the width to 200, and a width of 200 sets the height to
    // 150.
    if (HeightChanged)
        UDWidth->SetPosition(RirRoundPixel(UDHeight->Position() * FAspectRatio));
    else
        UDHeight->SetPosition(RirRoundPixel(UDWidth->Position() / FAspectRatio));
    FUpdatingSize = false;
}

void TRirExportFormBase::EWidthChange(TObject*)
{
    KeepAspect(false);
}

void TRirExportFormBase::EHeightChange(TObject*)
{
    KeepAspect(true);
}

// --- choices --------------------------------------------------------------------------------------

char TRirExportFormBase::GetSeparator() const
{
    switch (CBDelim->ItemIndex()) {
    case 0: return ' ';
    case 1: return '\t';
    case 2: return ',';
    case 3: return ';';
    // Index 4, or any other unknown index, takes the first character of the custom edit; an empty
    // edit gives a space.
    default: {
        const AnsiString custom = ECustom->Text();
        return custom.IsEmpty() ? ' ' : custom.c_str()[0];
    }
    }
}

int TRirExportFormBase::GetDataFilterIndex() const
{
    const int format = RGText->ItemIndex();
    // XML, HTML and Excel map to entries 6, 7 and 8.
    if (format > 0)
        return format + 5;
    const int delimiter = CBDelim->ItemIndex();
    // Text entries follow the delimiter: space 1, tab 2, comma 3, semicolon 4, custom 5. No
    // delimiter choice (-1) also gives 5.
    return (delimiter < 0 ? 4 : delimiter) + 1;
}

void TRirExportFormBase::EnableButtons()
{
    TTabSheet* page = PageControl1->ActivePage();
    // Copy is possible for any picture, for data when the chart has series, and for a native chart
    // stored as text.
    bool copy
        = page == TabPicture || (page == TabData && ExistData()) || (page == TabNative && NativeAsText());
    // Saving a native chart is allowed in both formats, while copying needs text.
    const bool save = copy || page == TabNative;
    // Excel data cannot be copied, but it can still be saved and sent.
    if (page == TabData && RGText->ItemIndex() == 3)
        copy = false;
    BCopy->SetEnabled(copy);
    BSave->SetEnabled(save);
    // Send additionally needs a mail program to hand the file to.
    BSend->SetEnabled(save && MailProgramAvailable());
}

void TRirExportFormBase::PageControl1Change(TObject*)
{
    EnableButtons();
}

void TRirExportFormBase::CBNativeFormatChange(TObject* Sender)
{
    // Switching between text and binary changes the native file's size, so the size label is
    // refreshed.
    CBFileSizeClick(Sender);
    EnableButtons();
}

void TRirExportFormBase::RGTextClick(TObject*)
{
    // The delimiter applies to text output only, and the custom edit follows its enabled state.
    CBDelim->SetEnabled(RGText->ItemIndex() == 0);
    ECustom->SetEnabled(CBDelim->Enabled());
    EnableButtons();
}

void TRirExportFormBase::CBDelimChange(TObject*)
{
    // The custom edit is enabled only for the custom delimiter, item 4.
    ECustom->SetEnabled(CBDelim->ItemIndex() == 4);
    if (ECustom->Enabled() && ECustom->CanFocus())
        ECustom->SetFocus();
}

void TRirExportFormBase::CBFileSizeClick(TObject*)
{
    if (CBFileSize->Checked() && ExportPanel) {
        // The whole native stream is built just to measure it, so this can be slow for a large
        // chart.
        std::unique_ptr<TMemoryStream> stream(CreateNativeStream());
        LabelSize->SetCaption(Format(RirMsg_FileSize, static_cast<int>(stream->Size())));
    } else {
        LabelSize->SetCaption("?");
    }
}

// --- native ---------------------------------------------------------------------------------------

void TRirExportFormBase::DoSaveNativeToFile(const AnsiString& FileName, bool)
{
    // The base writes the panel alone and ignores IncludeData.
    SaveRirToFile(ExportPanel, FileName);
}

TMemoryStream* TRirExportFormBase::CreateNativeStream()
{
    auto stream = std::make_unique<TMemoryStream>();
    SaveRirToStream(ExportPanel, stream.get());
    return stream.release();
}

// --- saves ------------------------------------------------------------------------------------------

void TRirExportFormBase::SavePicture(const AnsiString& FileName)
{
    TWaitCursor wait(crDefault);
    TRirExportFormat* format = SelectedFormat();
    // The file's extension chooses the format ahead of the selection, compared without case, so
    // "chart.GIF" matches "gif".
    const AnsiString extension = UpperCase(ExtractFileExt(FileName));
    TStrings* items = LBFormat->Items();
    for (int i = 0; i < items->Count(); ++i) {
        auto* f = static_cast<TRirExportFormat*>(items->Objects(i));
        if (!extension.IsEmpty() && "." + UpperCase(f->FileExtension()) == extension) {
            format = f;
            break;
        }
    }
    // With no selection and no extension match, nothing is saved.
    if (!format)
        return;
    // The size edits decide the picture size, whatever the panel's own size is.
    format->Width = UDWidth->Position();
    format->Height = UDHeight->Position();
    format->SaveToFile(FileName);
}

void TRirExportFormBase::SaveNative(const AnsiString& FileName)
{
    TWaitCursor wait(crDefault);
    // Whatever extension the chosen name had is replaced by the native one.
    DoSaveNativeToFile(ChangeFileExt(FileName, "." + NativeExtension), CBNativeData->Checked());
}

void TRirExportFormBase::SaveData(const AnsiString& FileName)
{
    TWaitCursor wait(crDefault);
    std::unique_ptr<TSeriesData> data(CreateData());
    // The base form creates no data, so nothing is saved there.
    if (data)
        data->SaveToFile(FileName);
}

// --- buttons ------------------------------------------------------------------------------------------

void TRirExportFormBase::BCopyClick(TObject*)
{
    TTabSheet* page = PageControl1->ActivePage();
    if (page == TabPicture) {
        if (TRirExportFormat* format = SelectedFormat()) {
            format->Width = UDWidth->Position();
            format->Height = UDHeight->Position();
            format->CopyToClipboard();
        }
    } else if (page == TabData) {
        TWaitCursor wait(crDefault);
        std::unique_ptr<TSeriesData> data(CreateData());
        if (data)
            data->CopyToClipboard();
    } else if (NativeAsText()) {
        std::unique_ptr<TMemoryStream> stream(CreateNativeStream());
        // The whole stream is read as text; an empty stream skips the read. Conversion through
        // c_str stops at any NUL byte.
        std::string text(static_cast<std::size_t>(stream->Size()), '\0');
        stream->SetPosition(0);
        if (!text.empty())
            stream->ReadBuffer(text.data(), static_cast<int>(text.size()));
        Clipboard()->SetAsText(AnsiString(text.c_str()));
    }
}

void TRirExportFormBase::BSaveClick(TObject*)
{
    TTabSheet* page = PageControl1->ActivePage();
    if (page == TabPicture) {
        TRirExportFormat* format = SelectedFormat();
        if (!format)
            return;
        // The filter index points the dialog at the selected format's own entry, which can differ
        // from the list position when formats take two entries.
        SaveDialogPicture->DefaultExt = format->FileExtension();
        SaveDialogPicture->FilterIndex = format->FileFilterIndex();
        SaveDialogPicture->FileName = AnsiString();
        if (SaveDialogPicture->Execute())
            SavePicture(SaveDialogPicture->FileName);
    } else if (page == TabNative) {
        SaveDialogNative->FileName = AnsiString();
        SaveDialogNative->Filter = NativeFilter;
        SaveDialogNative->DefaultExt = NativeExtension;
        if (SaveDialogNative->Execute())
            SaveNative(SaveDialogNative->FileName);
    } else {
        SaveDialogData->FileName = AnsiString();
        SaveDialogData->FilterIndex = GetDataFilterIndex();
        if (SaveDialogData->Execute()) {
            const int index = SaveDialogData->FilterIndex;
            // The entry the user picked sets the data format back: entries 6 to 8 give items 1 to
            // 3, and any text entry gives item 0. The delimiter choice is left as it was.
            RGText->SetItemIndex(index > 5 ? index - 5 : 0);
            SaveData(SaveDialogData->FileName);
        }
    }
}

void TRirExportFormBase::BSendClick(TObject*)
{
    // Each send gets its own temporary folder; an empty name means none could be created.
    const AnsiString folder = CreatePrivateTempFolder();
    if (folder.IsEmpty())
        throw Exception(RirMsg_CanNotFindTempPath);
    // The file is named after DefaultName; each page below adds its extension.
    AnsiString name = folder + "/" + DefaultName;
    TTabSheet* page = PageControl1->ActivePage();
    auto removeAll = [&] {
        std::remove(FileSystemName(name).c_str());
        std::remove(FileSystemName(folder).c_str());
    };
    try {
        if (page == TabPicture) {
            TRirExportFormat* format = SelectedFormat();
            // Without a selected format nothing was written, but the folder is still removed
            // before returning.
            if (!format) {
                removeAll();
                return;
            }
            name = ChangeFileExt(name, "." + format->FileExtension());
            SavePicture(name);
        } else if (page == TabNative) {
            name = ChangeFileExt(name, "." + NativeExtension);
            SaveNative(name);
        } else {
            // The data file takes the extension of the filter entry matching the current choice,
            // such as "csv" from "*.csv".
            name = ChangeFileExt(
                name, "." + FilterEntryExtension(SaveDialogData->Filter, GetDataFilterIndex()));
            SaveData(name);
        }
        // A hand-off failure throws, and the catch below removes the file and the folder.
        RirEmailFile(name, DefaultName);
    } catch (...) {
        // Nothing of a failed hand-off stays behind.
        removeAll();
        throw;
    }
    // The mail program reads the file later: it goes when the program ends.
    MailedFiles().push_back(name);
    MailedFiles().push_back(folder);
}

// ---------------------------------------------------------------------------------------------------
// Free functions

void RirFillPictureDialog(TSaveDialog* ADialog, TCustomRirPanel* APanel, TStrings* AList)
{
    // The counter starts at 0 for an empty filter and 1 otherwise. Each format then advances it
    // through IncFileFilterIndex, and the metafile format takes two entries.
    int counter = ADialog->Filter.IsEmpty() ? 0 : 1;
    if (!RirExportFormats)
        return;
    for (int i = 0; i < RirExportFormats->Count(); ++i) {
        // Each format is created anew from its class. Without a list it is freed at the end of its
        // turn; with one, the list takes it over.
        std::unique_ptr<TRirExportFormat> format(RirExportFormats->Get(i)->Create());
        format->Panel = APanel;
        format->IncFileFilterIndex(counter);
        // Entries are joined with '|' after any that are already in the filter.
        if (!ADialog->Filter.IsEmpty())
            ADialog->Filter = ADialog->Filter + "|";
        ADialog->Filter = ADialog->Filter + format->FileFilter();
        if (AList) {
            const AnsiString description = WithoutAmpersands(format->Description());
            AList->AddObject(description, format.release());
        }
    }
}

void RirSavePanel(TRirExportFormatClass AFormat, TCustomRirPanel* APanel)
{
    std::unique_ptr<TRirExportFormat> format(AFormat->Create());
    format->Panel = APanel;
    TSaveDialog dialog(nullptr);
    // The dialog offers only this format's filter, and the format is freed on return whether or
    // not the user saved.
    dialog.Filter = format->FileFilter();
    dialog.DefaultExt = format->FileExtension();
    dialog.Options << ofOverwritePrompt;
    if (dialog.Execute())
        format->SaveToFile(dialog.FileName);
}

void RirEmailFile(const AnsiString& FileName, const AnsiString& Subject)
{
    const int result = SendMailWithAttachment(Subject, FileName);
    // Any non-zero result of the hand-off becomes an exception carrying that code.
    if (result != 0)
        throw Exception(Format(RirMsg_CanNotEmailChart, result));
}

void RirExport(TComponent* AOwner, TCustomRirPanel* APanel)
{
    std::unique_ptr<TRirExportForm> form(CreateForm<TRirExportForm>(AOwner));
    // Taking the form away from its owner leaves the unique pointer as its only owner, so the form
    // is freed exactly once, when this function returns.
    if (form->Owner())
        form->Owner()->RemoveComponent(form.get());
    // FormShow reads ExportPanel, so the panel must be set before the form is shown.
    form->ExportPanel = APanel;
    form->ShowModal();
}

void InitializeRirExportForm()
{
    RegisterClassesOf<TRirExportFormBase, TRirExportForm>();
}

void FinalizeRirExportForm()
{
    // Files first, then their (now empty) folders.
    for (const AnsiString& path : MailedFiles())
        std::remove(FileSystemName(path).c_str());
    // Clearing the list means a second call removes nothing twice.
    MailedFiles().clear();
    // The derived class is unregistered first, the reverse of the order in which both were
    // registered.
    UnRegisterClass(TRirExportForm::StaticClass());
    UnRegisterClass(TRirExportFormBase::StaticClass());
}

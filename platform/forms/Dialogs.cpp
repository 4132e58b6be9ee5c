#include "platform/forms/Dialogs.h"

#include "platform/forms/DialogLanguage.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/Printers.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The form of the message dialogs; its class name lets a modal script tell it from other forms.
class TMessageForm : public TForm {
    KELVANOR_CLASS(TMessageForm, TForm)
public:
    using TForm::TForm;
    ~TMessageForm() override;
};

KELVANOR_CLASS_IMPL(TMessageForm)

namespace {

// The program is on its way out (Application->Terminate): a dialog would only hold up its end.
bool ProgramEnding()
{
    return Application && Application->Terminated();
}

struct ButtonInfo {
    TMsgDlgBtn button;
    const char* name;
    const char* caption;
    TModalResult result;
};

const ButtonInfo kButtons[] = {
    {mbYes, "Yes", "&Yes", mrYes},
    {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},
    {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore},
    {mbAll, "All", "&All", mrAll},
    {mbNoToAll, "NoToAll", "N&o to All", mrNoToAll},
    {mbYesToAll, "YesToAll", "Yes to &All", mrYesToAll},
    {mbHelp, "Help", "&Help", mrNone},
};

AnsiString DialogCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return Application ? Application->Title() : AnsiString();
    }
}

constexpr int kIconSize = 32;

// The window system's picture for the kind of message, on the dialog's colour, in an image named
// "Image"; none for a custom message.
TImage* MessageIcon(TForm* form, TMsgDlgType type)
{
    QStyle::StandardPixmap kind;
    switch (type) {
    case mtWarning: kind = QStyle::SP_MessageBoxWarning; break;
    case mtError: kind = QStyle::SP_MessageBoxCritical; break;
    case mtInformation: kind = QStyle::SP_MessageBoxInformation; break;
    case mtConfirmation: kind = QStyle::SP_MessageBoxQuestion; break;
    default: return nullptr;
    }
    QImage picture(kIconSize, kIconSize, QImage::Format_RGB32);
    picture.fill(ToQColor(form->Color()));
    {
        QPainter painter(&picture);
        QApplication::style()->standardIcon(kind).paint(&painter, 0, 0, kIconSize, kIconSize);
    }
    auto* image = new TImage(form);
    image->SetName("Image");
    image->SetParent(form);
    QImageToBitmap(picture, image->Picture()->Bitmap());
    return image;
}

} // namespace

TForm* CreateMessageDialog(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons)
{
    auto* form = new TMessageForm(Application);
    try {
        form->SetBorderStyle(bsDialog);
        form->SetPosition(poScreenCenter);
        form->SetCaption(DialogCaption(type));
        QFontMetrics fm(ToQFont(form->Font()));
        QRect text = fm.boundingRect(QRect(0, 0, 400, 1000), Qt::TextWordWrap, ToQ(msg));
        // The icon of the kind left of the text; a custom message has none.
        int textLeft = 16;
        if (TImage* icon = MessageIcon(form, type)) {
            icon->SetBounds(16, 16, kIconSize, kIconSize);
            textLeft = 16 + kIconSize + 16;
            text.setHeight(std::max(text.height(), kIconSize));
        }
        auto* label = new TLabel(form);
        label->SetName("Message");
        label->SetParent(form);
        label->SetWordWrap(true);
        label->SetAutoSize(false);
        label->SetCaption(msg);
        label->SetBounds(textLeft, 16, text.width() + 8, text.height() + 4);

        int count = 0;
        for (const ButtonInfo& b : kButtons)
            if (buttons.Contains(b.button))
                ++count;
        const int bw = 75, bh = 25, gap = 8;
        int rowWidth = count * bw + std::max(0, count - 1) * gap;
        int width = std::max(textLeft + text.width() + 24, rowWidth + 32);
        int top = 16 + text.height() + 20;
        int x = (width - rowWidth) / 2;
        bool first = true;
        for (const ButtonInfo& b : kButtons) {
            if (!buttons.Contains(b.button))
                continue;
            auto* btn = new TButton(form);
            btn->SetName(b.name);
            btn->SetParent(form);
            btn->SetCaption(b.caption);
            btn->SetModalResult(b.result);
            btn->SetBounds(x, top, bw, bh);
            if (first)
                btn->SetDefault(true);
            // Escape answers Cancel, else No; a message with only OK is dismissed by it too.
            if (b.button == mbCancel || (b.button == mbNo && !buttons.Contains(mbCancel))
                || (b.button == mbOK && count == 1))
                btn->SetCancel(true);
            first = false;
            x += bw + gap;
        }
        form->SetClientWidth(width);
        form->SetClientHeight(top + bh + 16);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

int MessageDlg(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    std::unique_ptr<TForm> dlg(CreateMessageDialog(msg, type, buttons));
    return dlg->ShowModal();
}

int MessageDlgPos(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int, int X, int Y)
{
    std::unique_ptr<TForm> dlg(CreateMessageDialog(msg, type, buttons));
    if (X >= 0)
        dlg->SetLeft(X);
    if (Y >= 0)
        dlg->SetTop(Y);
    if (X >= 0 || Y >= 0)
        dlg->SetPosition(poDesigned);
    return dlg->ShowModal();
}

namespace {
std::vector<TForm*>& MessageWindows()
{
    static std::vector<TForm*> windows;
    return windows;
}

void ForgetMessageWindow(TForm* form)
{
    auto& windows = MessageWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), form), windows.end());
}
} // namespace

// A message window may also go with its owner, the application.
TMessageForm::~TMessageForm()
{
    ForgetMessageWindow(this);
}

void ShowMessageWindow(const AnsiString& msg, const AnsiString& caption)
{
    if (TModalHandler* handler = ModalHandler()) {
        TModalRequest request;
        request.Kind = TModalKind::MessageWindow;
        request.ClassName = "TMessageForm";
        request.Caption = caption;
        request.Text = msg;
        request.Flags = MB_OK;
        handler->Answer(request);
        return;
    }
    for (TForm* open : MessageWindows()) {
        auto* label = dynamic_cast<TLabel*>(open->FindComponent("Message"));
        if (open->Caption() == caption && label && label->Caption() == msg) {
            open->BringToFront();
            return;
        }
    }
    TForm* form = CreateMessageDialog(msg, mtCustom, TMsgDlgButtons {mbOK});
    form->SetCaption(caption);
    if (auto* ok = dynamic_cast<TButton*>(form->FindComponent("OK")))
        ok->OnClick = [form](TObject*) { form->Close(); };
    form->OnClose = [form](TObject*, TCloseAction& action) {
        action = caFree;
        ForgetMessageWindow(form);
    };
    MessageWindows().push_back(form);
    form->Show();
}

int OpenMessageWindows()
{
    return static_cast<int>(MessageWindows().size());
}

// ---------------------------------------------------------------------------------------------------
// Common dialogs

KELVANOR_CLASS_IMPL(TCommonDialog)

TCommonDialog::TCommonDialog(TComponent* AOwner)
    : TComponent(AOwner)
{
}
TCommonDialog::~TCommonDialog() = default;

namespace {
const char* const kOpenOptionNames[]
    = {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
        "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
        "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
        "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing"};
const TEnumInfo kOpenOptionInfo {kOpenOptionNames, 20};

// "Data|*.csv|All (*.*)|*.*" -> "Data (*.csv);;All (*.*)": the dialog reads the patterns from the
// last brackets, so a description that already shows them is not given them a second time.
QStringList FilterToQt(const AnsiString& filter)
{
    QStringList parts = ToQ(filter).split('|');
    QStringList result;
    // The dialog reads the patterns from the parenthesis at the end and, hiding the filter
    // details, shows the description before it: the description exactly as the program wrote it,
    // whether it names its patterns ("Data files (*.csv,*.xlu)") or not ("All files").
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        result << parts[i] + " (" + patterns + ")";
    }
    return result;
}

// The 0-based position of a filter the dialog reports, or -1. The dialog names a filter by its full
// text or, while it hides the patterns, by the description alone, as its list shows it.
int FilterPosition(const QStringList& filters, const QString& reported)
{
    if (const auto at = filters.indexOf(reported); at >= 0)
        return static_cast<int>(at);
    const QString shown = reported.trimmed();
    for (int i = 0; i < filters.size(); ++i) {
        const QString& full = filters[i];
        const auto open = full.lastIndexOf(" (");
        if (open >= 0 && full.left(open).trimmed() == shown)
            return i;
    }
    return -1;
}

// The extension the filter at FilterIndex (1-based) names in its first pattern ("*.gif" -> "gif");
// empty for a pattern that names none ("*.*", "*").
AnsiString FilterExtension(const AnsiString& filter, int filterIndex)
{
    QStringList parts = ToQ(filter).split('|');
    const int at = 2 * (filterIndex - 1) + 1;
    if (filterIndex < 1 || at >= parts.size())
        return AnsiString();
    QString first = parts[at].split(';').value(0).trimmed();
    if (!first.startsWith("*."))
        return AnsiString();
    QString ext = first.mid(2);
    if (ext.isEmpty() || ext.contains('*') || ext.contains('?') || ext.contains('.'))
        return AnsiString();
    return FromQ(ext);
}

// A file's date as the file dialogs show it in the dialogs' language: German as the program itself
// writes dates (day.month.year, 24-hour time); English in the system's form when the system speaks
// English, else in the American one.
QString DialogDateText(const QDateTime& time)
{
    if (DialogLanguage() == TDialogLanguage::German)
        return QLocale(QLocale::German, QLocale::Germany).toString(time, QStringLiteral("dd.MM.yyyy HH:mm"));
    const QLocale system = QLocale::system();
    const QLocale english
        = system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates);
    return english.toString(time, QLocale::ShortFormat);
}

// The file dialogs' files with the date column in the dialogs' language. The toolkit's model writes
// the dates in the system's form whatever language the dialog speaks; everything else, sorting by
// date among it, stays the model's.
class TDialogFiles : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The model's columns: name, size, type, date modified.
    static constexpr int DateColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != DateColumn || !files)
            return QIdentityProxyModel::data(index, role);
        const QDateTime modified = files->lastModified(mapToSource(index));
        return modified.isValid() ? DialogDateText(modified) : QString();
    }
};

// The toolkit measures the date column for its own form of a date; a longer one would be cut short
// in the middle, losing the year. The column is made as wide as the dialog's dates; one the user
// made wider before stays so.
void FitDateColumn(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>("treeView");
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    int text = 0;
    for (const QTime& time : {QTime(10, 58), QTime(22, 58)})
        text
            = std::max(text, metrics.horizontalAdvance(DialogDateText(QDateTime(QDate(2026, 12, 28), time))));
    // The item's text keeps this margin on either side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QHeaderView* header = view->header();
    const int column = TDialogFiles::DateColumn;
    header->resizeSection(column, std::max(header->sectionSize(column), text + 2 * margin));
}

// True when the last part of the path has an extension: a dot after its first character.
bool HasExtension(const AnsiString& path)
{
    const std::string& s = path.str();
    const std::size_t slash = s.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = s.rfind('.');
    return dot != std::string::npos && dot > start && dot + 1 < s.size();
}
} // namespace

namespace {
AnsiString& UnusableFileNameSlot()
{
    static AnsiString text = "This file name cannot be used: it holds characters that do not reach the "
                             "file system unchanged, such as \"\\\". Please choose another name.";
    return text;
}
} // namespace

void SetUnusableFileNameText(const AnsiString& text)
{
    UnusableFileNameSlot() = text;
}

AnsiString UnusableFileNameText()
{
    return UnusableFileNameSlot();
}

bool FileNameFromQt(const QString& chosen, AnsiString& name)
{
    // The bytes the toolkit itself would open; the name is usable when it gives them back.
    const QByteArray bytes = QFile::encodeName(chosen);
    const std::string_view utf8(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    name = FromFileSystemName(utf8);
    return FileSystemName(name) == utf8;
}

QString FileNameToQt(const AnsiString& name)
{
    return QFile::decodeName(QByteArray::fromStdString(FileSystemName(name)));
}

AnsiString SaveDialogFileName(
    const AnsiString& typed, const AnsiString& filter, int filterIndex, const AnsiString& defaultExt)
{
    // Without a default extension the dialog adds none, whatever the filter (the program adds its
    // own, as the data files' names do).
    if (typed.IsEmpty() || defaultExt.IsEmpty() || HasExtension(typed))
        return typed;
    AnsiString ext = FilterExtension(filter, filterIndex);
    if (ext.IsEmpty())
        ext = defaultExt;
    AnsiString name = typed;
    if (name[name.Length()] != '.')
        name += ".";
    return name + ext;
}

KELVANOR_PUBLISHED(TOpenDialog)
{
    p.Field("Title", &TOpenDialog::Title);
    p.Field("Filter", &TOpenDialog::Filter);
    p.Field("FilterIndex", &TOpenDialog::FilterIndex).Default(1);
    p.Field("FileName", &TOpenDialog::FileName);
    p.Field("DefaultExt", &TOpenDialog::DefaultExt);
    p.Field("InitialDir", &TOpenDialog::InitialDir);
    p.Field("Options", &TOpenDialog::Options, &kOpenOptionInfo);
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner)
{
}

bool TOpenDialog::Execute()
{
    const TModalScope modal;
    if (TModalHandler* handler = ModalHandler()) {
        TModalRequest request;
        request.Kind = IsSave() ? TModalKind::SaveDialog : TModalKind::OpenDialog;
        request.ClassName = ClassName();
        request.Caption = Title;
        request.Filter = Filter;
        request.FileName = FileName;
        TModalAnswer answer = handler->Answer(request);
        if (!answer.Accepted)
            return false;
        FileName = answer.FileName;
        if (answer.FilterIndex > 0)
            FilterIndex = answer.FilterIndex;
        if (IsSave())
            FileName = SaveDialogFileName(FileName, Filter, FilterIndex, DefaultExt);
        return true;
    }
    if (ProgramEnding())
        return false;
    QFileDialog dlg(nullptr, ToQ(Title), FileNameToQt(InitialDir));
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setOption(QFileDialog::HideNameFilterDetails, true);
    dlg.setProxyModel(new TDialogFiles(&dlg));
    FitDateColumn(dlg);
    QStringList filters = FilterToQt(Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dlg.selectNameFilter(filters[FilterIndex - 1]);
    }
    // A name typed without an extension takes the chosen filter's (or DefaultExt), before the
    // dialog asks whether to replace an existing file of that name.
    auto suffixFor = [&](int index) {
        AnsiString ext = DefaultExt.IsEmpty() ? AnsiString() : FilterExtension(Filter, index);
        return ToQ(ext.IsEmpty() ? DefaultExt : ext);
    };
    dlg.setDefaultSuffix(suffixFor(FilterIndex));
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& chosen) {
        const int at = FilterPosition(filters, chosen);
        if (at >= 0)
            dlg.setDefaultSuffix(suffixFor(at + 1));
    });
    if (!FileName.IsEmpty())
        dlg.selectFile(FileNameToQt(FileName));
    if (IsSave()) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !Options.Contains(ofOverwritePrompt));
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    SettlePendingActivations();
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        AnsiString chosen;
        if (FileNameFromQt(dlg.selectedFiles().first(), chosen)) {
            FileName = chosen;
            break;
        }
        MessageDlg(UnusableFileNameText() + "\n\n" + chosen, mtError, {mbOK});
    }
    const int index = FilterPosition(filters, dlg.selectedNameFilter());
    if (index >= 0)
        FilterIndex = index + 1;
    if (IsSave())
        FileName = SaveDialogFileName(FileName, Filter, FilterIndex, DefaultExt);
    return true;
}

KELVANOR_CLASS_IMPL(TSaveDialog)
TSaveDialog::TSaveDialog(TComponent* AOwner)
    : TOpenDialog(AOwner)
{
}

namespace {
bool AskHook(TModalKind kind, TComponent* dialog, TModalAnswer* out = nullptr)
{
    TModalRequest request;
    request.Kind = kind;
    request.ClassName = dialog->ClassName();
    request.Dialog = dialog;
    TModalAnswer answer = ModalHandler()->Answer(request);
    if (out)
        *out = answer;
    return answer.Accepted;
}
} // namespace

KELVANOR_CLASS_IMPL(TPrinterSetupDialog)
TPrinterSetupDialog::TPrinterSetupDialog(TComponent* AOwner)
    : TCommonDialog(AOwner)
{
}

bool TPrinterSetupDialog::Execute()
{
    const TModalScope modal;
    if (ModalHandler())
        return AskHook(TModalKind::PrinterSetup, this);
    if (ProgramEnding())
        return false;
    // The dialog opens on what the program's printer will print: its paper and orientation.
    TPrinter* program = Printer();
    QPrinter printer;
    printer.setPageSize(QPageSize(program->Paper() == ppLetter ? QPageSize::Letter : QPageSize::A4));
    printer.setPageOrientation(
        program->Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dlg(&printer);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (program->Printing())
        return true;
    program->SetOrientation(
        printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
    program->SetPaper(printer.pageLayout().pageSize().id() == QPageSize::Letter ? ppLetter : ppA4);
    return true;
}

KELVANOR_PUBLISHED(TPrintDialog)
{
    p.Field("Copies", &TPrintDialog::Copies).Default(1);
    p.Field("FromPage", &TPrintDialog::FromPage).Default(0);
    p.Field("ToPage", &TPrintDialog::ToPage).Default(0);
    p.Field("MinPage", &TPrintDialog::MinPage).Default(0);
    p.Field("MaxPage", &TPrintDialog::MaxPage).Default(0);
}
TPrintDialog::TPrintDialog(TComponent* AOwner)
    : TCommonDialog(AOwner)
{
}

namespace {
// What the user chose, kept within the limits the program gave: the first page not past the last.
void KeepPageRange(TPrintDialog* d)
{
    if (!d->Options.Contains(poPageNums) || d->PrintRange != prPageNums)
        return;
    const int lo = std::min(d->MinPage, d->MaxPage);
    const int hi = std::max(d->MinPage, d->MaxPage);
    if (hi > 0) {
        d->FromPage = std::clamp(d->FromPage, lo, hi);
        d->ToPage = std::clamp(d->ToPage, lo, hi);
    }
    if (d->ToPage < d->FromPage)
        std::swap(d->FromPage, d->ToPage);
}
} // namespace

bool TPrintDialog::Execute()
{
    const TModalScope modal;
    if (ModalHandler()) {
        if (!AskHook(TModalKind::PrintDialog, this))
            return false;
        KeepPageRange(this);
        return true;
    }
    if (ProgramEnding())
        return false;
    QPrinter printer;
    QPrintDialog dlg(&printer);
    QAbstractPrintDialog::PrintDialogOptions options = dlg.options();
    options.setFlag(QAbstractPrintDialog::PrintPageRange, Options.Contains(poPageNums));
    options.setFlag(QAbstractPrintDialog::PrintSelection, Options.Contains(poSelection));
    options.setFlag(QAbstractPrintDialog::PrintToFile, !Options.Contains(poDisablePrintToFile));
    dlg.setOptions(options);
    if (Options.Contains(poPageNums)) {
        dlg.setMinMax(std::max(1, MinPage), std::max({1, MinPage, MaxPage}));
        if (FromPage > 0 && ToPage >= FromPage)
            dlg.setFromTo(FromPage, ToPage);
    }
    dlg.setPrintRange(PrintRange == prPageNums ? QAbstractPrintDialog::PageRange
            : PrintRange == prSelection        ? QAbstractPrintDialog::Selection
                                               : QAbstractPrintDialog::AllPages);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    Copies = printer.copyCount();
    switch (dlg.printRange()) {
    case QAbstractPrintDialog::PageRange:
        PrintRange = prPageNums;
        FromPage = dlg.fromPage();
        ToPage = dlg.toPage();
        break;
    case QAbstractPrintDialog::Selection: PrintRange = prSelection; break;
    default: PrintRange = prAllPages; break;
    }
    KeepPageRange(this);
    return true;
}

KELVANOR_PUBLISHED(TColorDialog)
{
    p.Field("Color", &TColorDialog::Color);
    p.Object("CustomColors", &TColorDialog::CustomColors);
}
TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner)
    , Color(clBlack)
    , FCustomColors(std::make_unique<TStringList>())
{
}

TColorDialog::~TColorDialog() = default;

void TColorDialog::SetCustomColors(TStrings* value)
{
    FCustomColors->Assign(value);
}

namespace {
constexpr int kCustomColorSlots = 16;

AnsiString CustomColorName(int slot)
{
    return AnsiString("Color") + AnsiString(static_cast<char>('A' + slot));
}

// Puts the listed custom colours into the native dialog's slots; unlisted or unreadable ones are
// empty (white), so the dialog shows exactly the list.
void CustomColorsToNative(TStrings* list)
{
    for (int slot = 0; slot < kCustomColorSlots; ++slot) {
        QColor color(Qt::white);
        const std::string text = list->Values(CustomColorName(slot)).Trim().c_str();
        if (text.size() == 6 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            color = QColor::fromRgb(static_cast<QRgb>(std::stoul(text, nullptr, 16)));
        QColorDialog::setCustomColor(slot, color);
    }
}

void CustomColorsFromNative(TStrings* list)
{
    list->BeginUpdate();
    list->Clear();
    for (int slot = 0; slot < kCustomColorSlots; ++slot) {
        QColor c = QColorDialog::customColor(slot);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", c.red() & 0xFF, c.green() & 0xFF, c.blue() & 0xFF);
        list->Add(CustomColorName(slot) + "=" + hex);
    }
    list->EndUpdate();
}
} // namespace

bool TColorDialog::Execute()
{
    const TModalScope modal;
    CustomColorsToNative(FCustomColors.get());
    if (ModalHandler()) {
        TModalAnswer answer;
        if (!AskHook(TModalKind::ColorDialog, this, &answer))
            return false;
        if (answer.HasColor)
            Color = static_cast<TColor>(answer.Color);
        CustomColorsFromNative(FCustomColors.get());
        return true;
    }
    if (ProgramEnding())
        return false;
    QColor c = QColorDialog::getColor(ToQColor(Color));
    if (!c.isValid())
        return false;
    Color = RGB(c.red(), c.green(), c.blue());
    CustomColorsFromNative(FCustomColors.get());
    return true;
}

KELVANOR_PUBLISHED(TFontDialog)
{
    p.Object("Font", &TFontDialog::Font);
}
TFontDialog::TFontDialog(TComponent* AOwner)
    : TCommonDialog(AOwner)
    , FFont(std::make_unique<TFont>())
{
}
TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* value)
{
    FFont->Assign(value);
}

bool TFontDialog::Execute()
{
    const TModalScope modal;
    if (ModalHandler())
        return AskHook(TModalKind::FontDialog, this);
    if (ProgramEnding())
        return false;
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, ToQFont(FFont.get()));
    if (!ok)
        return false;
    FFont->SetName(FromQ(f.family()));
    FFont->SetHeight(-(f.pixelSize() > 0 ? f.pixelSize() : MulDiv(f.pointSize(), 96, 72)));
    TFontStyles st;
    if (f.bold())
        st << fsBold;
    if (f.italic())
        st << fsItalic;
    if (f.underline())
        st << fsUnderline;
    if (f.strikeOut())
        st << fsStrikeOut;
    FFont->SetStyle(st);
    return true;
}

void RegisterDialogsClasses()
{
    RegisterClassesOf<TMessageForm, TOpenDialog, TSaveDialog, TPrinterSetupDialog, TPrintDialog, TColorDialog,
        TFontDialog>();
}

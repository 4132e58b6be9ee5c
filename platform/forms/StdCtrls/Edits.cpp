// Edits: the one-line edit and the memo, their texts, selection, read-only state, the memo's lines
// kept in step with the document and the height its text needs.

#include "platform/forms/StdCtrls.h"

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

extern const TEnumInfo& BorderStyleEnumInfo();
extern const TEnumInfo& AlignmentEnumInfo();

namespace {
const char* const kScrollNames[] = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const TEnumInfo kScrollInfo {kScrollNames, 4};
const char* const kCharCaseNames[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
const TEnumInfo kCharCaseInfo {kCharCaseNames, 3};
} // namespace

// ---------------------------------------------------------------------------------------------------
// Edits

KELVANOR_PUBLISHED(TCustomEdit)
{
    p.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
    p.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    p.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, &kCharCaseInfo)
        .Default(ecNormal);
    p.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, &BorderStyleEnumInfo())
        .Default(bsSingle);
    p.Event("OnChange", &TCustomEdit::OnChange);
}

TCustomEdit::TCustomEdit(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
}

void TCustomEdit::SetMaxLength(int value)
{
    FMaxLength = value;
    ApplyMaxLength();
}

void TCustomEdit::SetReadOnly(bool value)
{
    FReadOnly = value;
    ApplyReadOnly();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        e->setFrame(value != bsNone);
}

void TCustomEdit::ApplyReadOnly()
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        e->setReadOnly(FReadOnly);
    if (auto* e = qobject_cast<QPlainTextEdit*>(Impl()->Widget.data()))
        e->setReadOnly(FReadOnly);
}

void TCustomEdit::ApplyMaxLength()
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        e->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

// A memo's widget, with the lines that wait for it put in first (see TMemoStrings).
static QPlainTextEdit* SettledMemo(const TCustomEdit* edit);

int TCustomEdit::SelStart() const
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    if (auto* e = SettledMemo(this))
        return e->textCursor().selectionStart();
    return 0;
}

void TCustomEdit::SetSelStart(int value)
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        e->setCursorPosition(value);
    if (auto* e = SettledMemo(this)) {
        QTextCursor c = e->textCursor();
        c.setPosition(value);
        e->setTextCursor(c);
    }
}

int TCustomEdit::SelLength() const
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        return static_cast<int>(e->selectedText().size());
    if (auto* e = SettledMemo(this))
        return e->textCursor().selectionEnd() - e->textCursor().selectionStart();
    return 0;
}

void TCustomEdit::SetSelLength(int value)
{
    int start = SelStart();
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        e->setSelection(start, value);
    if (auto* e = SettledMemo(this)) {
        QTextCursor c = e->textCursor();
        c.setPosition(start);
        c.setPosition(start + value, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    }
}

AnsiString TCustomEdit::SelText() const
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        return FromQ(e->selectedText());
    if (auto* e = SettledMemo(this))
        return FromQ(e->textCursor().selectedText());
    return AnsiString();
}

// Runs the editing command on the edit's line or on its memo, whichever it has; both kinds of
// widget name the clipboard and selection commands alike.
template <class Command> static void OnEditWidget(TCustomEdit* edit, Command command)
{
    if (auto* e = qobject_cast<QLineEdit*>(edit->Impl()->Widget.data()))
        command(e);
    if (auto* e = SettledMemo(edit))
        command(e);
}

void TCustomEdit::SelectAll()
{
    OnEditWidget(this, [](auto* e) { e->selectAll(); });
}

void TCustomEdit::CutToClipboard()
{
    OnEditWidget(this, [](auto* e) { e->cut(); });
}

void TCustomEdit::CopyToClipboard()
{
    OnEditWidget(this, [](auto* e) { e->copy(); });
}

void TCustomEdit::PasteFromClipboard()
{
    OnEditWidget(this, [](auto* e) { e->paste(); });
}

void TCustomEdit::NativeTextChanged()
{
    if (ComponentState().Contains(csLoading))
        return;
    Guarded([&] { OnChange(this); });
}

namespace {

// A one-line edit holds no line break. The toolkit's line edit takes one that is pasted, dropped or
// set, and shows each of its characters as a blank, so the field would hold lines the user never saw
// (a series named so splits its data file's title line). Each line break (CR LF, CR or LF) becomes
// one blank, in the place where the user saw a gap.
template <class Text> Text OneLine(const Text& text)
{
    using Index = decltype(text.size());
    Text line;
    line.reserve(text.size());
    for (Index i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            line += typename Text::value_type(u' ');
        } else {
            line += text[i];
        }
    }
    return line;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Every change of the line edit's text passes here before it is taken: typed, pasted, dropped, from
// an input method or set by code.
class TOneLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (HasLineBreak(input)) {
            pos = static_cast<int>(OneLine(input.left(pos)).size());
            input = OneLine(input);
        }
        return Acceptable;
    }
};

} // namespace

KELVANOR_PUBLISHED(TEdit)
{
    p.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default('\0');
}

TEdit::TEdit(TComponent* AOwner)
    : TCustomEdit(AOwner)
{
    SetBounds(0, 0, 121, 21);
}

void TEdit::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* edit = new TPeer<QLineEdit>(impl.get());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { NativeTextChanged(); });
    edit->setValidator(new TOneLineValidator(edit));
    impl->Widget = edit;
    TControlAccess::SetImpl(this, std::move(impl));
    ApplyReadOnly();
    ApplyMaxLength();
}

AnsiString TEdit::GetText() const
{
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        return FromQ(e->text());
    return FText;
}

void TEdit::SetText(const AnsiString& value)
{
    AnsiString v(OneLine(value.str()));
    if (FCharCase == ecUpperCase)
        v = v.UpperCase();
    else if (FCharCase == ecLowerCase)
        v = v.LowerCase();
    FText = v;
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        if (e->text() != ToQ(v))
            e->setText(ToQ(v));
}

void TEdit::SetPasswordChar(char value)
{
    FPasswordChar = value;
    if (auto* e = qobject_cast<QLineEdit*>(Impl()->Widget.data()))
        e->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

// The lines of a memo, read from and written to the native document: each line is one block, so the
// document's text is the lines joined by line breaks. An empty document is either no line at all or
// one empty line; the document cannot tell them apart, so the list remembers which one it wrote.
class TMemoStrings : public TStrings {
    KELVANOR_CLASS(TMemoStrings, TStrings)
public:
    TMemoStrings() = default;
    explicit TMemoStrings(TMemo* memo)
        : FMemo(memo)
    {
    }
    TMemo* FMemo = nullptr;
    // The empty document holds one empty line (written by the list, not by the user). Reading the
    // lines puts waiting ones into the document, so these change on reads too.
    mutable bool FOneEmptyLine = false;
    mutable bool FWriting = false;
    // Lines added at the end while the memo cannot be seen. Laying out the document for every
    // line of a hidden event log costs more than the rest of a recording's tick, so they go into
    // the document together: when the memo is shown, or before anything else reads or changes it.
    mutable QStringList FPending;

    // Marks the list's own writes (and ends the mark should a change handler throw).
    struct TWriting {
        explicit TWriting(bool& flag)
            : FFlag(flag)
        {
            FFlag = true;
        }
        ~TWriting() { FFlag = false; }
        bool& FFlag;
    };

    // The user's typing makes the document the only source of the lines again.
    void NativeChanged()
    {
        if (!FWriting)
            FOneEmptyLine = false;
    }

    QPlainTextEdit* Edit() const { return qobject_cast<QPlainTextEdit*>(FMemo->Impl()->Widget.data()); }

    // Puts the waiting lines into the document, as adding them one by one would have: the caret
    // follows them to the end, and the last one is scrolled into view.
    void Settle() const
    {
        if (FPending.isEmpty())
            return;
        QPlainTextEdit* e = Edit();
        if (!e) {
            FPending.clear();
            return;
        }
        const int count = DocumentCount();
        const QStringList lines = std::exchange(FPending, QStringList());
        QTextCursor c(e->document());
        c.movePosition(QTextCursor::End);
        {
            TWriting writing(FWriting);
            c.insertText((count > 0 ? QString("\n") : QString()) + lines.join('\n'));
            e->setTextCursor(c);
            e->ensureCursorVisible();
        }
        FOneEmptyLine = count == 0 && lines.size() == 1 && lines.first().isEmpty();
    }

    QStringList All() const
    {
        Settle();
        QPlainTextEdit* e = Edit();
        if (!e)
            return {};
        if (e->document()->isEmpty())
            return FOneEmptyLine ? QStringList {QString()} : QStringList {};
        return e->toPlainText().split('\n');
    }
    void SetAll(const QStringList& lines)
    {
        FPending.clear();
        QPlainTextEdit* e = Edit();
        if (!e)
            return;
        {
            TWriting writing(FWriting);
            e->setPlainText(lines.join('\n'));
        }
        FOneEmptyLine = lines.size() == 1 && lines.first().isEmpty();
    }
    // Each line is a block of the document; reading one line must not copy the whole text, as
    // event logs are read line by line.
    int DocumentCount() const
    {
        QPlainTextEdit* e = Edit();
        if (!e)
            return 0;
        const QTextDocument* doc = e->document();
        if (doc->isEmpty())
            return FOneEmptyLine ? 1 : 0;
        return doc->blockCount();
    }
    int Count() const override { return DocumentCount() + static_cast<int>(FPending.size()); }
    AnsiString Get(int index) const override
    {
        if (index < 0 || index >= Count())
            Error("List index out of bounds (%d)", index);
        Settle();
        return FromQ(Edit()->document()->findBlockByNumber(index).text());
    }
    void Put(int index, const AnsiString& s) override
    {
        QStringList lines = All();
        if (index < 0 || index >= lines.size())
            Error("List index out of bounds (%d)", index);
        lines[index] = ToQ(s);
        SetAll(lines);
    }
    void Insert(int index, const AnsiString& s) override
    {
        QPlainTextEdit* e = Edit();
        int count = Count();
        if (index < 0 || index > count)
            Error("List index out of bounds (%d)", index);
        if (index == count && e) {
            // Appending is the common case (event logs): no rebuild of the whole text. A memo that
            // cannot be seen takes a single line later, unless a change handler wants to see each
            // one; text with line breaks is several lines, counted only once in the document.
            FPending.append(ToQ(s));
            if (e->isVisible() || FMemo->OnChange || s.str().find_first_of("\r\n") != std::string::npos)
                Settle();
            return;
        }
        QStringList lines = All();
        lines.insert(index, ToQ(s));
        SetAll(lines);
    }
    void Delete(int index) override
    {
        QStringList lines = All();
        if (index < 0 || index >= lines.size())
            Error("List index out of bounds (%d)", index);
        lines.removeAt(index);
        SetAll(lines);
    }
    void Clear() override
    {
        FPending.clear();
        if (QPlainTextEdit* e = Edit()) {
            TWriting writing(FWriting);
            e->clear();
        }
        FOneEmptyLine = false;
    }
};

KELVANOR_CLASS_IMPL(TMemoStrings)

static QPlainTextEdit* SettledMemo(const TCustomEdit* edit)
{
    auto* e = qobject_cast<QPlainTextEdit*>(edit->Impl()->Widget.data());
    if (auto* memo = dynamic_cast<const TMemo*>(edit); memo && e)
        static_cast<TMemoStrings*>(memo->Lines())->Settle();
    return e;
}

namespace {
// Puts a memo's waiting lines into its document as it is shown, before it is painted.
class TShownMemo : public QObject {
public:
    TShownMemo(QObject* parent, TMemoStrings* lines)
        : QObject(parent)
        , FLines(lines)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            FLines->Settle();
        return QObject::eventFilter(watched, event);
    }

private:
    TMemoStrings* FLines;
};
} // namespace

KELVANOR_PUBLISHED(TMemo)
{
    p.Object("Lines", &TMemo::Lines);
    p.Property("ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars, &kScrollInfo).Default(ssNone);
    p.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(true);
    p.Property("Alignment", &TMemo::Alignment, &TMemo::SetAlignment, &AlignmentEnumInfo())
        .Default(taLeftJustify);
    p.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
    p.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
}

TMemo::TMemo(TComponent* AOwner)
    : TCustomEdit(AOwner)
    , FLines(std::make_unique<TMemoStrings>(this))
{
    SetBounds(0, 0, 185, 89);
}

TMemo::~TMemo() = default;

void TMemo::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* edit = new TPeer<QPlainTextEdit>(impl.get());
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
        static_cast<TMemoStrings*>(FLines.get())->NativeChanged();
        NativeTextChanged();
    });
    edit->installEventFilter(new TShownMemo(edit, static_cast<TMemoStrings*>(FLines.get())));
    impl->Widget = edit;
    TControlAccess::SetImpl(this, std::move(impl));
    ApplyReadOnly();
    SetScrollBars(FScrollBars);
    SetWordWrap(FWordWrap);
}

TStrings* TMemo::Lines() const
{
    return FLines.get();
}

void TMemo::SetLines(TStrings* value)
{
    FLines->Assign(value);
}

AnsiString TMemo::GetText() const
{
    return FLines->Text();
}

void TMemo::SetText(const AnsiString& value)
{
    FLines->SetText(value);
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    FScrollBars = value;
    if (auto* e = qobject_cast<QPlainTextEdit*>(Impl()->Widget.data())) {
        bool v = value == ssVertical || value == ssBoth, h = value == ssHorizontal || value == ssBoth;
        e->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        e->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
}

void TMemo::SetWordWrap(bool value)
{
    FWordWrap = value;
    if (auto* e = qobject_cast<QPlainTextEdit*>(Impl()->Widget.data()))
        e->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int TMemo::HeightForText() const
{
    QPlainTextEdit* e = SettledMemo(this);
    if (!e)
        return Height();
    // A memo that has not been shown yet lays out its viewport, and the text in it, for its size only
    // when it is shown; it does so now, so that the lines wrap where they will wrap on the screen.
    e->ensurePolished();
    for (QWidget* w : {static_cast<QWidget*>(e), e->viewport()}) {
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resize(w->size(), QSize());
            QCoreApplication::sendEvent(w, &resize);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
    const QTextDocument* document = e->document();
    const QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Each block's height counts its lines as wrapped; the last block's holds the bottom margin too.
    qreal text = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        text += layout->blockBoundingRect(block).height();
    // The top margin, and one row of pixels more: the memo scrolls unless its text and margins leave
    // the viewport's last row free.
    const int viewport = static_cast<int>(std::ceil(text + document->documentMargin())) + 1;
    // The frame, and a horizontal scroll bar where there is one.
    return viewport + e->height() - e->viewport()->height();
}

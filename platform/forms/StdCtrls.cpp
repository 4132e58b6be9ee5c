/*
 * Builds the standard controls (labels, static text, buttons, check and radio boxes, combo and
 * list boxes, group boxes) on toolkit widgets. Each CreatePeer wraps a peer widget in a
 * TControlImpl and hands it to the control; setters push values to that widget, and state such as
 * check marks, selection and current text is read back from it. List controls keep their items in
 * a string list that rebuilds the native list when it changes. Values read while a form is
 * streamed (item index, combo style and text) wait until Loaded, which applies them in a fixed
 * order.
 */
#include "platform/forms/StdCtrls.h"

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// "&File" -> "File"; "&&" stays one "&".
QString StripAccelerator(const AnsiString& s)
{
    QString q = ToQ(s);
    QString out;
    for (int i = 0; i < q.size(); ++i) {
        // An '&' with a character after it is dropped and that character is kept, so "&&" yields
        // one '&' and "a&b" yields "ab"; a trailing lone '&' stays.
        if (q[i] == '&' && i + 1 < q.size()) {
            ++i;
        }
        out += q[i];
    }
    return out;
}

// Combines one horizontal and one vertical flag: taCenter with tlCenter gives AlignHCenter |
// AlignVCenter, and a value without a case falls to left or top.
Qt::Alignment ToQAlign(TAlignment a, TTextLayout l = tlTop)
{
    Qt::Alignment h = a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    Qt::Alignment v = l == tlCenter ? Qt::AlignVCenter : l == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
    return h | v;
}

// Names in each enum's order, each paired with its count, for the published properties below.
const char* const kAlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumInfo kAlignmentInfo {kAlignmentNames, 3};
const char* const kLayoutNames[] = {"tlTop", "tlCenter", "tlBottom"};
const TEnumInfo kLayoutInfo {kLayoutNames, 3};
const char* const kComboStyleNames[]
    = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"};
const TEnumInfo kComboStyleInfo {kComboStyleNames, 5};
const char* const kCheckStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
const TEnumInfo kCheckStateInfo {kCheckStateNames, 3};

} // namespace

extern const TEnumInfo& BorderStyleEnumInfo();

const TEnumInfo& AlignmentEnumInfo()
{
    return kAlignmentInfo;
}

// ---------------------------------------------------------------------------------------------------
// TLabel

KELVANOR_PUBLISHED(TLabel)
{
    p.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, &kAlignmentInfo)
        .Default(taLeftJustify);
    p.Property("Layout", &TLabel::Layout, &TLabel::SetLayout, &kLayoutInfo).Default(tlTop);
    p.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
    p.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
    p.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
    p.Field("FocusControl", &TLabel::FocusControl);
}

TLabel::TLabel(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 65, 13);
}

void TLabel::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* label = new TPeer<QLabel>(impl.get());
    // Plain text, so a caption is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    impl->Widget = label;
    // The label widget has no click signal of its own, so a press and release inside it make the
    // click.
    impl->SynthesizeClick = true;
    TControlAccess::SetImpl(this, std::move(impl));
    // Runs after SetImpl, since it finds the widget through Impl().
    ApplyAlignment();
}

void TLabel::ApplyAlignment()
{
    if (auto* l = qobject_cast<QLabel*>(Impl()->Widget.data())) {
        l->setAlignment(ToQAlign(FAlignment, FLayout));
        l->setWordWrap(FWordWrap);
        // The label fills its own background only when it is neither transparent nor using its
        // parent's colour; otherwise what lies behind it shows through.
        l->setAutoFillBackground(!FTransparent && !ParentColor());
    }
}

void TLabel::TextChanged()
{
    // The widget shows the caption with its accelerator marks removed, and the size is measured
    // from that same text.
    if (auto* l = qobject_cast<QLabel*>(Impl()->Widget.data()))
        l->setText(StripAccelerator(FText));
    AdjustSize();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustSize();
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize()
{
    // Nothing is measured while the form is read; Loaded measures once the form is done.
    if (!FAutoSize || ComponentState().Contains(csLoading))
        return;
    QFontMetrics fm(ToQFont(Font()));
    QString text = StripAccelerator(FText);
    // With word wrap, the width stays and only the height follows the text, measured in a box of
    // the current width (at least 1) and 10000 high. Without it, both follow. An empty caption is
    // measured as one space, so the label keeps one line's height.
    QSize size = FWordWrap
        ? fm.boundingRect(QRect(0, 0, std::max(1, Width()), 10000), Qt::TextWordWrap, text).size()
        : fm.size(0, text.isEmpty() ? QString(" ") : text);
    if (FWordWrap)
        SetBounds(Left(), Top(), Width(), size.height());
    else
        SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    ApplyAlignment();
}

void TLabel::SetLayout(TTextLayout value)
{
    FLayout = value;
    ApplyAlignment();
}

void TLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    AdjustSize();
}

void TLabel::SetWordWrap(bool value)
{
    FWordWrap = value;
    ApplyAlignment();
    AdjustSize();
}

void TLabel::SetTransparent(bool value)
{
    FTransparent = value;
    ApplyAlignment();
}

// ---------------------------------------------------------------------------------------------------
// TStaticText

KELVANOR_PUBLISHED(TStaticText)
{
    p.Property("Alignment", &TStaticText::Alignment, &TStaticText::SetAlignment, &kAlignmentInfo)
        .Default(taLeftJustify);
    p.Property("AutoSize", &TStaticText::AutoSize, &TStaticText::SetAutoSize).Default(true);
    p.Property("BorderStyle", &TStaticText::BorderStyle, &TStaticText::SetBorderStyle, &BorderStyleEnumInfo())
        .Default(bsNone);
}

TStaticText::TStaticText(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetBounds(0, 0, 65, 17);
}

void TStaticText::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* label = new TPeer<QLabel>(impl.get());
    label->setTextFormat(Qt::PlainText);
    // The static text always fills its background, whatever its colour settings.
    label->setAutoFillBackground(true);
    impl->Widget = label;
    impl->SynthesizeClick = true;
    TControlAccess::SetImpl(this, std::move(impl));
}

void TStaticText::TextChanged()
{
    if (auto* l = qobject_cast<QLabel*>(Impl()->Widget.data())) {
        // Alignment and frame are applied here too, so SetAlignment and SetBorderStyle store their
        // value and call this.
        l->setText(StripAccelerator(FText));
        l->setAlignment(ToQAlign(FAlignment, tlTop));
        l->setFrameStyle(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
    }
    AdjustSize();
}

void TStaticText::FontChanged()
{
    TWinControl::FontChanged();
    AdjustSize();
}

// The caption a form declares arrives while the form is read, when no size is taken: the text is
// measured once the form is complete, or a caption that is never set again keeps the default width.
void TStaticText::Loaded()
{
    TWinControl::Loaded();
    AdjustSize();
}

void TStaticText::AdjustSize()
{
    if (!FAutoSize || ComponentState().Contains(csLoading))
        return;
    QFontMetrics fm(ToQFont(Font()));
    QSize size = fm.size(0, StripAccelerator(FText));
    // A border adds 2 pixels on each side: text measuring 40 by 13 gives a 44 by 17 control.
    int frame = FBorderStyle == bsNone ? 0 : 4;
    SetBounds(Left(), Top(), size.width() + frame, size.height() + frame);
}

void TStaticText::SetAlignment(TAlignment value)
{
    FAlignment = value;
    TextChanged();
}

void TStaticText::SetAutoSize(bool value)
{
    FAutoSize = value;
    AdjustSize();
}

void TStaticText::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    TextChanged();
}

// ---------------------------------------------------------------------------------------------------
// TButton

KELVANOR_CLASS_IMPL(TButtonControl)

KELVANOR_PUBLISHED(TButton)
{
    p.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
    p.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
    p.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
}

TButton::TButton(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

namespace {
// Runs a drawing step of the program with a device context on the widget being painted.
template <class F> void PaintOverWidget(QWidget* w, F&& step)
{
    // The device context draws through this painter. It is deleted before the painter goes out of
    // scope, and the program's step runs inside the application's catch-all.
    QPainter painter(w);
    HDC dc = CreatePainterDC(&painter, w->width(), w->height());
    Guarded([&] { step(dc); });
    delete dc;
}

class TButtonPeer : public TPeer<QPushButton> {
public:
    TButtonPeer(TControlImpl* impl, TButton* button)
        : TPeer<QPushButton>(impl)
        , FButton(button)
    {
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The native face is drawn first, and PaintWindow draws over it, but only while the
        // control still exists.
        QPushButton::paintEvent(e);
        if (FImpl && FImpl->Owner)
            PaintOverWidget(this, [&](HDC dc) { FButton->PaintWindow(dc); });
    }

private:
    TButton* FButton;
};
} // namespace

// Draws nothing over the native face.
void TButton::PaintWindow(HDC)
{
}

void TButton::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* button = new TButtonPeer(impl.get(), this);
    // With auto-default off, a focused button in a dialog does not become the default button; only
    // the Default property makes one.
    button->setAutoDefault(false);
    // The widget is the connection's context, so the connection ends with the widget; Click runs
    // inside the catch-all.
    QObject::connect(button, &QPushButton::clicked, button, [this] { Guarded([&] { Click(); }); });
    impl->Widget = button;
    TControlAccess::SetImpl(this, std::move(impl));
}

void TButton::TextChanged()
{
    if (auto* b = qobject_cast<QPushButton*>(Impl()->Widget.data()))
        b->setText(ToQ(FText));
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    if (auto* b = qobject_cast<QPushButton*>(Impl()->Widget.data()))
        b->setDefault(value);
}

void TButton::Click()
{
    // A button with a modal result sets it on its form before the base click runs. With mrNone, or
    // no parent form, the form is left alone.
    if (FModalResult != mrNone)
        if (TForm* f = GetParentForm(this))
            f->SetModalResult(FModalResult);
    TButtonControl::Click();
}

// ---------------------------------------------------------------------------------------------------
// Check and radio buttons

KELVANOR_PUBLISHED(TCheckBox)
{
    p.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
    // State is not stored, while Checked is, so a grayed box is written as unchecked.
    p.Property("State", &TCheckBox::State, &TCheckBox::SetState, &kCheckStateInfo)
        .Default(cbUnchecked)
        .Stored(false);
    p.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
    p.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, &kAlignmentInfo)
        .Default(taRightJustify);
}

TCheckBox::TCheckBox(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCheckBox::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* box = new TPeer<QCheckBox>(impl.get());
    // Every change of the mark, by the user or by SetState, runs the base class's Click.
    // TCheckBox::Click is not called here, as it would toggle the mark again. Nothing runs while
    // the form is read.
    QObject::connect(box, &QCheckBox::stateChanged, box, [this] {
        if (!ComponentState().Contains(csLoading))
            Guarded([&] { TButtonControl::Click(); });
    });
    impl->Widget = box;
    TControlAccess::SetImpl(this, std::move(impl));
}

void TCheckBox::TextChanged()
{
    if (auto* b = qobject_cast<QCheckBox*>(Impl()->Widget.data()))
        b->setText(ToQ(FText));
}

bool TCheckBox::Checked() const
{
    // Grayed counts as not checked.
    return State() == cbChecked;
}

void TCheckBox::SetChecked(bool value)
{
    SetState(value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckBox::State() const
{
    // The mark lives only in the native box; without one the state reads cbUnchecked.
    auto* b = qobject_cast<QCheckBox*>(Impl()->Widget.data());
    if (!b)
        return cbUnchecked;
    switch (b->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState value)
{
    if (auto* b = qobject_cast<QCheckBox*>(Impl()->Widget.data()))
        b->setCheckState(value == cbChecked ? Qt::Checked
                : value == cbGrayed         ? Qt::PartiallyChecked
                                            : Qt::Unchecked);
}

void TCheckBox::SetAllowGrayed(bool value)
{
    FAllowGrayed = value;
    // A tristate box lets the user click through the grayed state as well.
    if (auto* b = qobject_cast<QCheckBox*>(Impl()->Widget.data()))
        b->setTristate(value);
}

void TCheckBox::Click()
{
    // Toggles the mark; grayed becomes checked, since Checked() is false for it. The change of
    // state then runs the base click through the stateChanged connection.
    SetChecked(!Checked());
}

KELVANOR_PUBLISHED(TRadioButton)
{
    p.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
}

TRadioButton::TRadioButton(TComponent* AOwner)
    : TButtonControl(AOwner)
{
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* button = new TPeer<QRadioButton>(impl.get());
    // Only the button being switched on notifies. The toggled(false) of the button it replaces is
    // ignored, so a change of selection gives one click.
    QObject::connect(button, &QRadioButton::toggled, button, [this](bool on) {
        if (on && !ComponentState().Contains(csLoading))
            Guarded([&] { TButtonControl::Click(); });
    });
    impl->Widget = button;
    TControlAccess::SetImpl(this, std::move(impl));
}

void TRadioButton::TextChanged()
{
    if (auto* b = qobject_cast<QRadioButton*>(Impl()->Widget.data()))
        b->setText(ToQ(FText));
}

bool TRadioButton::Checked() const
{
    auto* b = qobject_cast<QRadioButton*>(Impl()->Widget.data());
    return b && b->isChecked();
}

void TRadioButton::SetChecked(bool value)
{
    auto* b = qobject_cast<QRadioButton*>(Impl()->Widget.data());
    if (!b)
        return;
    if (!value) {
        // A lone radio button cannot be unchecked natively while it is auto-exclusive.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        return;
    }
    b->setChecked(true);
    // Clears every other radio button of the same parent control that still reports checked, each
    // through the unchecking path above.
    if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this && r->Checked())
                r->SetChecked(false);
}

void TRadioButton::Click()
{
    // Checks the button. If it was not checked already, the toggled signal then runs the base
    // click.
    SetChecked(true);
}

// ---------------------------------------------------------------------------------------------------
// Combo and list boxes

// Items of a list control: a string list that rebuilds the native list after every change.
class TListControlItems : public TStringList {
    KELVANOR_CLASS(TListControlItems, TStringList)
public:
    TListControlItems() = default;
    explicit TListControlItems(TCustomListControl* owner)
        : FOwner(owner)
    {
    }
    TCustomListControl* FOwner = nullptr;

protected:
    // Each change rebuilds the native list, except inside a BeginUpdate..EndUpdate batch. FOwner
    // is null for an instance made by the default constructor, and then nothing is rebuilt.
    void Changed() override
    {
        TStringList::Changed();
        if (FOwner && UpdateCount() == 0)
            FOwner->ItemsChanged();
    }
    // A batch of changes (BeginUpdate .. EndUpdate) shows once it ends.
    void SetUpdateState(bool Updating) override
    {
        TStringList::SetUpdateState(Updating);
        // Ending a batch rebuilds once: BeginUpdate, a hundred Add calls and EndUpdate give one
        // rebuild instead of a hundred.
        if (FOwner && !Updating)
            FOwner->ItemsChanged();
    }
};

KELVANOR_CLASS_IMPL(TListControlItems)

KELVANOR_PUBLISHED(TCustomListControl)
{
    p.Object("Items", &TCustomListControl::Items);
    p.Property("Sorted", &TCustomListControl::Sorted, &TCustomListControl::SetSorted).Default(false);
    p.Property("ItemIndex", &TCustomListControl::StreamedItemIndex, &TCustomListControl::SetStreamedItemIndex)
        .Default(-1);
    p.Event("OnDrawItem", &TCustomListControl::OnDrawItem);
}

void TCustomListControl::SetStreamedItemIndex(int value)
{
    // An index read with the form is kept until Loaded, which rebuilds the native list before
    // selecting.
    if (ComponentState().Contains(csLoading)) {
        FPendingItemIndex = value;
        FHasPendingItemIndex = true;
        return;
    }
    SetItemIndex(value);
}

void TCustomListControl::Loaded()
{
    inherited::Loaded();
    if (FHasPendingItemIndex) {
        FHasPendingItemIndex = false;
        ItemsChanged(); // the control shows every streamed item before one is selected
        SetItemIndex(FPendingItemIndex);
    }
}

TCustomListControl::TCustomListControl(TComponent* AOwner)
    : TWinControl(AOwner)
    , FItems(std::make_unique<TListControlItems>(this))
{
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
}

TCustomListControl::~TCustomListControl()
{
    // Members are destroyed after this body, so the items outlive the control's own code. With the
    // back pointer cleared, a change they report then reaches no control.
    static_cast<TListControlItems*>(FItems.get())->FOwner = nullptr;
}

TStrings* TCustomListControl::Items() const
{
    return FItems.get();
}

void TCustomListControl::SetItems(TStrings* value)
{
    FItems->Assign(value);
}

void TCustomListControl::Clear()
{
    FItems->Clear();
}

int TCustomListControl::Count() const
{
    return FItems->Count();
}

void TCustomListControl::SetSorted(bool value)
{
    FSorted = value;
    static_cast<TStringList*>(FItems.get())->SetSorted(value);
}

KELVANOR_PUBLISHED(TComboBox)
{
    p.Property("Style", &TComboBox::Style, &TComboBox::SetStyle, &kComboStyleInfo).Default(csDropDown);
    p.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
    p.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
    p.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight).Default(16);
    p.Event("OnChange", &TComboBox::OnChange);
    p.Event("OnSelect", &TComboBox::OnSelect);
    p.Event("OnDropDown", &TComboBox::OnDropDown);
    p.Event("OnCloseUp", &TComboBox::OnCloseUp);
}

TComboBox::TComboBox(TComponent* AOwner)
    : TCustomListControl(AOwner)
{
    SetBounds(0, 0, 145, 21);
}

namespace {
class TComboPeer : public TPeer<QComboBox> {
public:
    TComboPeer(TControlImpl* impl, TComboBox* combo)
        : TPeer<QComboBox>(impl)
        , FCombo(combo)
    {
    }
    TComboBox* FCombo;

    QSize sizeHint() const override
    {
        // A font change held back while no drop-down list existed is handed on before the toolkit
        // measures the box, so the size hint uses the new font.
        DeliverFontChange();
        return QComboBox::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        DeliverFontChange();
        return QComboBox::minimumSizeHint();
    }
    void showPopup() override
    {
        // The row delegate and any held-back font are in place before OnDropDown runs and before
        // the toolkit shows the list.
        EnsureItemDelegate();
        DeliverFontChange();
        if (FImpl && FImpl->Owner)
            Guarded([&] { FCombo->OnDropDown(FCombo); });
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // OnCloseUp runs only after the list is hidden.
        QComboBox::hidePopup();
        if (FImpl && FImpl->Owner)
            Guarded([&] { FCombo->OnCloseUp(FCombo); });
    }
    bool HasDropDownList() const { return FHasItemDelegate; }
    // Makes the box editable or not. A box whose drop-down list is not made yet gets its edit field
    // as the toolkit gives it, without making the list; the list takes what an editable box's list
    // has when it is made.
    void MakeEditable(bool editable)
    {
        if (editable == isEditable())
            return;
        if (editable && !FHasItemDelegate) {
            auto* edit = new QLineEdit(this);
            edit->setPalette(palette());
            setLineEdit(edit);
            return;
        }
        setEditable(editable);
    }

protected:
    bool event(QEvent* e) override
    {
        // The toolkit handles the event first. Enter and leave then reach the control's MouseEnter
        // and MouseLeave, and the toolkit's result is returned unchanged.
        bool result = TPeer<QComboBox>::event(e);
        if (FImpl && FImpl->Owner) {
            if (e->type() == QEvent::Enter)
                Guarded([&] { FCombo->MouseEnter(); });
            else if (e->type() == QEvent::Leave)
                Guarded([&] { FCombo->MouseLeave(); });
        }
        return result;
    }
    void paintEvent(QPaintEvent* e) override
    {
        // An owner-drawn box gets its closed face from PaintOwnerDrawnComboFace instead of the
        // toolkit. Either way, PaintOver then draws on a canvas over the finished face.
        if (FImpl && FImpl->Owner && FCombo->OwnerDrawn())
            PaintOwnerDrawnComboFace(FCombo, this);
        else
            QComboBox::paintEvent(e);
        if (FImpl && FImpl->Owner)
            PaintOverWidget(this, [&](HDC dc) {
                TCanvas canvas(dc);
                FCombo->PaintOver(&canvas);
            });
    }
    // The toolkit's box hands a new font to its drop-down list at once, making the list and its
    // frame when they are not there yet; a box whose list is not made yet has the font handed on
    // when the list is made, or when its size is asked for.
    void changeEvent(QEvent* e) override
    {
        // No item view among the children means there is no list yet. The change is only recorded,
        // and QWidget's handler runs instead of the box's, which would make the list.
        if (e->type() == QEvent::FontChange && !findChild<QAbstractItemView*>()) {
            FFontChangePending = true;
            QWidget::changeEvent(e);
            return;
        }
        QComboBox::changeEvent(e);
    }

private:
    // The rows of the drop-down list are drawn by the box (its item height, owner-drawn rows). The
    // list and its frame are made only when the list first drops down: most boxes of a form never
    // drop down, and making them is a large part of making the box.
    void EnsureItemDelegate()
    {
        if (FHasItemDelegate)
            return;
        FHasItemDelegate = true;
        setItemDelegate(NewListItemDelegate(FCombo, this));
        // Where the style shows the list as a popup, an editable box's list gets a vertical scroll
        // bar only when its rows need one.
        if (isEditable()) {
            QStyleOptionComboBox option;
            initStyleOption(&option);
            if (style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this))
                view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
    }
    // Const as the size hints that ask for it: handing on the font changes what the toolkit keeps
    // of the box, not what the box is.
    void DeliverFontChange() const
    {
        if (!FFontChangePending)
            return;
        FFontChangePending = false;
        QEvent change(QEvent::FontChange);
        // Goes straight to the toolkit's handler; this class's changeEvent would find no list yet
        // and only record the change again.
        const_cast<TComboPeer*>(this)->QComboBox::changeEvent(&change);
    }

    bool FHasItemDelegate = false;
    mutable bool FFontChangePending = false;
};
} // namespace

void TComboBox::PaintOver(TCanvas*)
{
}

void TComboBox::SetItemHeight(int value)
{
    // Heights below 1 become 1, and an existing list lays its rows out again with the new height.
    FItemHeight = std::max(1, value);
    // A list not made yet takes the height when it is made.
    if (auto* combo = dynamic_cast<TComboPeer*>(Impl()->Widget.data()); combo && combo->HasDropDownList())
        combo->view()->doItemsLayout();
}

void TComboBox::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* combo = new TComboPeer(impl.get(), this);
    // Text typed into an editable box is never added as an item, so the native rows stay those of
    // Items.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Focus moving anywhere in the box's window changes how it looks.
    QObject::connect(qApp, &QApplication::focusChanged, combo, [this, combo](QWidget* from, QWidget* to) {
        QWidget* window = combo->window();
        if ((from && from->window() == window) || (to && to->window() == window))
            Guarded([&] { FocusChanged(); });
    });
    // A choice made from the list runs OnSelect, then OnChange.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) {
        Guarded([&] {
            OnSelect(this);
            OnChange(this);
        });
    });
    impl->Widget = combo;
    TControlAccess::SetImpl(this, std::move(impl));
    // A box made while its form is read stays a plain drop-down list until the form is in: the
    // style read later would otherwise make and drop an edit field.
    if (!ComponentState().Contains(csLoading))
        ApplyStyle();
    // Fills the new widget from Items.
    ItemsChanged();
}

void TComboBox::Loaded()
{
    // The style comes first, so the text read with the form lands in an edit field or selects a
    // list item, as the style wants.
    ApplyStyle();
    if (FHasStreamedText) {
        FHasStreamedText = false;
        ShowText(FText);
    }
    // The selection read with the form comes last, as it did when it was read.
    TCustomListControl::Loaded();
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    FStyle = value;
    // While the form is read, the style waits for Loaded.
    if (!ComponentState().Contains(csLoading))
        ApplyStyle();
}

void TComboBox::ApplyStyle()
{
    auto* combo = dynamic_cast<TComboPeer*>(Impl()->Widget.data());
    if (!combo)
        return;
    // The selection is saved before the switch of editability and put back after it.
    int index = combo->currentIndex();
    bool editable = FStyle == csDropDown || FStyle == csSimple;
    combo->MakeEditable(editable);
    if (editable && combo->lineEdit()) {
        // A lambda cannot be a unique connection; the edit field remembers that it is connected
        // (the combo box makes a new one each time it becomes editable again).
        QLineEdit* edit = combo->lineEdit();
        if (!edit->property("kelvanorOnChange").toBool()) {
            edit->setProperty("kelvanorOnChange", true);
            QObject::connect(
                edit, &QLineEdit::textEdited, combo, [this] { Guarded([&] { OnChange(this); }); });
        }
        // MaxLength 0 leaves the new edit field at the toolkit's own limit.
        if (FMaxLength > 0)
            combo->lineEdit()->setMaxLength(FMaxLength);
    }
    combo->setCurrentIndex(index);
}

void TComboBox::ItemsChanged()
{
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    if (!combo)
        return;
    // Signals are blocked, so clearing and refilling the box fires none of its signals.
    QSignalBlocker block(combo);
    int index = combo->currentIndex();
    QString text = combo->isEditable() ? combo->currentText() : QString();
    combo->clear();
    for (int i = 0; i < FItems->Count(); ++i)
        combo->addItem(ToQ(FItems->Get(i)));
    // The old index survives only when still in range: index 5 with three items left becomes -1,
    // and -1 stays -1. Typed text is put back only when no item was selected.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
    if (combo->isEditable() && index < 0)
        combo->setEditText(text);
}

int TComboBox::ItemIndex() const
{
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    if (!combo)
        return -1;
    // For items Red and Green, with Red current and "Re" typed, the index is 0 but the texts
    // differ, so the result is -1.
    int index = combo->currentIndex();
    // An edited text that is no item means no selection.
    if (index >= 0 && combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

void TComboBox::SetItemIndex(int value)
{
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    if (!combo)
        return;
    QSignalBlocker block(combo);
    // An out-of-range value, negative ones included, clears the selection, and an editable box
    // also clears its text. Signals are blocked, so no handler runs.
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
    if (value < 0 && combo->isEditable())
        combo->setEditText(QString());
}

AnsiString TComboBox::GetText() const
{
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    // While a streamed text waits for Loaded, and when there is no widget, the stored FText is the
    // answer; otherwise it is the box's current text.
    return combo && !FHasStreamedText ? FromQ(combo->currentText()) : FText;
}

void TComboBox::SetText(const AnsiString& value)
{
    if (ComponentState().Contains(csLoading)) {
        // Shown once the style is in: an editable box shows the text, a list selects its item.
        FText = value;
        FHasStreamedText = true;
        return;
    }
    ShowText(value);
}

void TComboBox::ShowText(const AnsiString& value)
{
    FText = value;
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    if (!combo)
        return;
    QSignalBlocker block(combo);
    if (combo->isEditable()) {
        // The text is set after the index, since selecting an item replaces the edit text. A text
        // that is no item leaves the index at -1 and is shown as typed.
        int index = combo->findText(ToQ(value));
        combo->setCurrentIndex(index);
        combo->setEditText(ToQ(value));
        // A text wider than the box shows from its start, not scrolled to its end.
        if (QLineEdit* edit = combo->lineEdit())
            edit->setCursorPosition(0);
    } else {
        // A list-style box selects the item equal to the text; a text that is no item selects
        // nothing.
        combo->setCurrentIndex(FItems->IndexOf(value));
    }
}

void TComboBox::SetDropDownCount(int value)
{
    FDropDownCount = value;
    // At least one row is shown, whatever the value.
    if (auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data()))
        combo->setMaxVisibleItems(std::max(1, value));
}

void TComboBox::SetMaxLength(int value)
{
    FMaxLength = value;
    // A value of 0 or less gives the field a limit of 32767.
    if (auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data()); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(value > 0 ? value : 32767);
}

bool TComboBox::DroppedDown() const
{
    auto* combo = dynamic_cast<TComboPeer*>(Impl()->Widget.data());
    // A list never made cannot be showing, and asking view() would make it, so that is checked
    // first.
    return combo && combo->HasDropDownList() && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value)
{
    if (auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data())) {
        // Goes through the peer's showPopup and hidePopup, so OnDropDown and OnCloseUp run as they
        // do for the user.
        if (value)
            combo->showPopup();
        else
            combo->hidePopup();
    }
}

namespace {
const char* const kListBoxStyleNames[] = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"};
const TEnumInfo kListBoxStyleInfo {kListBoxStyleNames, 3};
} // namespace

KELVANOR_PUBLISHED(TListBox)
{
    p.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
    p.Property("Style", &TListBox::Style, &TListBox::SetStyle, &kListBoxStyleInfo).Default(lbStandard);
    p.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight).Default(16);
}

TListBox::TListBox(TComponent* AOwner)
    : TCustomListControl(AOwner)
{
    SetBounds(0, 0, 121, 97);
}

int TListBox::ItemIndex() const
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    return list ? list->currentRow() : -1;
}

void TListBox::SetItemIndex(int value)
{
    if (auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data())) {
        QSignalBlocker block(list);
        // An out-of-range row clears the current row; signals are blocked, so no handler runs.
        list->setCurrentRow(value >= 0 && value < list->count() ? value : -1);
    }
}

void TListBox::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    // ExtendedSelection lets Shift and Ctrl extend the selection; otherwise one row is selected at
    // a time.
    if (auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data()))
        list->setSelectionMode(
            value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    // Out-of-range indexes read as not selected; SetSelected ignores them.
    return list && index >= 0 && index < list->count() && list->item(index)->isSelected();
}

void TListBox::SetSelected(int index, bool value)
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (list && index >= 0 && index < list->count())
        list->item(index)->setSelected(value);
}

int TListBox::SelCount() const
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    return list ? static_cast<int>(list->selectedItems().size()) : 0;
}

int TListBox::TopIndex() const
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (!list || list->count() == 0)
        return 0;
    // The row under a point just inside the top-left of the list's viewport is the first one
    // shown; with no row there, the result is 0.
    QListWidgetItem* item = list->itemAt(2, 2);
    return item ? list->row(item) : 0;
}

void TListBox::SetTopIndex(int value)
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    // Scrolls so the row is at the top, as far as the list can scroll; out-of-range values are
    // ignored.
    if (list && value >= 0 && value < list->count())
        list->scrollToItem(list->item(value), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------------------------------------------
// TGroupBox

KELVANOR_CLASS_IMPL(TGroupBox)

TGroupBox::TGroupBox(TComponent* AOwner)
    : TCustomControl(AOwner)
{
    SetBounds(0, 0, 185, 105);
}

namespace {

// The part of a framed edit that its own panel covers with the opaque base colour: inside the
// frame and clear of its rounded corners. Empty for an edit that lets what is behind it show.
QRect OpaqueFace(const QLineEdit* edit)
{
    // An edit that is invisible or frameless, or has a base brush that is not opaque in any colour
    // group, gives an empty rect, so the group box paints behind it as usual.
    if (!edit->isVisible() || !edit->hasFrame())
        return QRect();
    const QPalette& palette = edit->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        if (!palette.brush(group, QPalette::Base).isOpaque())
            return QRect();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    constexpr int Corner = 3;
    // A 3-pixel inset keeps the corners out. An edit at (10, 20) sized 100 by 21 contributes at
    // most the rect at (13, 23) sized 94 by 15, in the group box's coordinates, narrowed further
    // to its contents area.
    return contents.intersected(edit->rect().adjusted(Corner, Corner, -Corner, -Corner))
        .translated(edit->pos());
}

// A group box draws its frame, title and shading over its whole area. What the blinking cursor of
// an edit in it asks to be painted again lies inside the edit's face, which the edit paints over
// completely right after: the box then has nothing to draw that stays visible.
class TGroupBoxPeer final : public TPeer<QGroupBox> {
public:
    using TPeer<QGroupBox>::TPeer;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QRegion shown = e->region();
        // Only direct children are looked at, and each opaque face is taken out of the region to
        // repaint. When nothing is left, the paint is skipped entirely.
        for (QObject* child : children())
            if (auto* edit = qobject_cast<QLineEdit*>(child))
                shown -= OpaqueFace(edit);
        if (!shown.isEmpty())
            TPeer<QGroupBox>::paintEvent(e);
    }
};

} // namespace

void TGroupBox::CreatePeer()
{
    auto impl = std::make_unique<TControlImpl>(this);
    auto* box = new TGroupBoxPeer(impl.get());
    impl->Widget = box;
    TControlAccess::SetImpl(this, std::move(impl));
}

void TGroupBox::TextChanged()
{
    if (auto* b = qobject_cast<QGroupBox*>(Impl()->Widget.data()))
        b->setTitle(StripAccelerator(FText));
}

TRect TGroupBox::AlignRect() const
{
    QFontMetrics fm(ToQFont(Font()));
    // Children sit 2 pixels inside the border, and below the title at one font height plus 2. With
    // a 13-pixel font, a 185 by 105 box gives Rect(2, 15, 183, 103). The maxima keep right and
    // bottom from falling below left and top in a tiny box.
    return Rect(2, fm.height() + 2, std::max(2, Width() - 2), std::max(fm.height() + 2, Height() - 2));
}

void RegisterStdCtrlsClasses()
{
    RegisterClassesOf<TLabel, TStaticText, TButton, TEdit, TMemo, TCheckBox, TRadioButton, TComboBox,
        TListBox, TGroupBox, TScrollBar>();
}

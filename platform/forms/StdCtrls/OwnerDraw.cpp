// Owner-drawn rows of list and combo boxes: the program paints each row on the control's canvas.

#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

// The canvas is made on first use and the same one serves every row; PaintRow gives it a device
// handle only while one row is drawn.
TCanvas* TCustomListControl::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    return FCanvas.get();
}

// Font and brush are set from the state before the handler runs, so a handler starts with the
// selection colours already on the canvas.
void TCustomListControl::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    if (State.Contains(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    } else {
        canvas->Brush()->SetColor(Color());
    }
    // A handler replaces the default drawing entirely: nothing is filled for it, so it must paint
    // the whole rectangle itself.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    // The default fills the row and writes the item's text 2 pixels in; an index outside the
    // items, such as -1 for a combo box with nothing chosen, only fills.
    canvas->FillRect(Rect);
    if (Index >= 0 && Index < FItems->Count())
        canvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

namespace {

// Runs DrawItem for one row with the control's canvas on the painter.
void PaintRow(
    TCustomListControl* control, QPainter* painter, int index, const QRect& r, TOwnerDrawState state)
{
    // The DC takes the device's size; with no device it falls back to the row's extent, e.g. a row
    // reaching pixel 99 gives a width of 100.
    QPaintDevice* device = painter->device();
    HDC dc = CreatePainterDC(
        painter, device ? device->width() : r.right() + 1, device ? device->height() : r.bottom() + 1);
    TCanvas* canvas = control->Canvas();
    // The handle is attached only for this call and taken off again before the DC is deleted, so
    // the canvas holds no handle once the DC is gone.
    canvas->SetHandle(dc);
    Guarded(
        [&] { control->DrawItem(index, TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state); });
    canvas->SetHandle(nullptr);
    delete dc;
}

class TListItemDelegate : public QStyledItemDelegate {
public:
    TListItemDelegate(TCustomListControl* control, QObject* parent)
        : QStyledItemDelegate(parent)
        , FControl(control)
    {
    }
    // A positive RowHeight replaces the style's height; zero or less keeps the height Qt proposes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (FControl->RowHeight() > 0)
            size.setHeight(std::max(1, FControl->RowHeight()));
        return size;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Controls that are not owner-drawn get Qt's standard painting.
        if (!FControl->OwnerDrawn()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The Qt state flags become owner-draw flags; a row counts as disabled when Qt's Enabled
        // flag is absent.
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected)
            state << odSelected;
        if (option.state & QStyle::State_HasFocus)
            state << odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state << odDisabled;
        // Saving and restoring the painter keeps whatever DrawItem changes on it from reaching the
        // next row.
        painter->save();
        PaintRow(FControl, painter, index.row(), option.rect, state);
        painter->restore();
    }

private:
    TCustomListControl* FControl;
};

} // namespace

// The delegate gets parent as its QObject parent, which deletes it with itself.
QStyledItemDelegate* NewListItemDelegate(TCustomListControl* control, QObject* parent)
{
    return new TListItemDelegate(control, parent);
}

// The style draws the frame and button first; DrawItem then paints the edit field as the current
// item with odComboBoxEdit set. Focus marks it selected and focused, so the default drawing shows
// it highlighted.
void PaintOwnerDrawnComboFace(TComboBox* combo, QComboBox* widget)
{
    QStylePainter painter(widget);
    QStyleOptionComboBox option;
    option.initFrom(widget);
    // A non-editable face with no text keeps the style from drawing its own text under the owner's
    // drawing.
    option.editable = false;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = widget->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget);
    TOwnerDrawState state {odComboBoxEdit};
    if (widget->hasFocus())
        state << odSelected << odFocused;
    if (!widget->isEnabled())
        state << odDisabled;
    painter.save();
    // The clip keeps row drawing inside the edit field, away from the frame and button.
    painter.setClipRect(field);
    PaintRow(combo, &painter, combo->ItemIndex(), field, state);
    painter.restore();
}

// ---------------------------------------------------------------------------------------------------
// TListBox styles

void TListBox::SetStyle(TListBoxStyle value)
{
    // Row heights come from the delegate's sizeHint, so the rows are laid out again and the
    // viewport repainted; with no list peer only the field changes.
    FStyle = value;
    if (auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data())) {
        list->doItemsLayout();
        list->viewport()->update();
    }
}

void TListBox::SetItemHeight(int value)
{
    // Any value below 1 is stored as 1.
    FItemHeight = std::max(1, value);
    if (auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data()))
        list->doItemsLayout();
}

// An index outside the items, or no list peer, gives an empty rectangle.
TRect TListBox::ItemRect(int Index) const
{
    auto* list = qobject_cast<QListWidget*>(Impl()->Widget.data());
    if (!list || Index < 0 || Index >= list->count())
        return TRect(0, 0, 0, 0);
    QRect r = list->visualItemRect(list->item(Index));
    // visualItemRect is in viewport coordinates; the viewport's offset inside the list, e.g. its
    // frame, moves it into the control's client coordinates.
    const QPoint offset = list->viewport()->mapTo(list, QPoint(0, 0));
    r.translate(offset);
    return TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

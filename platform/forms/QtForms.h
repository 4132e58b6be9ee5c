#pragma once

// Toolkit-internal: the native peers of the controls. Included only by platform/forms/*.cpp.

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/QtBridge.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QPaintEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

class TMenuItem;

inline QString ToQ(const AnsiString& s)
{
    return QString::fromStdString(s.ToUtf8());
}
inline AnsiString FromQ(const QString& s)
{
    return AnsiString::FromUtf8(s.toStdString());
}
// The program's form of a name the toolkit gives (a file dialog's choice); false when the name does
// not reach the file system as the same bytes again (see SetUnusableFileNameText).
bool FileNameFromQt(const QString& chosen, AnsiString& name);
// A name of the program as the toolkit opens it: the same bytes that the program's own file calls use.
QString FileNameToQt(const AnsiString& name);
// Carries out the activations the program asked for its windows that the window system has not
// carried out yet, before a dialog of the toolkit's own comes up: a late one would take the keyboard
// back from the dialog a moment after the dialog had it, and keys typed then would be lost.
void SettlePendingActivations();
QFont ToQFont(const TFont* font);
TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);
unsigned short VirtualKeyFromQt(int qtKey);

// The native side of one control: the outer widget (geometry) and the client widget (children).
struct TControlImpl {
    explicit TControlImpl(TControl* owner)
        : Owner(owner)
    {
    }
    virtual ~TControlImpl();

    // Called from the peer's event(); returns true when the event is consumed.
    bool HandleEvent(QWidget* w, QEvent* e);

    TControl* Owner;
    QPointer<QWidget> Widget; // outer
    QPointer<QWidget> Client; // where child controls go (the outer widget unless set)
    // Mouse press + release inside makes a click (controls that have no native click signal).
    bool SynthesizeClick = false;
    // The control paints through Paint() into a back buffer (TGraphicControl, TCustomControl).
    bool CustomPaint = false;
    bool PressedInside = false;
    std::unique_ptr<TBitmap> BackBuffer;
    // Paint() runs: drawing on the control's canvas then needs no update of its own.
    bool Painting = false;

    QWidget* ClientWidget() const { return Client ? Client.data() : Widget.data(); }
};

// A native widget class W that reports its events to the control.
template <class W> class TPeer : public W {
public:
    template <class... A>
    explicit TPeer(TControlImpl* impl, A&&... args)
        : W(std::forward<A>(args)...)
        , FImpl(impl)
    {
    }
    // A focused widget reports losing its focus while it is destroyed, when its control is gone:
    // the application's signals reach it no more from here on.
    ~TPeer() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::disconnect(app, nullptr, this, nullptr);
    }
    TControlImpl* FImpl;

protected:
    bool event(QEvent* e) override
    {
        if (FImpl && FImpl->Owner && FImpl->HandleEvent(this, e))
            return true;
        return W::event(e);
    }
    void paintEvent(QPaintEvent* e) override;
};

// Paints a custom-painted control: Paint() into the back buffer, then the area of the buffer onto the
// widget.
void PaintCustomControl(TControlImpl* impl, QWidget* w, const QRect& area);

template <class W> void TPeer<W>::paintEvent(QPaintEvent* e)
{
    if (FImpl && FImpl->Owner && FImpl->CustomPaint)
        PaintCustomControl(FImpl, this, e->rect());
    else
        W::paintEvent(e);
}

// Runs a handler of the program inside the application's catch-all.
template <class F> void Guarded(F&& f)
{
    if (Application)
        Application->Guard(std::forward<F>(f));
    else
        f();
}

// Access to protected members of controls for the toolkit's own units.
class TControlAccess {
public:
    static void BoundsChangedByPeer(TControl* c, int l, int t, int w, int h)
    {
        c->BoundsChangedByPeer(l, t, w, h);
    }
    static void SetImpl(TControl* c, std::unique_ptr<TControlImpl> impl) { c->SetImpl(std::move(impl)); }
    static void EnsurePeer(const TControl* c) { c->EnsurePeer(); }
};

// Hint under the mouse: sets Application's hint (long part) for the control.
void ShowControlHint(TControl* control);

// The form that holds a control (nullptr when none).
TForm* GetParentForm(const TControl* control);

// Owner-drawn rows (StdCtrls/OwnerDraw.cpp): the item delegate of a list or combo box, which gives
// rows the control's row height and paints owner-drawn ones through TCustomListControl::DrawItem;
// and the face of a closed owner-drawn combo box.
class QStyledItemDelegate;
class QComboBox;
class TCustomListControl;
class TComboBox;
QStyledItemDelegate* NewListItemDelegate(TCustomListControl* control, QObject* parent);
void PaintOwnerDrawnComboFace(TComboBox* combo, QComboBox* widget);

// Builds the native menu of a menu item (forms.cpp / Menus.cpp).
class QMenu;
class QMenuBar;
class QAction;
void BuildMenuBar(QMenuBar* bar, TMenuItem* root);
void FillMenu(QMenu* menu, TMenuItem* item);

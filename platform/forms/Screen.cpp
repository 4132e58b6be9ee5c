// The screen: forms, cursors (the standard shapes and those the program registers), work area.

#include "platform/forms/Forms.h"

#include "platform/forms/QtForms.h"
#include "platform/rtl/Resources.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <map>

namespace {

// Cursors the program registered, keyed by cursor id; CursorFor prefers them to the standard
// shapes. The map is allocated once and never deleted, so it is never destroyed at program exit.
std::map<int, QCursor>& CustomCursors()
{
    static std::map<int, QCursor>* cursors = new std::map<int, QCursor>();
    return *cursors;
}

} // namespace

// A cursor registered under the id wins; otherwise the id maps to a toolkit shape. After
// SetCursors(crHourGlass, crCross), for example, crHourGlass gives a cross. Ids without a case,
// crDefault among them, give the arrow.
QCursor CursorFor(TCursor id)
{
    auto it = CustomCursors().find(id);
    if (it != CustomCursors().end())
        return it->second;
    switch (id) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait: return QCursor(Qt::WaitCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crDrag:
    case crMultiDrag: return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::ArrowCursor);
    }
}

// Drops every registration, so each id falls back to its standard shape.
void ClearCustomCursors()
{
    CustomCursors().clear();
}

// ---------------------------------------------------------------------------------------------------
// TScreen

KELVANOR_CLASS_IMPL(TScreen)

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner)
{
}
TScreen::~TScreen() = default;

void TScreen::AddForm(TForm* form)
{
    FForms.push_back(form);
}

// Removes every entry for the form, and clears ActiveForm when it was this form.
void TScreen::RemoveForm(TForm* form)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    if (FActiveForm == form)
        FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TForm* form)
{
    FActiveForm = form;
}

int TScreen::FormCount() const
{
    return static_cast<int>(FForms.size());
}

TForm* TScreen::Forms(int index) const
{
    if (index < 0 || index >= FormCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return FForms[index];
}

// Size of the primary screen; 1024 by 768 when the toolkit reports no screen.
int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

// Turns the toolkit's width and height into an exclusive right and bottom: an available area at
// (0, 30) sized 1920 by 1050 gives Rect(0, 30, 1920, 1080).
TRect TScreen::WorkAreaRect() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return Rect(0, 0, Width(), Height());
    QRect g = s->availableGeometry();
    return Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

int TScreen::WorkAreaWidth() const
{
    return WorkAreaRect().Width();
}

int TScreen::WorkAreaHeight() const
{
    return WorkAreaRect().Height();
}

TStrings* TScreen::Fonts()
{
    // Filled on the first call only; families installed later are not added.
    if (!FFonts) {
        FFonts = std::make_unique<TStringList>();
        for (const QString& family : QFontDatabase::families())
            FFonts->Add(FromQ(family));
    }
    return FFonts.get();
}

// While FCursor is not crDefault, exactly one override cursor of this screen sits on the toolkit's
// stack. The old one is popped before the new one is pushed, and the same value set again returns
// early, so nothing is pushed twice.
void TScreen::SetCursor(TCursor value)
{
    if (value == FCursor)
        return;
    if (FCursor != crDefault)
        QApplication::restoreOverrideCursor();
    FCursor = value;
    if (value != crDefault)
        QApplication::setOverrideCursor(CursorFor(value));
}

// Loads an embedded image as the cursor for id, with its hot spot at (hotX, hotY). A missing
// resource, or an image the toolkit cannot decode, raises EResNotFound and leaves any earlier
// registration in place.
void TScreen::SetCursors(TCursor id, const AnsiString& resourceName, int hotX, int hotY)
{
    const EmbeddedResource* res = FindEmbeddedResource(resourceName.c_str());
    QPixmap pm;
    if (!res || !pm.loadFromData(res->data, static_cast<uint>(res->size)))
        throw EResNotFound("Resource " + resourceName + " not found");
    CustomCursors()[id] = QCursor(pm, hotX, hotY);
}

// crDefault as the shape removes the registration, so the id shows its standard shape again.
void TScreen::SetCursors(TCursor id, TCursor standardShape)
{
    if (standardShape == crDefault) {
        CustomCursors().erase(id);
        return;
    }
    CustomCursors()[id] = CursorFor(standardShape);
}

bool TScreen::HasCursor(TCursor id) const
{
    return CustomCursors().count(id) != 0;
}

// Helpers shared by the toolkit's units: fonts, shift states and keys from the toolkit's terms, hints
// and the form a control stands on.

#include "platform/forms/Controls.h"

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// Helpers shared by the toolkit's units.

QFont ToQFont(const TFont* font)
{
    QFont f(ToQ(MapFontFaceName(font->Name())));
    int h = font->Height();
    // A negative height is the character height; a positive one the cell height, of which the
    // character takes about 80 %.
    int px = h < 0 ? -h : std::max(1, h * 4 / 5);
    // Height -12 and Height 15 both end at 12 pixels (15 * 4 / 5), and Height 0 gives 1.
    f.setPixelSize(std::max(1, px));
    TFontStyles st = font->Style();
    f.setBold(st.Contains(fsBold));
    f.setItalic(st.Contains(fsItalic));
    f.setUnderline(st.Contains(fsUnderline));
    f.setStrikeOut(st.Contains(fsStrikeOut));
    return f;
}

// Only Shift, Ctrl, Alt and the left, right and middle buttons are carried over; other modifiers
// and buttons are dropped.
TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (mods & Qt::ShiftModifier)
        s << ssShift;
    if (mods & Qt::ControlModifier)
        s << ssCtrl;
    if (mods & Qt::AltModifier)
        s << ssAlt;
    if (buttons & Qt::LeftButton)
        s << ssLeft;
    if (buttons & Qt::RightButton)
        s << ssRight;
    if (buttons & Qt::MiddleButton)
        s << ssMiddle;
    return s;
}

// Letters, digits and F1 to F12 map by offset from the first key of their range, a few named keys
// by the switch, and any other key gives 0.
unsigned short VirtualKeyFromQt(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned short>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<unsigned short>('0' + (key - Qt::Key_0));
    // F5 is Key_F1 + 4, so it becomes VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<unsigned short>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    // Both the main Return key and the keypad Enter become VK_RETURN.
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
    }
}

AnsiString GetShortHint(const AnsiString& hint)
{
    // Pos is 1-based and returns 0 when there is no bar, so "Save|Saves the file" gives "Save",
    // and a hint without a bar comes back whole.
    int bar = hint.Pos("|");
    return bar == 0 ? hint : hint.SubString(1, bar - 1);
}

AnsiString GetLongHint(const AnsiString& hint)
{
    int bar = hint.Pos("|");
    // For "Save|Saves the file" the bar is at 5 and the length is 19, so 14 characters from
    // position 6 give "Saves the file".
    return bar == 0 ? hint : hint.SubString(bar + 1, hint.Length() - bar);
}

// Walks up the parent chain and returns the first control that is itself a form, which may be the
// control passed in, or null if there is none.
TForm* GetParentForm(const TControl* control)
{
    const TControl* c = control;
    while (c) {
        if (auto f = dynamic_cast<const TForm*>(c))
            return const_cast<TForm*>(f);
        c = c->Parent();
    }
    return nullptr;
}

void ShowControlHint(TControl* control)
{
    // Without an application object there is nowhere to show the hint.
    if (!Application)
        return;
    // The nearest control up the parent chain with a non-empty hint decides, and its long part is
    // shown; if none has a hint, the hint is cleared.
    for (TControl* c = control; c; c = c->Parent()) {
        if (!c->Hint().IsEmpty()) {
            Application->SetHint(GetLongHint(c->Hint()));
            return;
        }
    }
    Application->SetHint(AnsiString());
}

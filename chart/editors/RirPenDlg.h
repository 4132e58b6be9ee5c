#pragma once

// The pen dialog and the small helpers every chart editor form uses: creating a dialog form,
// embedding a form in another, yes/no questions, moving list items, the standard number formats,
// the arrow bitmaps, showing groups of controls and the names of mouse cursors; and the pen
// button, a push button that shows a sample of its pen and opens the pen dialog.

#include "chart/engine/RirButtons.h"
#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirFormBinding.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

#include <initializer_list>
#include <memory>

class TPenDialog : public TForm {
    KELVANOR_CLASS(TPenDialog, TForm)
public:
    explicit TPenDialog(TComponent* Owner);
    ~TPenDialog() override;

    TCheckBox* CBVisible = nullptr;
    TLabel* Label1 = nullptr;
    // Rows: the pen styles by ordinal, then (added when shown) "Small Dots".
    TComboFlat* CBStyle = nullptr;
    TLabel* LWidth = nullptr;
    TEdit* SEWidth = nullptr;
    TUpDown* UDWidth = nullptr;
    TButtonColor* BColor = nullptr;
    // Rows: the end styles by ordinal.
    TComboFlat* CBEndStyle = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;

    // The pen being edited (not owned); a chart pen when one of the entry points set it.
    TPen* ThePen = nullptr;
    // The pen as it was when the dialog showed.
    std::unique_ptr<TChartPen> BackupPen;
    // A control changed the pen since the dialog showed.
    bool Modified = false;

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void SEWidthChange(TObject* Sender);
    void CBVisibleClick(TObject* Sender);
    void CBStyleChange(TObject* Sender);
    void CBEndStyleChange(TObject* Sender);
    void BColorClick(TObject* Sender);
    void BCancelClick(TObject* Sender);
    void CBStyleDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);

    // Puts the pen back as it was at show when a control changed it, and tells its owner. Used by
    // Cancel and by every other way of leaving the dialog without OK.
    void RestorePen();

protected:
    void EnablePenStyle();
    void EnableWidth(bool Enable);
    TChartPen* ChartPen() const;
    // The row that draws the alternate-dot sample (the last one while it is in the list).
    bool IsSmallDotsRow(int Index) const;

private:
    // From the end of FormShow to the close: the controls now speak for the user.
    bool FShowing = false;
};

// Runs the pen dialog on the pen; true when it was closed with OK. Changes reach the pen while the
// dialog is open; any other way out restores it.
bool EditChartPen(TComponent* AOwner, TChartPen* ChartPen, bool HideColor = false);

class TButtonPen : public TRirButton {
    KELVANOR_CLASS(TButtonPen, TRirButton)
public:
    explicit TButtonPen(TComponent* AOwner);

    void LinkPen(TChartPen* APen);
    TChartPen* GetPen() const;
    TChartPen* Pen() const { return GetPen(); }
    // Passed to the pen dialog: the dialog offers no colour button.
    bool HideColor = false;

    void Click() override;
    // A line of the pen across the right end of the face; pens wider than 6 pixels draw 6 wide.
    void DrawSymbol(TRirCanvas* ACanvas) override;
};

// Creates a dialog form of the class for the owner: owned by the form the owner sits on (or the
// owner itself), centred on it (on the screen without an owner), dialog border, not aligned.
TForm* RirCreateForm(TFormClass FormClass, TComponent* AOwner);
template <class T> T* RirCreateForm(TComponent* AOwner)
{
    return static_cast<T*>(
        RirCreateForm([](TComponent* Owner) -> TForm* { return CreateForm<T>(Owner); }, AOwner));
}

// Rows of the editors' text alignment lists: left, centre, right (anything else shows as left).
int RirAlignmentRow(TAlignment Value);
TAlignment RirRowAlignment(int Row);

// A Yes/No question; placed 20 pixels right and 30 down from the owner's client origin when an
// owner is given. True for Yes.
bool RirYesNo(const AnsiString& Message, TControl* Owner = nullptr);
// "Delete <name> ?".
bool RirYesNoDelete(const AnsiString& S, TControl* Owner = nullptr);

// Moves the selected items (with their objects, in order) from one list to the other.
void MoveList(TListBox* Source, TListBox* Destination);
// Moves every item (with its object) and empties the source.
void MoveListAll(TStrings* Source, TStrings* Destination);

// The standard number formats of the format lists, in their stored notation.
void AddDefaultValueFormats(TStrings* AItems);

void RirLoadArrowBitmaps(TBitmap* AUp, TBitmap* ADown);

void ShowControls(bool Show, std::initializer_list<TControl*> AControls);

// Cursor names: the library's hand cursor besides the toolkit's table.
bool RirIdentToCursor(const AnsiString& Ident, int& Cursor);
bool RirCursorToIdent(int Cursor, AnsiString& Ident);
// The cursor named "cr" + Name, or ACursor when no table knows it.
TCursor RirSetCursor(TCursor ACursor, const AnsiString& Name);
// Every cursor name without its "cr", the hand cursor last; the row of ACursor selected.
void RirFillCursors(TComboFlat* ACombo, TCursor ACursor);

// Registers the pen dialog and the pen button for the form loader.
void InitializeRirPenDlg();
void FinalizeRirPenDlg();

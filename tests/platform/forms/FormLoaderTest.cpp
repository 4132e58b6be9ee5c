/*
 * Tests that read a textual form declaration into a live form: ReadFormText builds a component for
 * each nested "object ... end" block, sets its properties, parents it to the enclosing object
 * while the form owns every one, and binds event names to methods the form class publishes.
 * TfrmLoaderSample counts calls to its published handlers so the tests can see which bindings
 * took. Further tests cover shortcut text and codes, named colours, size constraints, collection
 * properties, and the state of combo boxes and radio groups after loading, down to the native Qt
 * combo box behind a TComboBox.
 */
#include "platform/forms/FormLoader.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/support/ModalScript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Each published handler bumps its own counter, so a counter above zero shows that the loader
// bound the declared event to it.
class TfrmLoaderSample : public TForm {
    KELVANOR_CLASS(TfrmLoaderSample, TForm)
public:
    explicit TfrmLoaderSample(TComponent* Owner)
        : TForm(Owner)
    {
    }
    void cmdOkClick(TObject*) { ++clicks; }
    void mnuOpenClick(TObject*) { ++opens; }
    void FormCreate(TObject*) { ++creates; }
    int clicks = 0, opens = 0, creates = 0;
};

// edName names an OnChange handler the class does not publish, to show that reading goes on past
// it; the two ShortCut codes are checked below against their text forms.
const char* const kSample = R"(object frmLoaderSample: TfrmLoaderSample
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = 'Sample'
  Menu = mnuMain
  OnCreate = FormCreate
  object pnlOuter: TPanel
    Left = 0
    Top = 0
    Width = 400
    Height = 120
    Align = alTop
    Caption = 'outer'
    object pnlInner: TPanel
      Left = 8
      Top = 8
      Width = 100
      Height = 50
      BevelOuter = bvLowered
      object cmdOk: TButton
        Left = 4
        Top = 4
        Width = 75
        Height = 25
        Caption = '&OK'
        Hint = 'Accept|Accepts the values'
        OnClick = cmdOkClick
      end
    end
  end
  object edName: TEdit
    Left = 8
    Top = 130
    Width = 120
    Height = 21
    Text = 'name'
    OnChange = edNameChangeThatDoesNotExist
  end
  object mnuMain: TMainMenu
    object mnuFile: TMenuItem
      Caption = '&File'
      object mnuOpen: TMenuItem
        Caption = '&Open'
        ShortCut = 16463
        OnClick = mnuOpenClick
      end
      object mnuExit: TMenuItem
        Caption = 'E&xit'
        ShortCut = 16472
      end
    end
  end
end
)";

} // namespace

// The handlers the declaration can bind by name; edNameChangeThatDoesNotExist is not listed here,
// and the test expects it to stay unbound.
KELVANOR_PUBLISHED(TfrmLoaderSample)
{
    p.Method("cmdOkClick", &TfrmLoaderSample::cmdOkClick);
    p.Method("mnuOpenClick", &TfrmLoaderSample::mnuOpenClick);
    p.Method("FormCreate", &TfrmLoaderSample::FormCreate);
}

TEST(FormLoader, BuildsNestedControlsMenuAndBindsHandlersByName)
{
    std::unique_ptr<TfrmLoaderSample> form(new TfrmLoaderSample(nullptr));
    // The creates counter is checked only after AfterConstruction, so this order of the two calls
    // is what the test relies on.
    ReadFormText(form.get(), kSample);
    form->AfterConstruction();
    EXPECT_EQ(form->creates, 1);
    EXPECT_EQ(form->Caption(), "Sample");
    EXPECT_EQ(form->Width(), 400);

    auto* outer = FindChild<TPanel>(form.get(), "pnlOuter");
    auto* inner = FindChild<TPanel>(form.get(), "pnlInner");
    auto* ok = FindChild<TButton>(form.get(), "cmdOk");
    EXPECT_EQ(outer->Parent(), form.get());
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(ok->Parent(), inner);
    EXPECT_EQ(ok->Owner(), form.get());
    EXPECT_EQ(inner->BevelOuter(), bvLowered);
    // Aligned to the top of the client area, full width.
    EXPECT_EQ(outer->Left(), 0);
    EXPECT_EQ(outer->Top(), 0);
    // alTop overrides the declared left and width: the panel spans the form's client width rather
    // than the 400 it declares, and keeps its height of 120.
    EXPECT_EQ(outer->Width(), form->ClientWidth());
    EXPECT_EQ(outer->Height(), 120);

    // Click runs the OnClick bound from the declaration; clicks going from 0 to 1 shows that
    // cmdOkClick was found through the published list.
    ok->Click();
    EXPECT_EQ(form->clicks, 1);

    // An event naming a handler the form does not have stays empty; reading goes on.
    auto* ed = FindChild<TEdit>(form.get(), "edName");
    EXPECT_FALSE(ed->OnChange.Assigned());
    EXPECT_EQ(ed->Text(), "name");

    ASSERT_NE(form->Menu(), nullptr);
    TMenuItem* file = form->Menu()->Items()->Items(0);
    ASSERT_EQ(file->Count(), 2);
    EXPECT_EQ(file->Items(0)->ShortCut(), TextToShortCut("Ctrl+O"));
    EXPECT_EQ(file->Items(1)->ShortCut(), TextToShortCut("Ctrl+X"));
    // A match on the menu's shortcut runs the item's OnClick, which is why opens is 1 without
    // mnuOpenClick ever being called directly.
    EXPECT_TRUE(form->Menu()->IsShortCut(TextToShortCut("Ctrl+O")));
    EXPECT_EQ(form->opens, 1);
    EXPECT_EQ(ShortCutToText(file->Items(0)->ShortCut()), "Ctrl+O");
}

TEST(FormLoader, UnknownClassIsAnError)
{
    TForm form(nullptr);
    // An unregistered class name aborts the whole read with an Exception rather than skipping the
    // object.
    EXPECT_THROW(ReadFormText(&form, "object F: TForm\n  object x: TNoSuchControl\n  end\nend\n"), Exception);
    EXPECT_FALSE(HasFormResource("TNoSuchForm"));
}

TEST(ShortCuts, TextAndCodesConvertBothWays)
{
    struct Case {
        const char* text;
        TShortCut code;
    } cases[] = {{"Ctrl+N", static_cast<TShortCut>(scCtrl | 'N')}, {"Ctrl+Alt+W", scCtrl | scAlt | 'W'},
        {"F2", VK_F2}, {"F9", VK_F9}, {"Shift+Del", scShift | VK_DELETE}, {"Ctrl+K", 16459}};
    // Each case is checked in both directions: text to code, then code to text and back to the
    // same code; "Ctrl+K" against 16459 ties the text to a raw number as it appears in
    // declarations.
    for (const Case& c : cases) {
        EXPECT_EQ(TextToShortCut(c.text), c.code) << c.text;
        EXPECT_EQ(TextToShortCut(ShortCutToText(c.code)), c.code) << c.text;
    }
    // No shortcut: a menu item whose declaration leaves it empty gets none.
    for (const char* none : {"", "   ", "Ctrl+", "Hyper+X"})
        EXPECT_EQ(TextToShortCut(none), 0) << '"' << none << '"';
}

TEST(FormLoader, ColoursByNameConstraintsAndStatusPanels)
{
    // pnlTop declares Height 30 under a 400-wide form, but its constraints ask for at least 600 by
    // 40.
    const char* const text = R"(object frmNames: TForm
  Width = 400
  Height = 300
  Color = clAppWorkSpace
  object pnlTop: TPanel
    Height = 30
    Align = alTop
    Color = clBtnFace
    Font.Color = clRed
    Constraints.MinWidth = 600
    Constraints.MinHeight = 40
    object shpMark: TShape
      Width = 10
      Height = 10
      Brush.Color = clYellow
      Pen.Color = clGray
    end
  end
  object brStatus: TStatusBar
    Panels = <
      item
        Text = 'first'
        Width = 80
        Alignment = taCenter
      end
      item
        Bevel = pbRaised
        Text = 'second'
      end>
  end
end
)";
    TForm form(nullptr);
    ReadFormText(&form, text);
    auto* panel = FindChild<TPanel>(&form, "pnlTop");
    auto* shape = FindChild<TShape>(&form, "shpMark");
    auto* status = FindChild<TStatusBar>(&form, "brStatus");
    EXPECT_EQ(form.Color(), clAppWorkSpace);
    EXPECT_EQ(panel->Color(), clBtnFace);
    EXPECT_EQ(panel->Font()->Color(), clRed);
    EXPECT_EQ(shape->Brush()->Color(), clYellow);
    EXPECT_EQ(shape->Pen()->Color(), clGray);
    // The aligned panel keeps its minimum size although the form is narrower.
    EXPECT_EQ(panel->Width(), 600);
    EXPECT_EQ(panel->Height(), 40);

    ASSERT_EQ(status->Panels()->Count(), 2);
    EXPECT_EQ(status->Panels()->Items(0)->Text(), "first");
    EXPECT_EQ(status->Panels()->Items(0)->Width(), 80);
    EXPECT_EQ(status->Panels()->Items(0)->Alignment(), taCenter);
    // The first panel declares no Bevel, so this checks the default value.
    EXPECT_EQ(status->Panels()->Items(0)->Bevel(), pbLowered);
    EXPECT_EQ(status->Panels()->Items(1)->Bevel(), pbRaised);
    // Bars keep the button face whatever colour the window has.
    EXPECT_EQ(status->Color(), clBtnFace);
}

namespace {

// The selection is streamed after the items in every style, and must come back as it was
// whatever the order in which the style and the text reach the box; a radio group's choice
// likewise, though its buttons are made only when the form has been read.
TEST(FormLoader, ComboBoxSelectionSurvivesLoading)
{
    // The declaration streams Items, then ItemIndex, then Style, then Text, so the index and text
    // must survive a style set after them.
    for (const char* style : {"csDropDown", "csDropDownList"}) {
        const AnsiString text = AnsiString(R"(object frmCombo: TForm
  Width = 200
  Height = 100
  object cmbInterface: TComboBox
    Width = 120
    Items.Strings = (
      'RS232'
      'RS485'
      'TCP/IP')
    ItemIndex = 1
    Style = )")
            + style + R"(
    Text = 'RS485'
  end
  object rgParity: TRadioGroup
    Width = 120
    Height = 60
    Items.Strings = (
      'None'
      'Odd'
      'Even')
    ItemIndex = 2
  end
end
)";
        TForm form(nullptr);
        ReadFormText(&form, text.c_str());
        auto* combo = FindChild<TComboBox>(&form, "cmbInterface");
        EXPECT_EQ(combo->Items()->Count(), 3) << style;
        EXPECT_EQ(combo->ItemIndex(), 1) << style;
        EXPECT_EQ(combo->Text(), "RS485") << style;
        // Only the drop-down box takes typing, and what is typed is a change.
        auto* native = qobject_cast<QComboBox*>(combo->Impl()->Widget.data());
        ASSERT_NE(native, nullptr);
        const bool editable = AnsiString(style) == "csDropDown";
        EXPECT_EQ(native->isEditable(), editable) << style;
        int changes = 0;
        combo->OnChange = [&](TObject*) { ++changes; };
        // Typing "5" at the end of "RS485" gives "RS4855", which matches no item, so ItemIndex
        // drops to -1 and OnChange fires once.
        if (editable && native->lineEdit()) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
            QApplication::sendEvent(native->lineEdit(), &key);
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(combo->Text(), "RS4855");
            EXPECT_EQ(combo->ItemIndex(), -1);
        }
        auto* group = FindChild<TRadioGroup>(&form, "rgParity");
        EXPECT_EQ(group->ItemIndex(), 2) << style;
        // The group's buttons are its child controls in item order, so index 2 is 'Even', the
        // declared ItemIndex.
        auto* even = dynamic_cast<TRadioButton*>(group->Controls(2));
        ASSERT_NE(even, nullptr);
        EXPECT_TRUE(even->Checked()) << style;
    }
}

// A drop-down box read from a form gets its edit field without its list; the list made when it
// first drops down is the one the toolkit gives an editable box.
TEST(FormLoader, AnEditableComboBoxDropsDownTheListOfAnEditableBox)
{
    TForm form(nullptr);
    ReadFormText(&form, R"(object frmCombo: TForm
  Width = 200
  Height = 100
  object cmbPort: TComboBox
    Width = 120
    Items.Strings = (
      'COM1'
      'COM2')
    ItemIndex = 0
  end
end
)");
    auto* combo = FindChild<TComboBox>(&form, "cmbPort");
    auto* native = qobject_cast<QComboBox*>(combo->Impl()->Widget.data());
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(native->isEditable());
    // Before the first drop-down the box has no item view at all, and its edit field shares the
    // combo's palette.
    EXPECT_EQ(native->findChild<QAbstractItemView*>(), nullptr);
    EXPECT_EQ(native->lineEdit()->palette(), native->palette());

    // A plain editable QComboBox with the same items is the reference; its popup's scroll policy,
    // frame style and margins are what the loaded box must match.
    QComboBox toolkit;
    toolkit.addItems({"COM1", "COM2"});
    toolkit.setEditable(true);
    // The form is shown before the drop-down, so that the popup is built for a visible widget.
    form.Show();
    combo->SetDroppedDown(true);
    toolkit.showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = native->view();
    QAbstractItemView* expected = toolkit.view();
    EXPECT_EQ(list->verticalScrollBarPolicy(), expected->verticalScrollBarPolicy());
    ASSERT_NE(list->parentWidget(), nullptr);
    const auto* frame = qobject_cast<QFrame*>(list->parentWidget());
    const auto* expectedFrame = qobject_cast<QFrame*>(expected->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(expectedFrame, nullptr);
    EXPECT_EQ(frame->frameStyle(), expectedFrame->frameStyle());
    EXPECT_EQ(frame->layout()->contentsMargins(), expectedFrame->layout()->contentsMargins());
    // Dropping the list down leaves the text taken from ItemIndex 0 unchanged.
    EXPECT_EQ(combo->Text(), "COM1");
    combo->SetDroppedDown(false);
    toolkit.hidePopup();
}

} // namespace

/*
 * Registers the test component classes and implements the checks of the component stream targets.
 * Read turns bytes into a tree the caller owns, and Written serialises a tree with WriteComponent,
 * so every round trip goes through these two. BinaryToTextNotation and TextToBinaryNotation
 * convert whole strings through a pair of string streams. SampleStreams calls UseStreamClasses
 * itself before it builds the trees it writes.
 */
#include "fuzz/support/StreamChecks.h"

#include "tests/platform/rtl/RtlTestClasses.h"

#include <memory>

void UseStreamClasses()
{
    RegisterTestClasses();
}

AnsiString BinaryToTextNotation(const AnsiString& binary)
{
    TStringStream in(binary), out;
    ObjectBinaryToText(&in, &out);
    return out.DataString();
}

AnsiString TextToBinaryNotation(const AnsiString& text)
{
    TStringStream in(text), out;
    ObjectTextToBinary(&in, &out);
    return out.DataString();
}

namespace {

// The whole stream from its start to Size() is taken, whatever the stream position is after
// writing.
AnsiString Written(TComponent* root)
{
    TMemoryStream s;
    s.WriteComponent(root);
    return AnsiString(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// ReadComponent is passed no instance; the unique_ptr owns whatever root it returns.
std::unique_ptr<TComponent> Read(const AnsiString& binary)
{
    TStringStream s(binary);
    return std::unique_ptr<TComponent>(s.ReadComponent(nullptr));
}

} // namespace

// Outside bytes that fail to read, or a tree the writer refuses, are not faults. Only the second
// read and the second write are held to the invariant. Those writes are compared with each other
// and not with the input, because a readable input need not be the writer's own spelling of the
// tree.
void CheckComponentRoundTrip(const AnsiString& binary)
{
    std::unique_ptr<TComponent> root;
    try {
        root = Read(binary);
    } catch (const EReadError&) {
        return;
    }
    AnsiString first;
    try {
        first = Written(root.get());
    } catch (const EWriteError&) {
        return;
    }
    std::unique_ptr<TComponent> again;
    try {
        again = Read(first);
    } catch (const EReadError& e) {
        // FuzzFail does not return, so again is never used empty after this catch.
        FuzzFail("a tree written in the binary notation does not read back: " + e.Message.str());
    }
    if (Written(again.get()) != first)
        FuzzFail("a tree read back from its own stream is written differently");
}

// Unlike the round trip, every read error here is a fault, so callers pass only binary notation
// that came from the text notation.
void CheckTextConvertsBack(const AnsiString& binary)
{
    AnsiString text;
    try {
        text = BinaryToTextNotation(binary);
    } catch (const EReadError& e) {
        FuzzFail("converted binary notation does not become text: " + e.Message.str());
    }
    AnsiString back;
    try {
        back = TextToBinaryNotation(text);
    } catch (const EReadError& e) {
        FuzzFail("text written by the converter does not convert back: " + e.Message.str());
    }
    if (back != binary)
        FuzzFail("binary notation changes on its way through the text notation");
}

std::vector<AnsiString> SampleStreams()
{
    UseStreamClasses();
    std::vector<AnsiString> streams;

    // Three trees: an empty form, a form with two widgets, and a root that is a widget rather than
    // a form.
    TTestForm form(nullptr);
    form.SetName("Form1");
    streams.push_back(Written(&form));

    auto* panel = new TTestWidget(&form);
    panel->SetName("Panel1");
    // A caption with a non-ASCII character and a quote.
    panel->SetCaption(AnsiString::FromUtf8("Temperatur °C, it's"));
    panel->SetShape(shCircle);
    panel->SetRatio(-2.5e-7);
    panel->SetColor(0x0000FF);
    panel->Font()->SetHeight(-13);
    panel->Font()->SetStyle({tsBold, tsUnderline});
    panel->Lines()->Add("first line");
    panel->Lines()->Add("");
    auto* item = static_cast<TTestItem*>(panel->Items()->Add());
    item->Caption = "one";
    item->Value = 1.5;
    auto* button = new TTestWidget(&form);
    button->SetName("Button1");
    // The form is the button's owner while the panel is its parent.
    button->SetParent(panel);
    button->SetCaption(AnsiString(std::string(300, 'x'))); // a long string
    button->SetVisible(false);
    button->SetColor(0x123456);
    button->SetAccel('O');
    button->SetTag(-70000);
    // Two events bound to methods of the form, and below, two references to another component:
    // Buddy and the item's Link.
    button->OnClick = TNotifyEvent(&form, &TTestForm::ButtonClick);
    button->OnCalc = Event<void(TObject*, int&)>(&form, &TTestForm::Calc);
    button->SetBuddy(panel);
    item->Link = button;
    streams.push_back(Written(&form));

    TTestWidget single(nullptr);
    single.SetName("Single");
    single.SetRatio(1e300);
    single.Font()->SetFaceName("Courier");
    streams.push_back(Written(&single));
    return streams;
}

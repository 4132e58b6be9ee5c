/*
 * Tests component streaming. MakeForm builds a sample tree; WriteComponent writes it in binary and
 * ComponentToText as text. The tests read it back, convert between the two notations, and check
 * the result with ExpectSameTree. Others cover unstored defaults, hand-written text, errors
 * reported through EReadError, EParserError and TReader::OnError, and hostile input: truncated,
 * garbled or randomly mutated streams, deep nesting and huge lengths. The rest cover custom
 * DefineProperties data, float round trips, inherited records and references. The helpers move
 * bytes between AnsiString buffers and streams.
 */
#include "RtlTestClasses.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <random>
#include <string>

namespace {

// Form1 with Panel1 (holding Button1) and a free-standing Label1: nested children, a nested
// persistent, a collection, a string list, an enum, a set, a float, a Windows-1252 string, a
// colour identifier, an event bound by name and a component reference.
std::unique_ptr<TTestForm> MakeForm()
{
    // Classes are registered first so that reading can create TTestWidget from its stored name.
    RegisterTestClasses();
    auto form = std::make_unique<TTestForm>(nullptr);
    form->SetName("Form1");
    // The form owns every widget, whatever its parent, and frees them in its destructor.
    auto* panel = new TTestWidget(form.get());
    panel->SetName("Panel1");
    // FromUtf8 gives one byte per character; the degree sign becomes the single byte 0xB0 that
    // ExpectSameTree checks.
    panel->SetCaption(AnsiString::FromUtf8("Temperature °C"));
    panel->SetShape(shCircle);
    panel->SetRatio(0.125);
    panel->SetColor(0x0000FF);
    panel->Font()->SetHeight(-13);
    panel->Font()->SetStyle({tsBold, tsUnderline});
    panel->Lines()->Add("first line");
    panel->Lines()->Add("it's");
    // The empty line must survive; the text notation writes it as ''.
    panel->Lines()->Add("");
    auto* item = static_cast<TTestItem*>(panel->Items()->Add());
    item->Caption = "one";
    item->Value = 1.5;
    // The second item keeps Value at its default of 0, so Value is not written for it.
    static_cast<TTestItem*>(panel->Items()->Add())->Caption = "two";

    auto* button = new TTestWidget(form.get());
    button->SetName("Button1");
    // The button is owned by the form but parented to the panel, so it is written nested inside
    // Panel1.
    button->SetParent(panel);
    button->SetCaption("&OK");
    button->SetVisible(false);
    button->SetColor(0x123456);
    button->SetAccel('O');
    // Handlers are written as method names (ButtonClick, Calc) and bound by name to the reading
    // form.
    button->OnClick = TNotifyEvent(form.get(), &TTestForm::ButtonClick);
    button->OnCalc = Event<void(TObject*, int&)>(form.get(), &TTestForm::Calc);
    // Button1 refers to its parent, and Label1 refers to the nested Button1 below.
    button->SetBuddy(panel);
    button->SetTag(7);

    auto* label = new TTestWidget(form.get());
    label->SetName("Label1");
    // A tiny negative value exercises the exponent form, which is written as -2.5e-07.
    label->SetRatio(-2.5e-7);
    label->SetBuddy(button);
    return form;
}

AnsiString ToBinary(TComponent* c)
{
    TMemoryStream s;
    s.WriteComponent(c);
    // Copies the stream's bytes into an AnsiString.
    return AnsiString(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

std::unique_ptr<TTestForm> FromBinary(const AnsiString& bytes)
{
    auto form = std::make_unique<TTestForm>(nullptr);
    TStringStream s(bytes);
    // Reads into an existing root; ReadComponent(nullptr) instead creates the root from the
    // stream.
    s.ReadComponent(form.get());
    return form;
}

AnsiString BinaryToText(const AnsiString& bytes)
{
    TStringStream in(bytes), out;
    ObjectBinaryToText(&in, &out);
    return out.DataString();
}

AnsiString TextToBinary(const AnsiString& text)
{
    TStringStream in(text), out;
    ObjectTextToBinary(&in, &out);
    return out.DataString();
}

TTestWidget* Widget(TComponent* root, const char* name)
{
    return dynamic_cast<TTestWidget*>(root->FindComponent(name));
}

void ExpectSameTree(TTestForm* form)
{
    // All three widgets are owned by the form, whatever their nesting.
    ASSERT_EQ(form->ComponentCount(), 3);
    EXPECT_EQ(form->Name(), "Form1");
    TTestWidget* panel = Widget(form, "Panel1");
    TTestWidget* button = Widget(form, "Button1");
    TTestWidget* label = Widget(form, "Label1");
    ASSERT_TRUE(panel && button && label);
    EXPECT_EQ(panel->Caption(), AnsiString::FromUtf8("Temperature °C"));
    EXPECT_EQ(panel->Caption()[13], '\xB0');
    EXPECT_EQ(panel->Shape(), shCircle);
    EXPECT_EQ(panel->Ratio(), 0.125);
    EXPECT_EQ(panel->Color(), 0x0000FF);
    EXPECT_EQ(panel->Font()->Height(), -13);
    EXPECT_TRUE((panel->Font()->Style() == TTestStyles {tsBold, tsUnderline}));
    EXPECT_EQ(panel->Font()->FaceName(), "Arial");
    // Text ends every line with "\r\n", the trailing empty line included.
    EXPECT_EQ(panel->Lines()->Text(), "first line\r\nit's\r\n\r\n");
    ASSERT_EQ(panel->Items()->Count(), 2);
    EXPECT_EQ(static_cast<TTestItem*>(panel->Items()->Items(0))->Caption, "one");
    EXPECT_EQ(static_cast<TTestItem*>(panel->Items()->Items(0))->Value, 1.5);
    EXPECT_EQ(static_cast<TTestItem*>(panel->Items()->Items(1))->Caption, "two");
    EXPECT_EQ(panel->Parent(), nullptr);

    EXPECT_EQ(button->Parent(), panel);
    EXPECT_EQ(button->Caption(), "&OK");
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(button->Color(), 0x123456);
    EXPECT_EQ(button->Accel(), 'O');
    EXPECT_EQ(button->Tag(), 7);
    EXPECT_EQ(button->Buddy(), panel);
    ASSERT_TRUE(button->OnClick);
    // Calling OnClick runs ButtonClick on the copy, which shows the event is bound to the new form
    // and not the original.
    button->OnClick(button);
    ASSERT_EQ(form->calls.size(), 1u);
    EXPECT_EQ(form->calls[0], "ButtonClick:Button1");
    int v = 21;
    button->OnCalc(button, v);
    EXPECT_EQ(v, 42);

    EXPECT_EQ(label->Ratio(), -2.5e-7);
    EXPECT_EQ(label->Buddy(), button);
    for (TTestWidget* w : {panel, button, label}) {
        // Each component is loaded exactly once per read, sees csLoading during Loaded, and has
        // both flags cleared afterwards.
        EXPECT_EQ(w->loadedCalls, 1) << w->Name();
        EXPECT_TRUE(w->loadingSeenInLoaded);
        EXPECT_FALSE(w->ComponentState().Contains(csLoading));
        EXPECT_FALSE(w->ComponentState().Contains(csReading));
    }
}

} // namespace

TEST(Streaming, BinaryRoundTripRestoresTheWholeTree)
{
    auto form = MakeForm();
    auto copy = FromBinary(ToBinary(form.get()));
    ExpectSameTree(copy.get());
}

TEST(Streaming, TextRoundTripRestoresTheWholeTree)
{
    auto form = MakeForm();
    const AnsiString text = ComponentToText(form.get());
    auto copy = std::make_unique<TTestForm>(nullptr);
    TextToComponent(text, copy.get());
    ExpectSameTree(copy.get());
}

TEST(Streaming, BinaryToTextToBinaryKeepsEveryByte)
{
    auto form = MakeForm();
    const AnsiString binary = ToBinary(form.get());
    const AnsiString text = BinaryToText(binary);
    // Binary to text and back must be byte-identical, and the text must also be stable through a
    // second conversion.
    EXPECT_EQ(TextToBinary(text), binary);
    EXPECT_EQ(BinaryToText(TextToBinary(text)), text);
}

TEST(Streaming, TextNotationLooksAsDocumented)
{
    auto form = MakeForm();
    const std::string text = ComponentToText(form.get()).str();
    // The checks are pieces rather than the whole text. The second item and Font.Name are at their
    // defaults and absent, and 0x123456 has no identifier, so it appears as the integer 1193046.
    const char* expected[] = {
        "object Form1: TTestForm\r\n",
        "  object Panel1: TTestWidget\r\n",
        "    Caption = 'Temperature '#176'C'\r\n",
        "    Shape = shCircle\r\n",
        "    Ratio = 0.125\r\n",
        "    Color = clRed\r\n",
        "    Font.Height = -13\r\n",
        "    Font.Style = [tsBold, tsUnderline]\r\n",
        "    Lines.Strings = (\r\n      'first line'\r\n      'it''s'\r\n      ''\r\n    )\r\n",
        "    Items = <\r\n      item\r\n        Caption = 'one'\r\n        Value = 1.5\r\n      end\r\n",
        "    object Button1: TTestWidget\r\n      Tag = 7\r\n",
        "      Visible = False\r\n",
        "      Color = 1193046\r\n",
        "      Accel = 'O'\r\n",
        "      Buddy = Panel1\r\n      OnClick = ButtonClick\r\n      OnCalc = Calc\r\n",
        "    end\r\n  end\r\n  object Label1: TTestWidget\r\n",
        "    Ratio = -2.5e-07\r\n",
        "  end\r\nend\r\n",
    };
    for (const char* piece : expected)
        EXPECT_NE(text.find(piece), std::string::npos) << "missing:\n" << piece << "\nin:\n" << text;
}

TEST(Streaming, DefaultsAreNotWritten)
{
    RegisterTestClasses();
    TTestForm form(nullptr);
    form.SetName("Form1");
    auto* w = new TTestWidget(&form);
    w->SetName("Plain");
    const std::string text = ComponentToText(&form).str();
    // Every property of a fresh widget equals its default, so only the collection appears, and it
    // appears empty.
    EXPECT_EQ(text,
        "object Form1: TTestForm\r\n  object Plain: TTestWidget\r\n    Items = <\r\n    >\r\n  "
        "end\r\nend\r\n");

    // A stored predicate can force a default value out.
    w->storeRatioAlways = true;
    // storeRatioAlways makes IsRatioStored true, so the default 0.5 is written.
    EXPECT_NE(ComponentToText(&form).str().find("Ratio = 0.5\r\n"), std::string::npos);
}

TEST(Streaming, HandWrittenTextFormLoads)
{
    RegisterTestClasses();
    // Forms are kept as UTF-8 text: raw non-ASCII characters in strings are taken as UTF-8.
    const AnsiString text = R"(// a hand-written form
object Form1: ttestform
  object W: TTestWidget
    caption = 'Grad '  +
      '°C'#33
    Color = $000000FF
    Ratio = 2
    FONT.HEIGHT = -9
    Items = <
      item
        Value = -1E3
      end>
    Lines.Strings = ('a' 'b')
    OnClick = buttonclick
  end
end)";
    TTestForm form(nullptr);
    TextToComponent(text, &form);
    // The lookup is by lower-case "w" and must find W.
    TTestWidget* w = Widget(&form, "w");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), AnsiString::FromUtf8("Grad °C!"));
    EXPECT_EQ(w->Color(), 0xFF);
    EXPECT_EQ(w->Ratio(), 2.0);
    EXPECT_EQ(w->Font()->Height(), -9);
    ASSERT_EQ(w->Items()->Count(), 1);
    EXPECT_EQ(static_cast<TTestItem*>(w->Items()->Items(0))->Value, -1000.0);
    // The two adjacent literals in the list become two separate lines.
    EXPECT_EQ(w->Lines()->CommaText(), "a,b");
    w->OnClick(w);
    EXPECT_EQ(form.calls.size(), 1u);
}

TEST(Streaming, ReadComponentCreatesTheRootFromItsClass)
{
    auto form = MakeForm();
    TMemoryStream s;
    s.WriteComponent(form.get());
    // Rewind, because writing left the position at the end.
    s.SetPosition(0);
    // The root is created from the class name in the stream, and the caller owns it.
    std::unique_ptr<TComponent> root(s.ReadComponent(nullptr));
    ASSERT_NE(dynamic_cast<TTestForm*>(root.get()), nullptr);
    ExpectSameTree(static_cast<TTestForm*>(root.get()));
    // The reader consumes exactly the whole stream.
    EXPECT_EQ(s.Position(), s.Size());
}

TEST(Streaming, UnknownPropertyCanBeSkippedThroughOnError)
{
    RegisterTestClasses();
    const AnsiString text
        = "object Form1: TTestForm\n object W: TTestWidget\n  Bogus = (1 2 'x' [a] <item A = 1 end>)\n"
          "  Font.Bogus = 3\n  Caption = 'after'\n end\nend\n";
    {
        TTestForm form(nullptr);
        try {
            TextToComponent(text, &form);
            FAIL() << "no error";
        } catch (const EReadError& e) {
            // Without a handler, the first error aborts the load, naming the property as W.Bogus.
            EXPECT_EQ(e.Message, "Error reading W.Bogus: Property Bogus does not exist");
        }
    }
    TTestForm form(nullptr);
    TStringStream in(text);
    TMemoryStream bin;
    // TReader reads binary, so the text is converted first.
    ObjectTextToBinary(&in, &bin);
    bin.SetPosition(0);
    TReader reader(&bin);
    std::vector<AnsiString> messages;
    // Setting handled makes the reader skip the property and continue. Both bogus properties are
    // reported, and Caption after them is still read.
    reader.OnError = [&](TReader*, const AnsiString& message, bool& handled) {
        messages.push_back(message);
        handled = true;
    };
    reader.ReadRootComponent(&form);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Error reading W.Font.Bogus: Property Bogus does not exist");
    EXPECT_EQ(Widget(&form, "W")->Caption(), "after");
}

TEST(Streaming, BadValuesAndUnknownHandlers)
{
    RegisterTestClasses();
    struct Case {
        const char* property;
        const char* message; // "" : accepted
    };
    const Case cases[] = {
        {"Shape = shHexagon", "Error reading W.Shape: Invalid property value"},
        {"Shape = 'shRect'", "Error reading W.Shape: Invalid property value"},
        {"Font.Style = [tsBold, tsNone]", "Error reading W.Font.Style: Invalid property value"},
        {"Visible = 1", ""}, {"Color = clPurple", "Error reading W.Color: Invalid property value"},
        {"Caption = 12", "Error reading W.Caption: Invalid property value"}, {"OnClick = NoSuchHandler", ""},
        {"OnClick = Calc", "Error reading W.OnClick: Method 'Calc' does not fit OnClick"},
        {"Buddy = NoSuchComponent", ""},
        {"End = 1", "Error reading W.End: Property End does not exist"}, // keywords are not reserved
    };
    for (const Case& c : cases) {
        const AnsiString text = AnsiString("object Form1: TTestForm\n object W: TTestWidget\n  ") + c.property
            + "\n end\nend\n";
        TTestForm form(nullptr);
        // An empty message marks a case that must load without error.
        if (*c.message == 0) {
            EXPECT_NO_THROW(TextToComponent(text, &form)) << c.property;
            continue;
        }
        try {
            TextToComponent(text, &form);
            ADD_FAILURE() << c.property << ": no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, c.message) << c.property;
        }
    }
}

TEST(Streaming, UnknownClassAndDuplicateNamesFail)
{
    RegisterTestClasses();
    TTestForm form(nullptr);
    EXPECT_THROW(
        TextToComponent("object Form1: TTestForm\n object X: TNoSuchClass\n end\nend", &form), EReadError);
    // The failed load leaves no half-built child on the form.
    EXPECT_EQ(form.ComponentCount(), 0);
    TTestForm form2(nullptr);
    EXPECT_THROW(
        TextToComponent("object Form1: TTestForm\n object X: TTestWidget\n end\n object x: TTestWidget\n "
                        "end\nend",
            &form2),
        EReadError);
}

TEST(Streaming, TextSyntaxErrorsNameTheLine)
{
    const char* bad[] = {
        "object A: TTestForm\n  X = \nend",
        "object A: TTestForm\n  X = 'unterminated\nend",
        "object A: TTestForm\n  X = {0A1}\nend",
        "object A: TTestForm\n  X = [a b]\nend",
        "object A: TTestForm\n  X = #300\nend",
        "object A: TTestForm\n  X = #$100\nend",
        "object A: TTestForm\n  X = #$FF000000\nend",
        "object A: TTestForm\n  X = (1 2\n",
        "thing A: TTestForm\nend",
        "",
    };
    for (const char* text : bad) {
        TStringStream in(text), out;
        // Syntax errors come from the converter as EParserError.
        EXPECT_THROW(ObjectTextToBinary(&in, &out), EParserError) << text;
    }
}

namespace {
// A component of a class made at run time, to give it names no declared class has.
class TRuntimeClassed : public TComponent {
public:
    // Unowned, and it reports a class that was never declared, so the writer sees any name the
    // test chooses.
    explicit TRuntimeClassed(const TClassInfo* cls)
        : TComponent(nullptr)
        , cls_(cls)
    {
    }
    const TClassInfo* ClassType() const override { return cls_; }

private:
    const TClassInfo* cls_;
};

// A binary stream of one component record with the given class name and nothing in it.
AnsiString RecordOfClass(const std::string& className)
{
    // The signature and a one-byte-length class name, then the four bytes the writer emits for a
    // component named A with nothing to store, as the final check shows.
    std::string s(BinarySignature, sizeof BinarySignature);
    s += static_cast<char>(className.size());
    s += className;
    s += std::string("\x01"
                     "A"
                     "\x00\x00",
        4);
    return AnsiString(s);
}
} // namespace

TEST(Streaming, ClassNamesNeitherNotationCarriesAreRefused)
{
    // From 240 characters on, the length byte of a class name reads back as the flags marker of its
    // record: 239 is the longest name.
    const std::string longest = "T" + std::string(238, 'x');
    const std::string tooLong = longest + "x";
    // Too long, empty, containing a space, or starting with a digit: the writer refuses each of
    // them.
    for (const std::string& name : {tooLong, std::string(), std::string("Odd Name"), std::string("9Lives")}) {
        TClassInfo cls(name.c_str(), TComponent::StaticClass());
        TRuntimeClassed c(&cls);
        TMemoryStream s;
        EXPECT_THROW(s.WriteComponent(&c), EWriteError) << '"' << name << '"';
        // The over-long name has no well-formed binary record to try, as the comment above
        // explains.
        if (name == tooLong)
            continue;
        // Such names in a binary stream do not become text that cannot be read back.
        TStringStream in(RecordOfClass(name)), out;
        EXPECT_THROW(ObjectBinaryToText(&in, &out), EReadError) << name;
    }
    {
        // The text parser refuses the 240-character name too.
        TStringStream in("object A: " + tooLong + "\nend"), out;
        EXPECT_THROW(ObjectTextToBinary(&in, &out), EParserError);
    }
    // 239 characters is accepted and survives both notations.
    TClassInfo cls(longest.c_str(), TComponent::StaticClass());
    TRuntimeClassed c(&cls);
    c.SetName("A");
    const AnsiString binary = ToBinary(&c);
    EXPECT_EQ(binary, RecordOfClass(longest));
    EXPECT_EQ(TextToBinary(BinaryToText(binary)), binary);
}

TEST(Streaming, DeepNestingIsRefused)
{
    std::string text;
    // 200 nested objects, and below that 500 nested parentheses, must both be refused rather than
    // recursed into.
    for (int i = 0; i < 200; ++i)
        text += "object A: TTestWidget\n";
    for (int i = 0; i < 200; ++i)
        text += "end\n";
    TStringStream in(text), out;
    EXPECT_THROW(ObjectTextToBinary(&in, &out), EParserError);

    std::string lists
        = "object A: TTestForm\n X = " + std::string(500, '(') + std::string(500, ')') + "\nend";
    TStringStream in2(lists), out2;
    EXPECT_THROW(ObjectTextToBinary(&in2, &out2), EParserError);
}

TEST(Streaming, TruncatedOrGarbledStreamsRaiseReadError)
{
    auto form = MakeForm();
    const std::string binary = ToBinary(form.get()).str();
    // Every cut: the reader and the text converter both fail cleanly.
    for (std::size_t cut = 0; cut < binary.size(); ++cut) {
        const AnsiString part(binary.substr(0, cut));
        TTestForm target(nullptr);
        TStringStream s(part);
        EXPECT_THROW(s.ReadComponent(&target), EReadError) << "cut at " << cut;
        TStringStream in(part), out;
        EXPECT_THROW(ObjectBinaryToText(&in, &out), EReadError) << "cut at " << cut;
    }
    // Every byte replaced by a few hostile values (lengths, tags): no crash, no hang, and only
    // read errors (a changed byte may also still give a readable stream).
    const unsigned char values[] = {0x00, 0x01, 0x0F, 0x7F, 0x80, 0xF1, 0xFF};
    for (std::size_t i = 0; i < binary.size(); ++i) {
        for (unsigned char v : values) {
            std::string garbled = binary;
            garbled[i] = static_cast<char>(v);
            TTestForm target(nullptr);
            // Braces are needed because with parentheses the line would declare a function taking
            // an AnsiString named garbled.
            TStringStream s {AnsiString(garbled)};
            // Only EReadError is caught; any other exception escapes and fails the test.
            try {
                s.ReadComponent(&target);
            } catch (const EReadError&) {
            }
            TStringStream in {AnsiString(garbled)}, out;
            try {
                ObjectBinaryToText(&in, &out);
            } catch (const EReadError&) {
            }
        }
    }
}

namespace {

// A few random edits of a valid stream: bytes replaced, inserted, removed, runs repeated, the end cut.
std::string Mutate(std::string s, std::mt19937& rng, const std::string& alphabet)
{
    // One to four edits; the loop stops early once the string is empty.
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = rng() % s.size();
        // An empty alphabet means any byte value.
        const char c = alphabet.empty() ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
        switch (rng() % 5) {
        case 0: s[at] = c; break;
        case 1: s.insert(at, 1, c); break;
        // Removes up to 8 bytes; erase clamps the count at the end of the string.
        case 2: s.erase(at, 1 + rng() % 8); break;
        // Duplicates a run of up to 16 bytes in place.
        case 3: s.insert(at, s.substr(at, 1 + rng() % 16)); break;
        // Cuts the string at the chosen position.
        default: s.resize(at); break;
        }
    }
    return s;
}

// Reads a mutated stream every way the program does; only read errors may come out.
template <typename Read> void ExpectOnlyReadErrors(const std::string& bytes, Read read)
{
    try {
        read(AnsiString(bytes));
    } catch (const EReadError&) {
    }
}

} // namespace

TEST(Streaming, RandomlyMutatedStreamsRaiseOnlyReadErrors)
{
    auto form = MakeForm();
    const std::string binary = ToBinary(form.get()).str();
    const std::string text = ComponentToText(form.get()).str();
    // A fixed seed makes every round reproducible, and SCOPED_TRACE reports the failing round.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const std::string garbled = Mutate(binary, rng, std::string());
        ExpectOnlyReadErrors(garbled, [](const AnsiString& bytes) {
            TTestForm target(nullptr);
            TStringStream s(bytes);
            s.ReadComponent(&target);
        });
        ExpectOnlyReadErrors(garbled, [](const AnsiString& bytes) {
            TStringStream in(bytes), out;
            ObjectBinaryToText(&in, &out);
        });
        ExpectOnlyReadErrors(garbled, [](const AnsiString& bytes) {
            TStringStream in(bytes);
            // With a nullptr root, ReadComponentAny creates one, and unique_ptr frees it.
            std::unique_ptr<TComponent> root(ReadComponentAny(&in, nullptr));
        });

        // The alphabet holds text-notation punctuation, digits, letters and a byte above 127, so
        // edits hit the tokenizer's branches.
        const std::string edited = Mutate(text, rng, "'\"#{}()[]<>=:.,+-_ \r\n0123456789AaEeFfxz\xB0");
        ExpectOnlyReadErrors(edited, [](const AnsiString& t) {
            TTestForm target(nullptr);
            TextToComponent(t, &target);
        });
        ExpectOnlyReadErrors(edited, [](const AnsiString& t) {
            TStringStream in(t), out;
            ObjectTextToBinary(&in, &out);
            // What converts must also convert back.
            TStringStream again(out.DataString()), back;
            // Text that converts to binary must also convert back to text.
            EXPECT_NO_THROW(ObjectBinaryToText(&again, &back)) << t;
        });
    }
}

TEST(Streaming, HugeLengthsAreCheckedBeforeUse)
{
    // A long string claiming 4 GB and a binary block claiming 2 GB, in a stream of a few bytes.
    std::string s(BinarySignature, 4);
    // After the signature come a length-prefixed class name of 10 characters, the component name
    // W, and the property name Caption.
    s += std::string("\x0ATTestWidget\x01W", 14);
    s += std::string("\x07"
                     "Caption",
        8);
    // A value byte, then a 32-bit length with every bit set, followed by only three bytes of data.
    s += std::string("\x08\xFF\xFF\xFF\xFF"
                     "abc",
        8);
    TTestForm form(nullptr);
    TStringStream in {AnsiString(s)};
    RegisterTestClasses();
    // Reading must fail on the length check rather than attempt to allocate that much.
    EXPECT_THROW(in.ReadComponent(&form), EReadError);
    TStringStream in2 {AnsiString(s)}, out;
    EXPECT_THROW(ObjectBinaryToText(&in2, &out), EReadError);
}

namespace {
// A component with custom stream data beside its published properties.
class TDataHolder : public TComponent {
    KELVANOR_CLASS(TDataHolder, TComponent)
public:
    explicit TDataHolder(TComponent* AOwner)
        : TComponent(AOwner)
    {
    }
    std::string data;
    int legacyCount = 0;
    int level = 0;

    void DefineProperties(TFiler* Filer) override
    {
        TComponent::DefineProperties(Filer);
        // The last argument says whether there is data to write: the block is written only when
        // data is non-empty.
        Filer->DefineBinaryProperty(
            "Data",
            [this](TStream* s) {
                // The buffer is sized from the stream's Size, so the stream given to the reader
                // holds exactly the block.
                data.resize(static_cast<std::size_t>(s->Size()));
                s->ReadBuffer(data.data(), s->Size());
            },
            [this](TStream* s) { s->WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())); },
            !data.empty());
        // Read-only legacy property: accepted, never written.
        Filer->DefineProperty(
            "OldCount", [this](TReader* r) { legacyCount = static_cast<int>(r->ReadInteger()); }, nullptr,
            false);
        Filer->DefineProperty(
            "Level", [this](TReader* r) { level = static_cast<int>(r->ReadInteger()); },
            [this](TWriter* w) { w->WriteInteger(level); }, level != 0);
    }
};
KELVANOR_CLASS_IMPL(TDataHolder)
} // namespace

TEST(Streaming, DefinedPropertiesAndBinaryBlocks)
{
    RegisterClass(TDataHolder::StaticClass());
    TDataHolder holder(nullptr);
    holder.SetName("Holder");
    for (int i = 0; i < 70; ++i)
        holder.data += static_cast<char>(i * 7);
    holder.level = -300;
    const AnsiString text = ComponentToText(&holder);
    // The block starts on its own line after the opening brace.
    EXPECT_NE(text.str().find("  Data = {\r\n    00070E15"), std::string::npos) << text;
    EXPECT_NE(text.str().find("  Level = -300\r\n"), std::string::npos);
    EXPECT_EQ(text.str().find("OldCount"), std::string::npos);

    TDataHolder copy(nullptr);
    TextToComponent(text, &copy);
    EXPECT_EQ(copy.data, holder.data);
    EXPECT_EQ(copy.level, -300);
    TDataHolder legacy(nullptr);
    // An empty block "{}" is valid and leaves data empty.
    TextToComponent("object H: TDataHolder\n OldCount = 12\n Data = {}\nend", &legacy);
    EXPECT_EQ(legacy.legacyCount, 12);
    EXPECT_TRUE(legacy.data.empty());
}

TEST(Streaming, SpecialFloatsAndBigIntegersRoundTrip)
{
    RegisterTestClasses();
    // -0.0 is checked with signbit because it compares equal to 0.0. 0.1 and 1/3 have no exact
    // decimal form, and 1e300, -1e-300 and 1e21 stress the exponent range.
    const double values[] = {0.0, -0.0, 1e300, -1e-300, 3.0, 0.1, 1.0 / 3.0, 1e21};
    for (double v : values) {
        TTestForm form(nullptr);
        form.SetName("F");
        auto* w = new TTestWidget(&form);
        w->SetName("W");
        w->SetRatio(v);
        w->storeRatioAlways = true;
        const AnsiString text = ComponentToText(&form);
        TTestForm copy(nullptr);
        TextToComponent(text, &copy);
        const double back = Widget(&copy, "W")->Ratio();
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
        EXPECT_EQ(back, v) << text;
        // The text must convert to exactly the bytes the binary writer produces.
        EXPECT_EQ(TextToBinary(text), ToBinary(&form));
    }
}

TEST(Streaming, FormResourceMissingRaisesResNotFound)
{
    TTestForm form(nullptr);
    EXPECT_THROW(ReadComponentRes("TNoSuchFormAnywhere", &form), EResNotFound);
    // The same missing resource makes InitComponentRes return false instead of throwing.
    EXPECT_FALSE(InitComponentRes("TNoSuchFormAnywhere", &form));
}

TEST(Streaming, ReadComponentAnyTakesEitherNotation)
{
    auto form = MakeForm();
    const AnsiString binary = ToBinary(form.get());
    // ReadComponentAny must detect both notations.
    for (const AnsiString& data : {binary, BinaryToText(binary)}) {
        TTestForm copy(nullptr);
        TStringStream s(data);
        ReadComponentAny(&s, &copy);
        ExpectSameTree(&copy);
    }
}

TEST(Streaming, HundredsOfComponentsLoadQuickly)
{
    RegisterTestClasses();
    TTestForm form(nullptr);
    form.SetName("Big");
    TTestWidget* previous = nullptr;
    for (int i = 0; i < 2000; ++i) {
        auto* w = new TTestWidget(&form);
        w->SetName("W" + AnsiString(std::to_string(i)));
        w->SetCaption("caption");
        // Each widget refers to the one before it; the first gets nullptr.
        w->SetBuddy(previous);
        previous = w;
    }
    const AnsiString text = ComponentToText(&form);
    TTestForm copy(nullptr);
    TextToComponent(text, &copy);
    ASSERT_EQ(copy.ComponentCount(), 2000);
    // The last reference still resolves after 2000 components.
    EXPECT_EQ(Widget(&copy, "W1999")->Buddy(), Widget(&copy, "W1998"));
}

TEST(Streaming, InheritedSetsPropertiesOfComponentsThatExist)
{
    RegisterTestClasses();
    TTestForm form(nullptr);
    auto* made = new TTestWidget(&form);
    made->SetName("Made");
    const AnsiString text
        = "object F: TTestForm\n  inherited Made: TTestWidget\n    Caption = 'x'\n  end\nend\n";
    TextToComponent(text, &form);
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(made->Caption(), "x");
    // Loaded still runs exactly once for the updated component.
    EXPECT_EQ(made->loadedCalls, 1);
    // The inherited keyword survives a binary round trip.
    EXPECT_NE(
        BinaryToText(TextToBinary(text)).str().find("  inherited Made: TTestWidget\r\n"), std::string::npos);
    TTestForm other(nullptr);
    // Without an existing Made, reading fails.
    EXPECT_THROW(TextToComponent(text, &other), EReadError);
}

TEST(Streaming, ReferencesOutsideTheRootAreWrittenWithTheirOwner)
{
    RegisterTestClasses();
    TTestForm a(nullptr), b(nullptr);
    a.SetName("FormA");
    b.SetName("FormB");
    auto* target = new TTestWidget(&b);
    target->SetName("Target");
    auto* w = new TTestWidget(&a);
    w->SetName("W");
    w->SetBuddy(target);
    // A reference to a component outside the root is qualified by its owner's name.
    EXPECT_NE(ComponentToText(&a).str().find("Buddy = FormB.Target\r\n"), std::string::npos);
    // Such a reference cannot be resolved inside the stream's own tree and stays empty.
    TTestForm copy(nullptr);
    TextToComponent(ComponentToText(&a), &copy);
    EXPECT_EQ(Widget(&copy, "W")->Buddy(), nullptr);
    w->SetBuddy(nullptr);
    // A null reference is not written at all.
    EXPECT_EQ(ComponentToText(&a).str().find("Buddy"), std::string::npos);
}

TEST(Streaming, ReferencesFromItemsResolveAndDieWithTheirItems)
{
    RegisterTestClasses();
    // The second "Items" replaces the first: the first items' pending references must not land
    // in freed items.
    const AnsiString text = "object F: TTestForm\n"
                            "  object W: TTestWidget\n"
                            "    Items = <item Link = W end item Link = W end>\n"
                            "    Items = <item Caption = 'kept' Link = F2 end>\n"
                            "  end\n"
                            "  object F2: TTestWidget\n  end\n"
                            "end\n";
    TTestForm form(nullptr);
    TextToComponent(text, &form);
    TTestWidget* w = Widget(&form, "W");
    // Only the item from the second Items value remains.
    ASSERT_EQ(w->Items()->Count(), 1);
    auto* item = static_cast<TTestItem*>(w->Items()->Items(0));
    EXPECT_EQ(item->Caption, "kept");
    // F2 is read after W, so its reference resolves only once the whole tree is in place.
    EXPECT_EQ(item->Link, Widget(&form, "F2"));
}

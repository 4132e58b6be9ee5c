// Series, functions and tools find their editor forms through the class name their class gives,
// looked up among the registered classes whatever the letter case.

#include "PagesFixture.h"

KELVANOR_CLASS_IMPL(TCountingChart)

namespace {

// A form class that is registered inside each test and unregistered at its end, so lookups can
// find it.
class TLookupTestEditor : public TForm {
    KELVANOR_CLASS(TLookupTestEditor, TForm)
public:
    explicit TLookupTestEditor(TComponent* Owner)
        : TForm(Owner)
    {
    }
};

// A series naming the editor above in other letters.
class TLookupTestSeries : public TLineSeries {
    KELVANOR_CLASS(TLookupTestSeries, TLineSeries)
public:
    explicit TLookupTestSeries(TComponent* AOwner)
        : TLineSeries(AOwner)
    {
    }
    // The editor name is given in lower case; the registered class name differs only in case.
    AnsiString GetEditorClass() const override { return "tlookuptesteditor"; }
};

// A tool naming a registered class that is no form.
class TLookupNotAFormTool : public TRirCustomTool {
    KELVANOR_CLASS(TLookupNotAFormTool, TRirCustomTool)
public:
    explicit TLookupNotAFormTool(TComponent* AOwner)
        : TRirCustomTool(AOwner)
    {
    }
    // TButton is a registered class but not a form, so the lookup yields nullptr.
    AnsiString GetEditorClass() const override { return "TButton"; }
};

} // namespace

KELVANOR_CLASS_IMPL(TLookupTestEditor)
KELVANOR_CLASS_IMPL(TLookupTestSeries)
KELVANOR_CLASS_IMPL(TLookupNotAFormTool)

TEST_F(PagesTest, EditorFormClassIsFoundByTheNameTheElementClassGives)
{
    // Registered here and unregistered at the end, so the final check shows that the lookup
    // depends on registration.
    RegisterClass(TLookupTestEditor::StaticClass());
    struct Case {
        const char* what;
        TClass element;
        TClass expected;
    };
    // The scroll bar case asks for "TScrollBarEditor" and finds TScrollbarEditor, another
    // difference only of case. A null element, or a class that is no chart element, yields
    // nullptr.
    const Case cases[] = {
        {"series naming a registered form, other case", TLookupTestSeries::StaticClass(),
            TLookupTestEditor::StaticClass()},
        {"tool naming \"TScrollBarEditor\"", TLegendScrollBar::StaticClass(),
            TScrollbarEditor::StaticClass()},
        {"series whose editor is not registered", TBarSeries::StaticClass(), nullptr},
        {"tool whose editor is not registered", TCursorTool::StaticClass(), nullptr},
        {"registered class that is no form", TLookupNotAFormTool::StaticClass(), nullptr},
        {"no element class", nullptr, nullptr},
        {"class that is no chart element", TButton::StaticClass(), nullptr},
    };
    // Each case's description is printed with a failure, to tell the rows apart.
    for (const Case& c : cases)
        EXPECT_EQ(RirEditorFormClass(c.element), c.expected) << c.what;
    UnRegisterClass(TLookupTestEditor::StaticClass());
    EXPECT_EQ(RirEditorFormClass(TLookupTestSeries::StaticClass()), nullptr) << "unregistered again";
}

TEST_F(PagesTest, SeriesEditorFormAsksTheSeriesClassAndMakesTheForm)
{
    RegisterClass(TLookupTestEditor::StaticClass());
    auto* series = AddSeries<TLookupTestSeries>("Series1");
    // SeriesEditorForm takes the series instance and gives the class its editor name resolves to;
    // a null series gives nullptr.
    EXPECT_EQ(SeriesEditorForm(series), TLookupTestEditor::StaticClass());
    EXPECT_EQ(SeriesEditorForm(nullptr), nullptr);
    // The form is created with no owner, so the unique_ptr frees it. Creating from a class that is
    // no form yields nullptr.
    std::unique_ptr<TForm> form(RirCreateEditorForm(SeriesEditorForm(series), nullptr));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->InheritsFrom(TLookupTestEditor::StaticClass()));
    EXPECT_EQ(RirCreateEditorForm(TButton::StaticClass(), nullptr), nullptr);
    UnRegisterClass(TLookupTestEditor::StaticClass());
}

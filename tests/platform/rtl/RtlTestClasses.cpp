/*
 * Provides the reflection tables and behaviour of the test classes. It builds name tables for the
 * shape enum and the style set, and an identifier map for colours. The KELVANOR_PUBLISHED blocks
 * declare each class's streamable properties, fields, sub-objects, events and methods, along with
 * their defaults. Font setters count changes and fire OnChange. Widget parentage feeds
 * GetChildren, so a stream nests children under their parents. The form's methods are registered
 * by name so that stored events can refer to them.
 */
#include "RtlTestClasses.h"

namespace {
// Names are listed in the same order as the enumerators of TTestShape and TTestStyle.
const char* const ShapeNames[] = {"shRect", "shCircle", "shTriangle"};
const char* const StyleNames[] = {"tsBold", "tsItalic", "tsUnderline", "tsStrike"};
// Colours that match an entry are written as its identifier (0x0000FF as clRed); the streaming
// tests show any other value written as a plain integer.
const TIdentMapEntry ColorEntries[] = {{0x000000, "clBlack"}, {0x0000FF, "clRed"}, {0xFFFFFF, "clWhite"}};
} // namespace

// The counts must match the sizes of the arrays above.
const TEnumInfo TestShapeInfo {ShapeNames, 3};
const TEnumInfo TestStyleInfo {StyleNames, 4};
const TIdentMap TestColorIdents {ColorEntries, 3};

KELVANOR_PUBLISHED(TTestFont)
{
    // The defaults equal the member initializers in the header, so a fresh font stores nothing.
    p.Property("Height", &TTestFont::Height, &TTestFont::SetHeight).Default(-11);
    p.Property("Name", &TTestFont::FaceName, &TTestFont::SetFaceName).Default("Arial");
    // TestStyleInfo names the set's elements; the default is the empty set.
    p.Property("Style", &TTestFont::Style, &TTestFont::SetStyle, &TestStyleInfo).Default(TTestStyles {});
}

void TTestFont::SetHeight(int v)
{
    height_ = v;
    ++changes;
    OnChange(this);
}

void TTestFont::SetFaceName(const AnsiString& v)
{
    name_ = v;
    ++changes;
    OnChange(this);
}

void TTestFont::SetStyle(TTestStyles v)
{
    style_ = v;
    ++changes;
    OnChange(this);
}

void TTestFont::Assign(TPersistent* Source)
{
    // Copies the members directly rather than through the setters, so changes is not incremented,
    // and fires OnChange once. Any other source goes to the base Assign.
    if (auto* f = dynamic_cast<TTestFont*>(Source)) {
        height_ = f->height_;
        name_ = f->name_;
        style_ = f->style_;
        OnChange(this);
        return;
    }
    TPersistent::Assign(Source);
}

KELVANOR_PUBLISHED(TTestItem)
{
    // Fields are streamed through direct member access; they have no setter.
    p.Field("Caption", &TTestItem::Caption);
    p.Field("Value", &TTestItem::Value).Default(0.0);
    p.Field("Link", &TTestItem::Link);
}

void TTestItem::Assign(TPersistent* Source)
{
    // Link is not copied; only Caption and Value are.
    if (auto* i = dynamic_cast<TTestItem*>(Source)) {
        Caption = i->Caption;
        Value = i->Value;
        return;
    }
    TCollectionItem::Assign(Source);
}

KELVANOR_CLASS_IMPL(TTestItems)

KELVANOR_PUBLISHED(TTestWidget)
{
    p.Property("Caption", &TTestWidget::Caption, &TTestWidget::SetCaption);
    p.Property("Shape", &TTestWidget::Shape, &TTestWidget::SetShape, &TestShapeInfo).Default(shRect);
    // Ratio is written only while IsRatioStored returns true, which is when it differs from 0.5 or
    // storeRatioAlways is set.
    p.Property("Ratio", &TTestWidget::Ratio, &TTestWidget::SetRatio).Stored(&TTestWidget::IsRatioStored);
    p.Property("Visible", &TTestWidget::Visible, &TTestWidget::SetVisible).Default(true);
    // Written through TestColorIdents, so a matching value appears as its identifier.
    p.IdentProperty("Color", &TTestWidget::Color, &TTestWidget::SetColor, &TestColorIdents).Default(0xFFFFFF);
    p.Property("Accel", &TTestWidget::Accel, &TTestWidget::SetAccel).Default('\0');
    // Sub-objects stream their own published properties under a dotted prefix, such as
    // Font.Height.
    p.Object("Font", &TTestWidget::Font);
    p.Object("Lines", &TTestWidget::Lines);
    p.Object("Items", &TTestWidget::Items);
    // A component reference, written as the referenced component's name.
    p.Property("Buddy", &TTestWidget::Buddy, &TTestWidget::SetBuddy);
    p.Event("OnClick", &TTestWidget::OnClick);
    p.Event("OnCalc", &TTestWidget::OnCalc);
}

// The widget owns the font, the string list and the collection, and the destructor deletes all
// three; the collection gets this widget as its owner.
TTestWidget::TTestWidget(TComponent* AOwner)
    : TComponent(AOwner)
    , font_(new TTestFont)
    , lines_(new TStringList)
    , items_(new TTestItems(this))
{
}

TTestWidget::~TTestWidget()
{
    delete font_;
    delete lines_;
    delete items_;
}

void TTestWidget::SetBuddy(TTestWidget* v)
{
    // The widget unregisters from the old buddy before registering with the new one. Freeing the
    // current buddy then reaches Notification, which clears buddy_.
    if (buddy_)
        buddy_->RemoveFreeNotification(this);
    buddy_ = v;
    if (buddy_)
        buddy_->FreeNotification(this);
}

void TTestWidget::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Every removal is recorded, and a buddy that goes away no longer dangles.
    if (Operation == opRemove) {
        removed.push_back(AComponent);
        if (AComponent == buddy_)
            buddy_ = nullptr;
    }
}

void TTestWidget::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // The loop scans Root's components rather than this widget's own, because every widget is
    // owned by the form; the children are those whose Parent is this widget.
    for (int i = 0; i < Root->ComponentCount(); ++i)
        if (auto* w = dynamic_cast<TTestWidget*>(Root->Components(i)); w && w->Parent() == this)
            Proc(w);
}

void TTestWidget::Loaded()
{
    // This is sampled before the base Loaded runs, to check that csLoading is still set while
    // Loaded is called.
    loadingSeenInLoaded = ComponentState().Contains(csLoading);
    TComponent::Loaded();
    ++loadedCalls;
}

KELVANOR_PUBLISHED(TTestForm)
{
    p.Method("ButtonClick", &TTestForm::ButtonClick);
    p.Method("OtherClick", &TTestForm::OtherClick);
    p.Method("Calc", &TTestForm::Calc);
}

void TTestForm::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // The form lists only top-level components: non-widgets and parentless widgets. Parented
    // widgets are listed by their parent's GetChildren instead.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* w = dynamic_cast<TTestWidget*>(Components(i));
        if (!w || !w->Parent())
            Proc(Components(i));
    }
    (void)Root;
}

void TTestForm::ButtonClick(TObject* Sender)
{
    // The sender's name is recorded so a test can tell which component fired the event.
    calls.push_back("ButtonClick:" + static_cast<TComponent*>(Sender)->Name());
}

void TTestForm::OtherClick(TObject*)
{
    calls.push_back("OtherClick");
}

void TTestForm::Calc(TObject*, int& Value)
{
    // The value is doubled in place: 21 becomes 42 in the streaming tests.
    Value *= 2;
}

void RegisterTestClasses()
{
    // Registration is what lets a reader create these classes from the names stored in a stream.
    RegisterClasses({TTestWidget::StaticClass(), TTestForm::StaticClass()});
}

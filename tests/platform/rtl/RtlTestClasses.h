/*
 * Declares the test classes. TTestFont is a persistent with setters that count changes, and
 * TTestItems is an owned collection of TTestItem that counts its Update calls. TTestWidget carries
 * one property of each kind, plus parentage and probes for Loaded and Notification. TTestForm is
 * the root that owns all the widgets and provides the event handlers. Parent only shapes how
 * widgets nest in a stream; ownership always stays with the form.
 */
#pragma once

// A small component tree for the component-model and streaming tests: a form with widgets that
// nest (like controls in panels), a nested persistent, a collection, a string list, an enum, a
// set, a float, a colour-like integer with identifiers, a component reference and an event.

#include "platform/rtl/Classes.h"

#include <vector>

enum TTestShape { shRect, shCircle, shTriangle };
enum TTestStyle { tsBold, tsItalic, tsUnderline, tsStrike };
using TTestStyles = TSet<TTestStyle>;

extern const TEnumInfo TestShapeInfo;
extern const TEnumInfo TestStyleInfo;
extern const TIdentMap TestColorIdents;

class TTestFont : public TPersistent {
    KELVANOR_CLASS(TTestFont, TPersistent)
public:
    TTestFont() = default;
    void Assign(TPersistent* Source) override;

    int Height() const { return height_; }
    void SetHeight(int v);
    AnsiString FaceName() const { return name_; }
    void SetFaceName(const AnsiString& v);
    TTestStyles Style() const { return style_; }
    void SetStyle(TTestStyles v);

    TNotifyEvent OnChange;
    // Counts setter calls only; Assign leaves it alone.
    int changes = 0;

private:
    // These initial values must match the Default values in the published block, or a fresh font
    // would be streamed.
    int height_ = -11;
    AnsiString name_ = "Arial";
    TTestStyles style_;
};

class TTestWidget;

class TTestItem : public TCollectionItem {
    KELVANOR_CLASS(TTestItem, TCollectionItem)
public:
    explicit TTestItem(TCollection* c)
        : TCollectionItem(c)
    {
    }
    void Assign(TPersistent* Source) override;

    AnsiString Caption;
    double Value = 0;
    TTestWidget* Link = nullptr; // a reference from inside a collection
};

class TTestItems : public TOwnedCollection {
    KELVANOR_CLASS(TTestItems, TOwnedCollection)
public:
    explicit TTestItems(TPersistent* owner)
        : TOwnedCollection(owner, TTestItem::StaticClass())
    {
    }
    // Incremented by each call to the Update override below.
    int updates = 0;

protected:
    // Replaces the base Update entirely and does nothing but count.
    void Update(TCollectionItem*) override { ++updates; }
};

class TTestWidget : public TComponent {
    KELVANOR_CLASS(TTestWidget, TComponent)
public:
    explicit TTestWidget(TComponent* AOwner);
    ~TTestWidget() override;

    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v) { caption_ = v; }
    TTestShape Shape() const { return shape_; }
    void SetShape(TTestShape v) { shape_ = v; }
    double Ratio() const { return ratio_; }
    void SetRatio(double v) { ratio_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    int Color() const { return color_; }
    void SetColor(int v) { color_ = v; }
    char Accel() const { return accel_; }
    void SetAccel(char v) { accel_ = v; }
    TTestFont* Font() const { return font_; }
    TStrings* Lines() const { return lines_; }
    TTestItems* Items() const { return items_; }
    TTestWidget* Buddy() const { return buddy_; }
    void SetBuddy(TTestWidget* v);
    // 0.5 matches the ratio_ initializer; storeRatioAlways forces the default out as well.
    bool IsRatioStored() const { return ratio_ != 0.5 || storeRatioAlways; }

    // Parentage, as controls have it: parents list their children when streamed.
    TTestWidget* Parent() const { return parent_; }
    void SetParent(TTestWidget* p) { parent_ = p; }
    // Every widget reports that it has a parent slot, including widgets whose parent_ is null.
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override { return parent_; }
    // dynamic_cast gives nullptr for a parent that is not a widget, so such a parent is dropped.
    void SetParentComponent(TComponent* Value) override { parent_ = dynamic_cast<TTestWidget*>(Value); }
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    void Loaded() override;

    TNotifyEvent OnClick;
    Event<void(TObject* Sender, int& Value)> OnCalc;
    // The streaming tests expect exactly one Loaded call per load.
    int loadedCalls = 0;
    bool loadingSeenInLoaded = false;
    bool storeRatioAlways = false;
    // Each opRemove notification received is appended here.
    std::vector<TComponent*> removed; // Notification(opRemove) arguments

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    AnsiString caption_;
    TTestShape shape_ = shRect;
    double ratio_ = 0.5;
    bool visible_ = true;
    int color_ = 0xFFFFFF;
    char accel_ = 0;
    // Created in the constructor and deleted in the destructor.
    TTestFont* font_;
    TStringList* lines_;
    TTestItems* items_;
    // Not owned; kept valid by the free notification set up in SetBuddy.
    TTestWidget* buddy_ = nullptr;
    // Not owned; it is used only for parentage during streaming.
    TTestWidget* parent_ = nullptr;
};

class TTestForm : public TComponent {
    KELVANOR_CLASS(TTestForm, TComponent)
public:
    explicit TTestForm(TComponent* AOwner)
        : TComponent(AOwner)
    {
    }
    // Frees the owned widgets in the form's destructor body.
    ~TTestForm() override { DestroyComponents(); }

    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
    void ButtonClick(TObject* Sender);
    void OtherClick(TObject* Sender);
    void Calc(TObject* Sender, int& Value);

    // Handler calls are appended in the order they happen.
    std::vector<AnsiString> calls;
};

// Registers the classes above (idempotent).
void RegisterTestClasses();

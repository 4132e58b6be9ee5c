/*
 * Implements the timer, panel, image, shape, paint box, bevel and radio group controls, each
 * publishing its properties with defaults so forms can stream them. Most setters store the value
 * and call Invalidate to repaint; the panel setters that change its frame also call Realign,
 * because the frame decides the area children align in. The timer and the radio group hold back
 * work while csLoading is set and catch up in Loaded, once every streamed value is in place.
 * Frame3D draws the raised or sunken edges for both panels and bevels, shrinking the rectangle it
 * is given as it goes.
 */
#include "platform/forms/ExtCtrls.h"

#include "platform/forms/QtForms.h"
#include "platform/rtl/Resources.h"

#include <QTimer>

#include <algorithm>

extern const TEnumInfo& BorderStyleEnumInfo();
extern const TEnumInfo& AlignmentEnumInfo();

// ---------------------------------------------------------------------------------------------------
// TTimer

struct TTimerImpl {
    // Held in a separate struct so the header only forward-declares TTimerImpl and needs no Qt
    // include.
    QTimer Timer;
};

KELVANOR_PUBLISHED(TTimer)
{
    p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000u);
    p.Event("OnTimer", &TTimer::OnTimer);
}

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TTimerImpl>())
{
    // The QTimer is owned through FImpl, so this connection and its captured this go away with the
    // component.
    QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] { Fire(); });
}

TTimer::~TTimer()
{
    // Stops ticking before the members are destroyed.
    FImpl->Timer.stop();
}

void TTimer::SetEnabled(bool value)
{
    // Setting the value it already has returns early, so it does not restart the countdown of a
    // running timer.
    if (value == FEnabled)
        return;
    FEnabled = value;
    Restart();
}

void TTimer::SetInterval(unsigned ms)
{
    if (ms == FInterval)
        return;
    FInterval = ms;
    Restart();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    // Restart did nothing while loading; this starts the timer with the Enabled and Interval
    // values that were streamed in.
    Restart();
}

void TTimer::Restart()
{
    FImpl->Timer.stop();
    // Always stops first, so each change starts a full interval from zero; an Interval of 0,
    // Enabled false or a loading form leaves it stopped.
    if (FEnabled && FInterval > 0 && !ComponentState().Contains(csLoading))
        FImpl->Timer.start(static_cast<int>(FInterval));
}

void TTimer::Fire()
{
    // Ignores a tick that arrives after disabling or while the component is being destroyed.
    if (!FEnabled || ComponentState().Contains(csDestroying))
        return;
    Guarded([&] { OnTimer(this); });
}

// ---------------------------------------------------------------------------------------------------
// TPanel

namespace {
// Names in the same order as TBevelCut, so streamed text maps onto enum values by position.
const char* const kBevelCutNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const TEnumInfo kBevelCutInfo {kBevelCutNames, 4};

// Draws width nested one-pixel rings, with top and left edges in topLeft and bottom and right
// edges in bottomRight. Each ring shrinks r by one pixel, so r ends as the area inside: width 2
// turns (0,0,10,10) into (2,2,8,8).
void Frame3D(TCanvas* c, TRect& r, TColor topLeft, TColor bottomRight, int width)
{
    for (int i = 0; i < width; ++i) {
        c->Pen()->SetColor(topLeft);
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right - 1, r.Top);
        c->Pen()->SetColor(bottomRight);
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left - 1, r.Bottom - 1);
        InflateRect(r, -1, -1);
    }
}

// bvNone draws nothing and leaves r alone; bvSpace only reserves width blank pixels; raised and
// lowered swap highlight and shadow.
void DrawBevel(TCanvas* c, TRect& r, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return;
    if (cut == bvSpace) {
        InflateRect(r, -width, -width);
        return;
    }
    bool raised = cut == bvRaised;
    Frame3D(c, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, width);
}
} // namespace

KELVANOR_PUBLISHED(TPanel)
{
    p.Property("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, &kBevelCutInfo).Default(bvNone);
    p.Property("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, &kBevelCutInfo).Default(bvRaised);
    p.Property("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth).Default(1);
    p.Property("BorderStyle", &TPanel::BorderStyle, &TPanel::SetBorderStyle, &BorderStyleEnumInfo())
        .Default(bsNone);
    p.Property("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth).Default(0);
    p.Property("Alignment", &TPanel::Alignment, &TPanel::SetAlignment, &AlignmentEnumInfo())
        .Default(taCenter);
}

KELVANOR_CLASS_IMPL(TCustomPanel)

TCustomPanel::TCustomPanel(TComponent* AOwner)
    : TCustomControl(AOwner)
{
    SetBounds(0, 0, 185, 41);
}

TPanel::TPanel(TComponent* AOwner)
    : TCustomPanel(AOwner)
{
}

// Must match the insets Paint makes: extra border width, 1 for bsSingle, and BevelWidth per bevel
// that is not bvNone. Border 2, bsSingle and both bevels at width 1 give 5.
int TCustomPanel::FrameWidth() const
{
    int w = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
    if (FBevelOuter != bvNone)
        w += FBevelWidth;
    if (FBevelInner != bvNone)
        w += FBevelWidth;
    return w;
}

TRect TCustomPanel::AlignRect() const
{
    int f = FrameWidth();
    // The max keeps right and bottom from passing left and top, so a panel under twice its frame
    // gives an empty rect at (f,f).
    return Rect(f, f, std::max(f, ClientWidth() - f), std::max(f, ClientHeight() - f));
}

void TCustomPanel::Paint()
{
    TCanvas* c = Canvas();
    // Paint works inward, with each step shrinking r: single border, outer bevel, BorderWidth gap,
    // inner bevel, then fill what remains with Color.
    TRect r = ClientRect();
    if (FBorderStyle == bsSingle) {
        c->Brush()->SetColor(clWindowFrame);
        c->FrameRect(r);
        InflateRect(r, -1, -1);
    }
    DrawBevel(c, r, FBevelOuter, FBevelWidth);
    InflateRect(r, -FBorderWidth, -FBorderWidth);
    DrawBevel(c, r, FBevelInner, FBevelWidth);
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
    if (!FText.IsEmpty()) {
        // Clear brush so the text does not paint a box over the fill.
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(Font());
        TSize size = c->TextExtent(FText);
        // Two pixels in from the left or right edge, otherwise centred: r from 0 to 100 with text
        // 40 wide gives x = 30. It is always centred vertically.
        int x = FAlignment == taLeftJustify ? r.Left + 2
            : FAlignment == taRightJustify  ? r.Right - size.cx - 2
                                            : (r.Left + r.Right - size.cx) / 2;
        c->TextOut(x, (r.Top + r.Bottom - size.cy) / 2, FText);
    }
}

void TCustomPanel::SetBevelInner(TBevelCut value)
{
    FBevelInner = value;
    // The frame width changes AlignRect, so children are aligned again; SetAlignment only
    // repaints.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int value)
{
    // A bevel is at least one pixel wide; BorderWidth below is clamped at 0.
    FBevelWidth = std::max(1, value);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle value)
{
    FBorderStyle = value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int value)
{
    FBorderWidth = std::max(0, value);
    Realign();
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// TImage

KELVANOR_PUBLISHED(TImage)
{
    p.Property("PictureResource", &TImage::PictureResource, &TImage::SetPictureResource);
    p.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    p.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
    p.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
    p.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
    p.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
}

TImage::TImage(TComponent* AOwner)
    : TGraphicControl(AOwner)
    , FPicture(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    // Every change to the picture goes through PictureChanged for auto-sizing and repaint.
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() = default;

void TImage::SetPicture(TPicture* value)
{
    FPicture->Assign(value);
}

void TImage::SetPictureResource(const AnsiString& name)
{
    FPictureResource = name;
    // An empty name clears the graphic but is still stored as the property value.
    if (name.IsEmpty()) {
        FPicture->SetGraphic(nullptr);
        return;
    }
    LoadPictureResource(FPicture.get(), name);
}

void TImage::PictureChanged()
{
    // Resizes only for a picture with positive size, so an empty picture keeps the current bounds.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Invalidate();
}

TRect TImage::DestRect() const
{
    int pw = FPicture->Width(), ph = FPicture->Height();
    int cw = ClientWidth(), ch = ClientHeight();
    if (pw <= 0 || ph <= 0)
        return Rect(0, 0, 0, 0);
    int w = pw, h = ph;
    // Scales when Stretch is set, or when Proportional is set and the picture is larger than the
    // client in either direction. So Proportional alone shrinks large pictures but never enlarges
    // small ones.
    if (FStretch || (FProportional && (pw > cw || ph > ch))) {
        if (FProportional) {
            // Scale to fit, keeping the proportions; compare in 64 bits to avoid overflow.
            if (static_cast<long long>(cw) * ph <= static_cast<long long>(ch) * pw) {
                w = cw;
                h = static_cast<int>(static_cast<long long>(cw) * ph / pw);
            } else {
                h = ch;
                w = static_cast<int>(static_cast<long long>(ch) * pw / ph);
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0, y = 0;
    if (FCenter) {
        // Without scaling, a picture larger than the client gives negative offsets and is cropped
        // evenly on both sides.
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return Bounds(x, y, w, h);
}

void TImage::Paint()
{
    TGraphic* g = FPicture->Graphic();
    if (!g || g->Empty())
        return;
    Canvas()->StretchDraw(DestRect(), g);
}

void TImage::SetStretch(bool value)
{
    FStretch = value;
    Invalidate();
}

void TImage::SetProportional(bool value)
{
    FProportional = value;
    Invalidate();
}

void TImage::SetCenter(bool value)
{
    FCenter = value;
    Invalidate();
}

void TImage::SetTransparent(bool value)
{
    FTransparent = value;
    // Passes the flag on to the current graphic, if there is one.
    if (FPicture->Graphic())
        FPicture->Graphic()->SetTransparent(value);
    Invalidate();
}

void TImage::SetAutoSize(bool value)
{
    FAutoSize = value;
    // Applies the new AutoSize at once instead of waiting for the next picture change.
    PictureChanged();
}

void LoadPictureResource(TPicture* picture, const AnsiString& name)
{
    AnsiString ext;
    int dot = 0;
    // AnsiString indexes from 1; the backward scan finds the last dot, so "pictures/title.jpg"
    // yields "jpg". A name with no dot gives an empty extension.
    for (int i = name.Length(); i >= 1; --i)
        if (name[i] == '.') {
            dot = i;
            break;
        }
    if (dot > 0)
        ext = name.SubString(dot + 1, name.Length() - dot).LowerCase();
    TGraphicClass cls = TPicture::FindFileFormat(ext);
    // An unknown extension throws before the resource is opened.
    if (!cls)
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    TResourceStream stream(name);
    // made owns the created object and frees it when the function returns or throws.
    std::unique_ptr<TPersistent> made(cls->CreatePersistent());
    auto* graphic = dynamic_cast<TGraphic*>(made.get());
    // The registered class may not be a TGraphic; that is reported as the same error.
    if (!graphic)
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    graphic->LoadFromStream(&stream);
    picture->SetGraphic(graphic);
}

// ---------------------------------------------------------------------------------------------------
// TShape, TPaintBox, TBevel

namespace {
// These tables follow the order of TShapeType, TBevelShape and TBevelStyle.
const char* const kShapeNames[]
    = {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"};
const TEnumInfo kShapeInfo {kShapeNames, 6};
const char* const kBevelShapeNames[]
    = {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"};
const TEnumInfo kBevelShapeInfo {kBevelShapeNames, 7};
const char* const kBevelStyleNames[] = {"bsLowered", "bsRaised"};
const TEnumInfo kBevelStyleInfo {kBevelStyleNames, 2};
} // namespace

KELVANOR_PUBLISHED(TShape)
{
    p.Property("Shape", &TShape::Shape, &TShape::SetShape, &kShapeInfo).Default(stRectangle);
    p.Object("Brush", &TShape::Brush);
    p.Object("Pen", &TShape::Pen);
}

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner)
    , FBrush(std::make_unique<TBrush>())
    , FPen(std::make_unique<TPen>())
{
    SetBounds(0, 0, 65, 65);
    // Any change to the brush or pen, including one made through Assign, repaints the shape.
    FBrush->OnChange = [this](TObject*) { Invalidate(); };
    FPen->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() = default;

void TShape::SetShape(TShapeType value)
{
    FShape = value;
    Invalidate();
}

void TShape::SetBrush(TBrush* value)
{
    FBrush->Assign(value);
}

void TShape::SetPen(TPen* value)
{
    FPen->Assign(value);
}

void TShape::Paint()
{
    TCanvas* c = Canvas();
    c->SetPen(FPen.get());
    c->SetBrush(FBrush.get());
    int pw = FPen->Width();
    // Insets by half the pen width so thick outlines stay inside: pen 3 on a 65-pixel control
    // gives x = 1 and w = 63. Pens of width 0 and 1 both use the full size.
    int x = pw / 2, y = x;
    int w = Width() - pw + 1, h = Height() - pw + 1;
    if (pw == 0) {
        --w;
        --h;
    }
    // Square variants use the shorter side, centred along the longer one: w = 63, h = 40 moves x
    // by 11 and sets w to 40.
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        if (w < h) {
            y += (h - w) / 2;
            h = w;
        } else {
            x += (w - h) / 2;
            w = h;
        }
    }
    switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // Corners are rounded with a quarter of the shorter side.
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
    }
}

KELVANOR_PUBLISHED(TPaintBox)
{
    p.Event("OnPaint", &TPaintBox::OnPaint);
}

TPaintBox::TPaintBox(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint()
{
    // The control paints nothing of its own; an empty handler leaves it blank.
    OnPaint(this);
}

KELVANOR_PUBLISHED(TBevel)
{
    p.Property("Shape", &TBevel::Shape, &TBevel::SetShape, &kBevelShapeInfo).Default(bsBox);
    p.Property("Style", &TBevel::Style, &TBevel::SetStyle, &kBevelStyleInfo).Default(bsLowered);
}

TBevel::TBevel(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value)
{
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value)
{
    FStyle = value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* c = Canvas();
    // Lowered puts shadow on the top and left and highlight on the bottom and right; raised swaps
    // them.
    TColor a = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor b = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r = ClientRect();
    auto line = [c](TColor color, int x1, int y1, int x2, int y2) {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    switch (FShape) {
    case bsBox: Frame3D(c, r, a, b, 1); break;
    case bsFrame:
        Frame3D(c, r, a, b, 1);
        // Frame3D has already shrunk r, so the second ring, with swapped colours, sits just inside
        // the first.
        Frame3D(c, r, b, a, 1);
        break;
    case bsTopLine:
        // Each line style is two pixels wide: colour a, then colour b one pixel further in.
        line(a, 0, 0, r.Right, 0);
        line(b, 0, 1, r.Right, 1);
        break;
    case bsBottomLine:
        line(a, 0, r.Bottom - 2, r.Right, r.Bottom - 2);
        line(b, 0, r.Bottom - 1, r.Right, r.Bottom - 1);
        break;
    case bsLeftLine:
        line(a, 0, 0, 0, r.Bottom);
        line(b, 1, 0, 1, r.Bottom);
        break;
    case bsRightLine:
        line(a, r.Right - 2, 0, r.Right - 2, r.Bottom);
        line(b, r.Right - 1, 0, r.Right - 1, r.Bottom);
        break;
    case bsSpacer: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// TRadioGroup

class TRadioGroupItems : public TStringList {
    KELVANOR_CLASS(TRadioGroupItems, TStringList)
public:
    TRadioGroupItems() = default;
    explicit TRadioGroupItems(TRadioGroup* group)
        : FGroup(group)
    {
    }
    // Back pointer for rebuilding; null when default-constructed, and cleared by the group's
    // destructor.
    TRadioGroup* FGroup = nullptr;

protected:
    void Changed() override
    {
        TStringList::Changed();
        // Rebuilds only when no update is pending, so a batch of edits inside an update rebuilds
        // once.
        if (FGroup && UpdateCount() == 0)
            FGroup->Rebuild();
    }
};

KELVANOR_CLASS_IMPL(TRadioGroupItems)

KELVANOR_PUBLISHED(TRadioGroup)
{
    p.Object("Items", &TRadioGroup::Items);
    p.Property("ItemIndex", &TRadioGroup::ItemIndex, &TRadioGroup::SetItemIndex).Default(-1);
    p.Property("Columns", &TRadioGroup::Columns, &TRadioGroup::SetColumns).Default(1);
}

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TGroupBox(AOwner)
    , FItems(std::make_unique<TRadioGroupItems>(this))
{
}

TRadioGroup::~TRadioGroup()
{
    // Detaches the items first, so a change raised while they are destroyed cannot call Rebuild on
    // a half-destroyed group.
    static_cast<TRadioGroupItems*>(FItems.get())->FGroup = nullptr;
    // The buttons are made without an owner, so the group deletes them itself.
    for (TRadioButton* b : FButtons)
        delete b;
    FButtons.clear();
}

TStrings* TRadioGroup::Items() const
{
    return FItems.get();
}

void TRadioGroup::SetItems(TStrings* value)
{
    // Assign goes through Changed, which rebuilds the buttons.
    FItems->Assign(value);
}

// Discards and recreates every button. If the items shrink, an index beyond the new count resets
// to -1: index 3 with two items becomes -1.
void TRadioGroup::Rebuild()
{
    for (TRadioButton* b : FButtons)
        delete b;
    FButtons.clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        auto* b = new TRadioButton(nullptr);
        b->SetParent(this);
        b->SetCaption(FItems->Get(i));
        b->OnClick = [this, i](TObject*) {
            // Fires the group's Click only when the choice actually changes.
            if (FItemIndex != i) {
                FItemIndex = i;
                TControl::Click();
            }
        };
        FButtons.push_back(b);
    }
    if (FItemIndex < -1 || FItemIndex >= static_cast<int>(FButtons.size()))
        FItemIndex = -1;
    if (FItemIndex >= 0)
        FButtons[FItemIndex]->SetChecked(true);
    Arrange();
}

void TRadioGroup::Arrange()
{
    if (FButtons.empty())
        return;
    TRect r = AlignRect();
    int columns = std::max(1, FColumns);
    // Buttons fill each column from top to bottom: rows is the count divided by columns, rounded
    // up. With 5 items in 2 columns, rows = 3 and item 3 lands in column 1, row 0.
    int rows = (static_cast<int>(FButtons.size()) + columns - 1) / columns;
    // 8 pixels of inset on the left and 2 at the top; sizes never drop below 1, and each button is
    // at most 17 high.
    int colWidth = std::max(1, (r.Width() - 8) / columns);
    int rowHeight = std::max(1, (r.Height() - 4) / std::max(1, rows));
    for (size_t i = 0; i < FButtons.size(); ++i) {
        int col = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        FButtons[i]->SetBounds(
            r.Left + 8 + col * colWidth, r.Top + 2 + row * rowHeight, colWidth, std::min(rowHeight, 17));
    }
}

void TRadioGroup::SetItemIndex(int value)
{
    // A choice streamed from a form may come before the buttons exist: Loaded checks it.
    if (ComponentState().Contains(csLoading)) {
        FItemIndex = value;
        return;
    }
    // An index out of range becomes -1, which unchecks every button.
    if (value < -1 || value >= static_cast<int>(FButtons.size()))
        value = -1;
    FItemIndex = value;
    if (value >= 0)
        FButtons[value]->SetChecked(true);
    else
        for (TRadioButton* b : FButtons)
            b->SetChecked(false);
}

void TRadioGroup::SetColumns(int value)
{
    // At least one column; the buttons move at once.
    FColumns = std::max(1, value);
    Arrange();
}

void TRadioGroup::Loaded()
{
    TGroupBox::Loaded();
    // Creates the buttons from the streamed Items, then checks the streamed ItemIndex or drops it
    // if it is out of range.
    Rebuild();
}

void RegisterExtCtrlsClasses()
{
    // Registers the classes so streamed forms can create them by name.
    RegisterClassesOf<TTimer, TCustomPanel, TPanel, TImage, TShape, TPaintBox, TBevel, TRadioGroup>();
}

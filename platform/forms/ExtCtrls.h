#pragma once

// Timers, panels, images, shapes and radio groups.

#include "platform/forms/StdCtrls.h"

struct TTimerImpl;

// A timer on the user-interface thread. It fires inside modal loops too. A handler that runs longer
// than the interval does not pile up ticks.
class TTimer : public TComponent {
    KELVANOR_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned ms);

    TNotifyEvent OnTimer;

protected:
    void Loaded() override;

private:
    friend struct TTimerImpl;
    void Restart();
    void Fire();
    std::unique_ptr<TTimerImpl> FImpl;
    bool FEnabled = true;
    unsigned FInterval = 1000;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// The panel without published properties of its own: the base of the panel and of controls that
// paint a panel of their own (charts).
class TCustomPanel : public TCustomControl {
    KELVANOR_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* AOwner);

    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    // bsNone or bsSingle.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

    TRect AlignRect() const override;

protected:
    void Paint() override;
    void TextChanged() override { Invalidate(); }

private:
    int FrameWidth() const;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    TBorderStyle FBorderStyle = bsNone;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
    KELVANOR_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* AOwner);
};

// A picture: drawn at the top left, centred, or stretched (keeping the proportions when
// Proportional is set).
class TImage : public TGraphicControl {
    KELVANOR_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* value); // copies
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // A picture from the embedded resources ("pictures/title.jpg"); the form declaration sets it.
    const AnsiString& PictureResource() const { return FPictureResource; }
    void SetPictureResource(const AnsiString& name);

    // Where the picture lands inside the control.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    AnsiString FPictureResource;
    bool FStretch = false;
    bool FProportional = false;
    bool FCenter = false;
    bool FTransparent = false;
    bool FAutoSize = false;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
    KELVANOR_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType value);
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(TBrush* value);
    TPen* Pen() const { return FPen.get(); }
    void SetPen(TPen* value);

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
};

// A control drawn entirely by its OnPaint handler.
class TPaintBox : public TGraphicControl {
    KELVANOR_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent* AOwner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    KELVANOR_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// A group box of radio buttons made from Items; ItemIndex is the checked one (-1: none).
class TRadioGroup : public TGroupBox {
    KELVANOR_CLASS(TRadioGroup, TGroupBox)
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    TStrings* Items() const;
    void SetItems(TStrings* value);
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    int Columns() const { return FColumns; }
    void SetColumns(int value);

protected:
    void Loaded() override;

private:
    friend class TRadioGroupItems;
    void Rebuild();
    void Arrange();
    std::unique_ptr<TStrings> FItems;
    std::vector<TRadioButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
};

// Loads an embedded picture (format by extension) into the picture; raises EResNotFound.
void LoadPictureResource(TPicture* picture, const AnsiString& name);

void RegisterExtCtrlsClasses();

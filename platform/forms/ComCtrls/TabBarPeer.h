#pragma once

// The native peer of a control that is a row of tabs: a plain widget carrying a tab bar whose
// current tab changes are handed to the control.

#include "platform/forms/QtForms.h"

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

// A row of tabs drawn as the platform's are: each tab as wide as its text and a small margin, so
// that a row fits where the dialogs were laid out for it (the toolkit's own style wants far wider
// tabs); a tab can be marked highlighted, its face then taking the highlight colour.
class THighlightingTabBar : public QTabBar {
public:
    explicit THighlightingTabBar(QWidget* parent)
        : QTabBar(parent)
    {
    }
    void SetHighlighted(const std::set<int>& tabs)
    {
        if (tabs == FHighlighted)
            return;
        FHighlighted = tabs;
        update();
    }
    const std::set<int>& Highlighted() const { return FHighlighted; }

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        int width = fontMetrics().horizontalAdvance(TextOf(index)) + 2 * kTabMargin;
        if (!tabIcon(index).isNull())
            width += iconSize().width() + kTabMargin;
        size.setWidth(std::min(size.width(), width));
        return size;
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }

    // The style's tab shapes with the labels drawn here, since the style would clip a label to the
    // wider margins it wants; the current tab last, as it overlaps its neighbours.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        if (drawBase()) {
            QStyleOptionTabBarBase base;
            base.initFrom(this);
            base.shape = shape();
            base.documentMode = documentMode();
            const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
            base.rect = QRect(0, height() - overlap, width(), overlap);
            if (currentIndex() >= 0)
                base.selectedTabRect = tabRect(currentIndex());
            painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
        }
        for (int i = 0; i < count(); ++i)
            if (i != currentIndex())
                DrawTab(painter, i);
        if (currentIndex() >= 0)
            DrawTab(painter, currentIndex());
    }

private:
    // The label without the "&" that marks a mnemonic: every "&" not followed by another goes.
    QString TextOf(int index) const
    {
        const QString text = tabText(index);
        QString shown;
        shown.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] != u'&' || (i + 1 < text.size() && text[i + 1] == u'&'))
                shown += text[i];
        return shown;
    }
    void DrawTab(QStylePainter& painter, int index)
    {
        QStyleOptionTab tab;
        initStyleOption(&tab, index);
        if (!tab.rect.intersects(rect()))
            return;
        painter.drawControl(QStyle::CE_TabBarTabShape, tab);
        if (FHighlighted.count(index)) {
            QColor face = palette().color(QPalette::Highlight);
            face.setAlpha(72);
            painter.fillRect(tab.rect.adjusted(2, 2, -2, -1), face);
        }
        QRect label = tab.rect;
        if (index == currentIndex())
            label.translate(0, -1);
        if (!tab.icon.isNull()) {
            const QRect icon(label.left() + kTabMargin, label.center().y() - iconSize().height() / 2,
                iconSize().width(), iconSize().height());
            tab.icon.paint(&painter, icon);
            label.setLeft(icon.right() + 1);
        }
        painter.setPen(palette().color(isTabEnabled(index) ? QPalette::WindowText : QPalette::Mid));
        painter.drawText(label, Qt::AlignCenter | Qt::TextShowMnemonic, tab.text);
    }

    static constexpr int kTabMargin = 6;
    std::set<int> FHighlighted;
};

inline void CreateTabBarPeer(TControl* Control, std::function<void(int)> TabChanged)
{
    auto impl = std::make_unique<TControlImpl>(Control);
    auto* w = new TPeer<QWidget>(impl.get());
    auto* bar = new THighlightingTabBar(w);
    bar->setDrawBase(true);
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
    QObject::connect(bar, &QTabBar::currentChanged, bar, std::move(TabChanged));
    impl->Widget = w;
    TControlAccess::SetImpl(Control, std::move(impl));
}

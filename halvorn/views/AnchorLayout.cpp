/*
 * Arranges widgets over one area around nine anchor points, each holding a main widget and four
 * lists of neighbours on its sides. m_items owns the layout items in the order added, while
 * m_anchors decides where widgets go; adding and removing must keep the two in step. Each pass,
 * started by a new geometry, an added widget or a Show or Hide event, first places the anchors
 * whose main widget docks, narrows the free area by their widths, then places the rest.
 */
#include "views/AnchorLayout.h"

#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include "logger/Log.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace views {

namespace {

// The arithmetic below relies on Qt's numbering: the horizontal points are 0 to 2 and the vertical
// ones 3 to 5.
constexpr int anchorLeft = Qt::AnchorLeft;
constexpr int anchorHCentre = Qt::AnchorHorizontalCenter;
constexpr int anchorRight = Qt::AnchorRight;
constexpr int anchorTop = Qt::AnchorTop;
constexpr int anchorVCentre = Qt::AnchorVerticalCenter;
constexpr int anchorBottom = Qt::AnchorBottom;

enum SideList { ListLeft, ListTop, ListRight, ListBottom };

// A centre point or an unknown value falls to the left list.
SideList listForEdge(int edge)
{
    switch (edge) {
    case anchorTop: return ListTop;
    case anchorRight: return ListRight;
    case anchorBottom: return ListBottom;
    default: return ListLeft;
    }
}

// Indexed by SideList, so its order must follow that enum.
constexpr int edgeOfList[4] = {anchorLeft, anchorTop, anchorRight, anchorBottom};

// A point along a side: its start, its middle (computed in floating point and
// truncated toward zero) or its end.
int along(int start, int length, int point)
{
    // The remainder lets horizontal (0 to 2) and vertical (3 to 5) points share one rule. The end
    // is one past the last pixel: start 10 and length 5 give 10, 12 and 15.
    switch (point % 3) {
    case 0: return start;
    case 1: return int(start + length * 0.5);
    default: return start + length;
    }
}

// Shown as far as the layout is concerned: not hidden itself.
bool shown(const QWidget* w)
{
    return w && !w->isHidden();
}

// With onlyVisible, the widget must not be hidden, nor its view hidden inside it. isVisibleTo
// leaves out whether the window itself is on screen, so docking is worked out before the first
// show too.
bool docks(QWidget* w, bool onlyVisible)
{
    ViewWidget* view = findChildViewWidget(w);
    if (!view || !view->reservesEdgeStrip())
        return false;
    return !onlyVisible || (shown(w) && (view == w || view->isVisibleTo(w)));
}

void tellAnchor(QWidget* w, int horizontal, int vertical)
{
    if (auto* frame = qobject_cast<ViewFrame*>(w))
        frame->onSetLayoutAnchor(static_cast<Qt::AnchorPoint>(horizontal), static_cast<Qt::AnchorPoint>(vertical));
}

} // namespace

AnchorLayout::AnchorLayout(QWidget* parent, int margin) : QLayout(parent)
{
    setContentsMargins(margin, margin, margin, margin);
    // Anchors run row by row: index 5 gives 5 % 3 = 2, the right, and 3 + 5 / 3 = 4, the vertical
    // centre. addWidget reverses this sum.
    for (int i = 0; i < 9; ++i) {
        m_anchors[i].horizontal = i % 3;
        m_anchors[i].vertical = anchorTop + i / 3;
    }
}

AnchorLayout::~AnchorLayout()
{
    // Deleting a widget's item leaves the widget itself alive; its parent owns it.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void AnchorLayout::addWidget(QWidget* w, int horizontal, int vertical, int edge)
{
    if (!w)
        return;
    int index = horizontal + 3 * (vertical - anchorTop);
    // Anything out of range goes to the top-left anchor. The horizontal value needs its own test:
    // 3 with anchorTop would give index 3, a valid but different anchor.
    if (horizontal < anchorLeft || horizontal > anchorRight || index < 0 || index > 8)
        index = 0;
    // Detaching first keeps a widget added twice from having two items or two places. It can also
    // change the target anchor: a main widget added there again gives way to a neighbour, if there
    // is one, and joins a side list.
    detachWidget(w);
    Anchor& a = m_anchors[index];
    // The first widget at an anchor becomes its main widget, whatever edge was asked for.
    if (a.mainWidget) {
        a.sideWidgets[listForEdge(edge)].append(w);
    } else {
        a.mainWidget = w;
        tellAnchor(w, a.horizontal, a.vertical);
    }
    connect(w, &QObject::destroyed, this, &AnchorLayout::onRemoveWidget, Qt::UniqueConnection);
    w->installEventFilter(this);
    QLayout::addWidget(w);
    w->show();
    // Needed besides the event filter, because show() sends no Show event while the parent is
    // hidden or when the widget is already visible.
    layOut(geometry());
}

bool AnchorLayout::detachWidget(QWidget* w)
{
    if (!w)
        return false;
    // Asked before QLayout::removeWidget, which calls takeAt; that clears the anchors too, and a
    // later search would find nothing.
    const bool held = removeFromAnchors(w);
    w->removeEventFilter(this);
    disconnect(w, &QObject::destroyed, this, &AnchorLayout::onRemoveWidget);
    QLayout::removeWidget(w);
    return held;
}

void AnchorLayout::onRemoveWidget(QObject* toRemove)
{
    // Reached while the widget is being destroyed: only its address is used.
    for (int i = 0; i < m_items.size(); ++i)
        if (static_cast<QObject*>(m_items.at(i)->widget()) == toRemove) {
            removeFromAnchors(toRemove);
            delete m_items.takeAt(i);
            invalidate();
            return;
        }
    // No item held this address, but an anchor must still not keep a pointer to a destroyed
    // widget.
    removeFromAnchors(toRemove);
}

QWidget* AnchorLayout::getAnchor(int index, int* horizontal, int* vertical, int* edge) const
{
    QLayoutItem* item = itemAt(index);
    QWidget* w = item ? item->widget() : nullptr;
    if (!w)
        return nullptr;
    for (const Anchor& a : m_anchors) {
        int e = -1;
        // A main widget reports anchorLeft, as a widget in the left list does, so the edge alone
        // does not tell them apart.
        if (a.mainWidget == w)
            e = anchorLeft;
        for (int list = 0; list < 4 && e < 0; ++list)
            if (a.sideWidgets[list].contains(w))
                e = edgeOfList[list];
        if (e < 0)
            continue;
        if (horizontal)
            *horizontal = a.horizontal;
        if (vertical)
            *vertical = a.vertical;
        if (edge)
            *edge = e;
        break;
    }
    return w;
}

void AnchorLayout::setOverlaysVisible(bool visible)
{
    // An unset property reads as false, so widgets follow the call unless they opt out. Each real
    // change sends an event that lays out again.
    for (QLayoutItem* item : m_items)
        if (QWidget* w = item->widget())
            if (!w->property("controlsOwnVisibility").toBool())
                w->setVisible(visible);
}

void AnchorLayout::addItem(QLayoutItem* item)
{
    // An item added here directly gets no anchor: it counts towards the minimum size but is never
    // positioned.
    m_items.append(item);
}

int AnchorLayout::count() const
{
    return m_items.size();
}

QLayoutItem* AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The caller now owns the item, and later indexes move down by one.
    QLayoutItem* item = m_items.takeAt(index);
    // Also reached when the widget leaves its parent or is being destroyed.
    if (QWidget* w = item->widget())
        removeFromAnchors(w);
    return item;
}

void AnchorLayout::setGeometry(const QRect& rect)
{
    // The base class stores the rectangle, which geometry() gives back when a later event lays out
    // again.
    QLayout::setGeometry(rect);
    layOut(rect);
}

QSize AnchorLayout::minimumSize() const
{
    QSize size;
    // Widgets share the area, so the largest minimum in each direction counts, not the sum: 100x50
    // and 60x80 need 100x80 plus margins.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize AnchorLayout::sizeHint() const
{
    return minimumSize();
}

Qt::Orientations AnchorLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's hidden state has already changed when these events arrive, so the new pass sees
    // it.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        layOut(geometry());
    return QLayout::eventFilter(watched, event);
}

QRect AnchorLayout::anchorArea(int anchor) const
{
    return anchor >= 0 && anchor < 9 ? m_anchors[std::size_t(anchor)].area : QRect();
}

bool AnchorLayout::removeFromAnchors(const QObject* w)
{
    for (Anchor& a : m_anchors) {
        if (a.mainWidget && static_cast<const QObject*>(a.mainWidget) == w) {
            // The first widget of the first non-empty list takes its place.
            a.mainWidget = nullptr;
            // Lists are tried in SideList order. With an empty left list and B, C on top, B
            // becomes the main widget and C stays in the top list.
            for (auto& list : a.sideWidgets)
                if (!list.isEmpty()) {
                    a.mainWidget = list.takeFirst();
                    break;
                }
            return true;
        }
        for (auto& list : a.sideWidgets)
            for (int i = 0; i < list.size(); ++i)
                if (static_cast<const QObject*>(list.at(i)) == w) {
                    list.removeAt(i);
                    return true;
                }
    }
    return false;
}

int AnchorLayout::fit(const QWidget* w, Qt::Orientation o, int n) const
{
    const QSizePolicy::Policy policy =
        o == Qt::Horizontal ? w->sizePolicy().horizontalPolicy() : w->sizePolicy().verticalPolicy();
    // Only a Fixed policy applies the widget's own limits here: with limits of 200 and 300, 150
    // becomes 200 and 400 becomes 300. The minimumExtent floor applies last, under any policy.
    if (policy == QSizePolicy::Fixed) {
        const int lo = o == Qt::Horizontal ? w->minimumWidth() : w->minimumHeight();
        const int hi = o == Qt::Horizontal ? w->maximumWidth() : w->maximumHeight();
        n = std::max(n, lo);
        if (hi < QWIDGETSIZE_MAX)
            n = std::min(n, hi);
    }
    return std::max(n, minimumExtent);
}

void AnchorLayout::layOut(const QRect& rect)
{
    // Moving widgets and telling frames their anchor can lead to Show or Hide events; the flag
    // keeps these from starting a pass inside this one.
    if (m_layingOut || !rect.isValid())
        return;
    m_layingOut = true;
    QRect free = rect.marginsRemoved(contentsMargins());
    // Docking widgets go first and take their width from the others' room.
    std::array<bool, 9> done{};
    for (std::size_t i = 0; i < m_anchors.size(); ++i) {
        Anchor& a = m_anchors[i];
        if (!a.mainWidget || !docks(a.mainWidget, true))
            continue;
        layOutAnchor(a, free);
        done[i] = true;
        const QRect g = a.mainWidget->geometry();
        // From an area 1000 wide at 0, a left dock of 200 leaves 200 to 999, then a right dock of
        // 150 leaves 200 to 849. A second dock on the same side therefore stands beside the first.
        // Centred ones take nothing.
        if (a.horizontal == anchorLeft)
            free.setLeft(free.left() + g.width());
        else if (a.horizontal == anchorRight)
            free.setRight(free.right() - g.width());
    }
    for (std::size_t i = 0; i < m_anchors.size(); ++i)
        if (!done[i])
            layOutAnchor(m_anchors[i], free);
    m_layingOut = false;
}

void AnchorLayout::layOutAnchor(Anchor& a, const QRect& area)
{
    a.area = area;
    const QPoint p(along(area.left(), area.width(), a.horizontal), along(area.top(), area.height(), a.vertical));
    const int m = contentsMargins().left();
    const int s = spacing();
    // Below minimumExtent nothing is shrunk in that direction, as fit() could not return a size
    // that fits.
    const bool wideEnough = area.width() >= minimumExtent;
    const bool tallEnough = area.height() >= minimumExtent;
    // With the main widget hidden, the neighbours gather round the bare anchor point.
    QRect r(p, QSize(0, 0));
    if (shown(a.mainWidget)) {
        QWidget* w = a.mainWidget;
        // The widget keeps the size it was given (by its frame, a saved
        // layout or the user) and only shrinks to fit the area.
        QSize size = w->size();
        if (area.width() < size.width() && wideEnough)
            size.setWidth(fit(w, Qt::Horizontal, area.width()));
        if (area.height() < size.height() && tallEnough)
            size.setHeight(fit(w, Qt::Vertical, area.height()));
        // Pulls the widget back inside the area: 300 wide at a right-hand point of 1000, it starts
        // at 700.
        auto offset = [](int point, int along, int length) {
            return along == 0 ? point : along == 1 ? int(point - length * 0.5) : point - length;
        };
        w->setGeometry(QRect(QPoint(offset(p.x(), a.horizontal, size.width()),
                                    offset(p.y(), a.vertical - anchorTop, size.height())),
                             size));
        tellAnchor(w, a.horizontal, a.vertical);
        // Read back because Qt holds the widget to its own minimum and maximum size.
        r = w->geometry();
        // A docking widget counts as a point (its top-left corner) for its neighbours.
        if (docks(w, false))
            r.setSize(QSize(0, 0));
    }
    auto yBeside = [&](const QWidget* g) {
        return a.vertical == anchorTop       ? r.top()
               : a.vertical == anchorVCentre ? r.top() + r.height() / 2 - g->height() / 2
                                             : r.top() + r.height() - g->height();
    };
    auto xAbove = [&](const QWidget* g) {
        return a.horizontal == anchorLeft      ? r.left()
               : a.horizontal == anchorHCentre ? r.left() + r.width() / 2 - g->width() / 2
                                               : r.left() + r.width() - g->width();
    };
    int x = r.left();
    for (QWidget* g : a.sideWidgets[ListLeft]) {
        if (!shown(g))
            continue;
        // Steps left before placing, since the position depends on this widget's own width. From
        // 700, with margin 5, spacing 6 and width 100, it lands at 589.
        x -= m + g->width() + s;
        g->move(x, yBeside(g));
        tellAnchor(g, a.horizontal, a.vertical);
    }
    int y = r.top();
    for (QWidget* g : a.sideWidgets[ListTop]) {
        if (!shown(g)) {
            const ViewWidget* view = findChildViewWidget(g);
            SYS_LOG(debug) << "Top widget " << (view ? view->metaObject()->className() : "(no view)")
                           << " is not visible";
            continue;
        }
        QSize size = g->size();
        if (y - size.height() < area.top() && tallEnough)
            size.setHeight(fit(g, Qt::Vertical, area.height() - m - s - r.height()));
        if (area.width() < size.width() && wideEnough)
            size.setWidth(fit(g, Qt::Horizontal, area.width()));
        g->resize(size);
        // Uses the height after resize(), which the widget's limits may have changed.
        y -= m + g->height() + s;
        g->move(xAbove(g), y);
        tellAnchor(g, a.horizontal, a.vertical);
    }
    x = r.left() + r.width() + m + s;
    for (QWidget* g : a.sideWidgets[ListRight]) {
        if (!shown(g))
            continue;
        g->move(x, yBeside(g));
        tellAnchor(g, a.horizontal, a.vertical);
        // Steps on after placing, as the next position depends on the width just used.
        x += m + g->width() + s;
    }
    y = r.top() + r.height() + m + s;
    for (QWidget* g : a.sideWidgets[ListBottom]) {
        if (!shown(g))
            continue;
        QSize size = g->size();
        if (area.width() < size.width() && wideEnough)
            size.setWidth(fit(g, Qt::Horizontal, area.width()));
        const int bottom = area.top() + area.height();
        // With the area ending at 600 and y at 450, a height of 200 is cut to 150. Once y passes
        // the end the difference is negative, and fit() raises it to at least minimumExtent.
        if (y + size.height() > bottom && tallEnough)
            size.setHeight(fit(g, Qt::Vertical, bottom - y));
        g->resize(size);
        g->move(xAbove(g), y);
        tellAnchor(g, a.horizontal, a.vertical);
        y += m + g->height() + s;
    }
}

} // namespace views

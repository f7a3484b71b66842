#include "views/AnchorWidget.h"

#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QList>
#include <QResizeEvent>
#include <QVariant>

#include <algorithm>
#include <array>

namespace views {

const char* const AnchorWidget::controlsOwnVisibility = "controlsOwnVisibility";

namespace {

constexpr int anchorLeft = 0;
constexpr int anchorHCentre = 1;
constexpr int anchorRight = 2;
constexpr int anchorTop = 3;
constexpr int anchorVCentre = 4;
constexpr int anchorBottom = 5;
// Widgets are never shrunk below this, and an area this small or smaller shrinks nothing.
constexpr int minimumExtent = 6;

// Side lists of an anchor, running outward from its first widget.
enum SideList { ListLeft, ListTop, ListRight, ListBottom };

SideList listForEdge(int edge)
{
    switch (edge) {
    case anchorTop: return ListTop;
    case anchorRight: return ListRight;
    case anchorBottom: return ListBottom;
    default: return ListLeft;
    }
}

int along(int start, int length, int point)
{
    // 0 / 3: start, 1 / 4: middle, 2 / 5: end.
    switch (point % 3) {
    case 0: return start;
    case 1: return start + length / 2;
    default: return start + length;
    }
}

// The length a widget may take given `wanted`: a Fixed direction stays within
// the widget's own limits.
int fit(const QWidget* w, Qt::Orientation o, int wanted)
{
    const QSizePolicy::Policy policy =
        o == Qt::Horizontal ? w->sizePolicy().horizontalPolicy() : w->sizePolicy().verticalPolicy();
    int n = wanted;
    if (policy == QSizePolicy::Fixed) {
        const int lo = o == Qt::Horizontal ? w->minimumWidth() : w->minimumHeight();
        const int hi = o == Qt::Horizontal ? w->maximumWidth() : w->maximumHeight();
        n = std::max(n, lo);
        if (hi < QWIDGETSIZE_MAX)
            n = std::min(n, hi);
    }
    return std::max(n, minimumExtent);
}

bool reservesStrip(QWidget* w)
{
    const ViewWidget* view = findChildViewWidget(w);
    return view && view->reservesEdgeStrip();
}

void tellAnchor(QWidget* w, int horizontal, int vertical)
{
    if (auto* frame = qobject_cast<ViewFrame*>(w))
        frame->onSetLayoutAnchor(static_cast<Qt::AnchorPoint>(horizontal), static_cast<Qt::AnchorPoint>(vertical));
}

} // namespace

class AnchorLayout : public QLayout {
public:
    explicit AnchorLayout(QWidget* parent) : QLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(2);
        for (int i = 0; i < 9; ++i) {
            m_anchors[i].horizontal = i % 3;
            m_anchors[i].vertical = anchorTop + i / 3;
        }
    }
    ~AnchorLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addAnchored(QWidget* w, int horizontal, int vertical, int edge)
    {
        int index = horizontal + 3 * (vertical - anchorTop);
        if (horizontal < anchorLeft || horizontal > anchorRight || index < 0 || index > 8)
            index = 0;
        detach(w);
        m_edges[w] = edge;
        Anchor& a = m_anchors[index];
        if (a.main) {
            a.sides[listForEdge(edge)].append(w);
        } else {
            a.main = w;
            tellAnchor(w, a.horizontal, a.vertical);
        }
        w->installEventFilter(this);
        QLayout::addWidget(w);
        w->show();
        place(geometry());
    }

    bool detach(QWidget* w)
    {
        const bool held = forget(w);
        if (held) {
            w->removeEventFilter(this);
            QLayout::removeWidget(w);
        }
        return held;
    }

    QWidget* anchorOf(int index, int* horizontal, int* vertical, int* edge) const
    {
        QLayoutItem* item = itemAt(index);
        QWidget* w = item ? item->widget() : nullptr;
        if (!w)
            return nullptr;
        for (const Anchor& a : m_anchors) {
            bool held = a.main == w;
            for (int list = 0; list < 4 && !held; ++list)
                held = a.sides[list].contains(w);
            if (!held)
                continue;
            // The edge asked for, also for the first widget of an anchor, so
            // that a saved layout adds its overlays back as they were added.
            const int e = m_edges.value(w, anchorLeft);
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

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return m_items.size(); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem* item = m_items.takeAt(index);
        // Also reached when the widget leaves its parent or is being destroyed.
        if (QWidget* w = item->widget())
            forget(w);
        return item;
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        place(rect);
    }
    QSize minimumSize() const override
    {
        QSize size;
        for (const QLayoutItem* item : m_items)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    QSize sizeHint() const override { return minimumSize(); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            place(geometry());
        return QLayout::eventFilter(watched, event);
    }

private:
    struct Anchor {
        QWidget* main = nullptr;
        std::array<QList<QWidget*>, 4> sides;
        int horizontal = anchorLeft;
        int vertical = anchorTop;
        QRect area;
    };

    // Removes the widget from its anchor; the first widget of the first
    // non-empty side list takes the place of a main widget that leaves.
    bool forget(QWidget* w)
    {
        m_edges.remove(w);
        for (Anchor& a : m_anchors) {
            if (a.main == w) {
                a.main = nullptr;
                for (auto& list : a.sides)
                    if (!list.isEmpty()) {
                        a.main = list.takeFirst();
                        break;
                    }
                return true;
            }
            for (auto& list : a.sides)
                if (list.removeOne(w))
                    return true;
        }
        return false;
    }

    void place(const QRect& rect)
    {
        if (m_placing || !rect.isValid())
            return;
        m_placing = true;
        const QMargins m = contentsMargins();
        QRect free = rect.marginsRemoved(m);
        // Overlays that reserve a strip along their edge go first and take it
        // away from all others.
        std::array<bool, 9> placed{};
        for (int i = 0; i < 9; ++i) {
            Anchor& a = m_anchors[i];
            if (!a.main || a.main->isHidden() || !reservesStrip(a.main))
                continue;
            placeAnchor(a, free);
            placed[i] = true;
            const QRect g = a.main->geometry();
            if (a.horizontal == anchorLeft)
                free.setLeft(free.left() + g.width());
            else if (a.horizontal == anchorRight)
                free.setRight(free.right() - g.width());
        }
        for (int i = 0; i < 9; ++i)
            if (!placed[i])
                placeAnchor(m_anchors[i], free);
        m_placing = false;
    }

    void placeAnchor(Anchor& a, const QRect& area)
    {
        a.area = area;
        const QPoint p(along(area.left(), area.width(), a.horizontal), along(area.top(), area.height(), a.vertical));
        const int m = contentsMargins().left();
        const int s = spacing();
        QRect r(p, QSize(0, 0));
        if (a.main && !a.main->isHidden()) {
            // Each overlay keeps its own size (set by its frame, the saved
            // layout or the user's resize) and only shrinks to fit the area.
            QSize size = a.main->size();
            if (area.width() < size.width() && area.width() >= minimumExtent)
                size.setWidth(fit(a.main, Qt::Horizontal, area.width()));
            if (area.height() < size.height() && area.height() >= minimumExtent)
                size.setHeight(fit(a.main, Qt::Vertical, area.height()));
            const int x = p.x() - (a.horizontal == anchorLeft ? 0 : a.horizontal == anchorHCentre ? size.width() / 2 : size.width());
            const int y = p.y() - (a.vertical == anchorTop ? 0 : a.vertical == anchorVCentre ? size.height() / 2 : size.height());
            a.main->setGeometry(QRect(QPoint(x, y), size));
            r = a.main->geometry();
            // A strip overlay's neighbours start at its anchor point.
            if (reservesStrip(a.main))
                r.setSize(QSize(0, 0));
        }
        auto yBeside = [&](const QWidget* g) {
            return a.vertical == anchorTop ? r.top()
                   : a.vertical == anchorVCentre ? r.top() + r.height() / 2 - g->height() / 2
                                                 : r.top() + r.height() - g->height();
        };
        auto xAbove = [&](const QWidget* g) {
            return a.horizontal == anchorLeft ? r.left()
                   : a.horizontal == anchorHCentre ? r.left() + r.width() / 2 - g->width() / 2
                                                   : r.left() + r.width() - g->width();
        };
        int x = r.left();
        for (QWidget* g : a.sides[ListLeft]) {
            if (g->isHidden())
                continue;
            x -= m + g->width() + s;
            g->move(x, yBeside(g));
            tellAnchor(g, a.horizontal, a.vertical);
        }
        int y = r.top();
        for (QWidget* g : a.sides[ListTop]) {
            if (g->isHidden())
                continue;
            QSize size = g->size();
            if (y - size.height() < area.top() && area.height() >= minimumExtent)
                size.setHeight(fit(g, Qt::Vertical, area.height() - m - s - r.height()));
            if (area.width() < size.width() && area.width() >= minimumExtent)
                size.setWidth(fit(g, Qt::Horizontal, area.width()));
            g->resize(size);
            y -= m + g->height() + s;
            g->move(xAbove(g), y);
            tellAnchor(g, a.horizontal, a.vertical);
        }
        x = r.left() + r.width() + m + s;
        for (QWidget* g : a.sides[ListRight]) {
            if (g->isHidden())
                continue;
            g->move(x, yBeside(g));
            tellAnchor(g, a.horizontal, a.vertical);
            x += m + g->width() + s;
        }
        y = r.top() + r.height() + m + s;
        for (QWidget* g : a.sides[ListBottom]) {
            if (g->isHidden())
                continue;
            QSize size = g->size();
            if (area.width() < size.width() && area.width() >= minimumExtent)
                size.setWidth(fit(g, Qt::Horizontal, area.width()));
            const int bottom = area.top() + area.height();
            if (y + size.height() > bottom && area.height() >= minimumExtent)
                size.setHeight(fit(g, Qt::Vertical, bottom - y));
            g->resize(size);
            g->move(xAbove(g), y);
            tellAnchor(g, a.horizontal, a.vertical);
            y += m + g->height() + s;
        }
    }

    std::array<Anchor, 9> m_anchors;
    QList<QLayoutItem*> m_items;
    QHash<QWidget*, int> m_edges;
    bool m_placing = false;
};

AnchorWidget::AnchorWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new AnchorLayout(this);
}

void AnchorWidget::setMainWidget(QWidget* widget)
{
    if (widget == m_main)
        return;
    if (m_main)
        m_main->deleteLater();
    m_main = widget;
    updateMask();
    if (!widget)
        return;
    const bool explicitlyHidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
    widget->setParent(this);
    widget->setGeometry(rect());
    // Overlays stay on top of the view.
    widget->lower();
    if (!explicitlyHidden)
        widget->show();
}

void AnchorWidget::addWidget(QWidget* widget, int horizontal, int vertical, int edge)
{
    if (!widget || widget == m_main || widget == this)
        return;
    m_layout->addAnchored(widget, horizontal, vertical, edge);
    widget->raise();
}

bool AnchorWidget::detachWidget(QWidget* widget)
{
    return widget && m_layout->detach(widget);
}

int AnchorWidget::count() const
{
    return m_layout->count();
}

QWidget* AnchorWidget::getAnchor(int index, int* horizontal, int* vertical, int* edge) const
{
    return m_layout->anchorOf(index, horizontal, vertical, edge);
}

void AnchorWidget::showOverlays(bool show)
{
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget* w = m_layout->itemAt(i)->widget())
            if (!w->property(controlsOwnVisibility).toBool())
                w->setVisible(show);
}

bool AnchorWidget::overlaysShown() const
{
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget* w = m_layout->itemAt(i)->widget())
            if (!w->isHidden() && !w->property(controlsOwnVisibility).toBool())
                return true;
    return false;
}

void AnchorWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_main)
        m_main->setGeometry(rect());
    updateMask();
}

bool AnchorWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        updateMask();
    return handled;
}

void AnchorWidget::updateMask()
{
    // Without a main widget only the overlays take the mouse; what lies
    // beneath gets it everywhere else.
    if (m_main) {
        clearMask();
        return;
    }
    const QRegion children = childrenRegion();
    setMask(children.isEmpty() ? QRegion(0, 0, 1, 1) : children);
}

} // namespace views

#pragma once
// Pins widgets to nine anchor points of a rectangle (the corners, the middles
// of the edges and the centre). The first widget of an anchor is its main
// widget and sits at the point itself; later ones are stacked beside it on
// the edge they ask for, each list running outward. A visible main widget
// whose view docks to a side narrows the room left to the other anchors.
//
// Anchor values are those of Qt::AnchorPoint: horizontal 0 left, 1 centre,
// 2 right; vertical 3 top, 4 centre, 5 bottom; an edge is 0 left, 3 top,
// 2 right or 5 bottom (any other value stacks to the left).

#include <QLayout>
#include <QList>
#include <QRect>

#include <array>

namespace views {

class AnchorLayout : public QLayout {
    Q_OBJECT
public:
    // Smallest width or height a widget is shrunk to; areas this small or
    // smaller shrink nothing.
    static constexpr int minimumExtent = 6;

    AnchorLayout(QWidget* parent, int margin);
    ~AnchorLayout() override;

    // Into anchor horizontal + 3 × (vertical − 3), or anchor 0 when that lies
    // outside the nine; the widget leaves any anchor it had, is watched for
    // showing and hiding, and is shown.
    void addWidget(QWidget* w, int horizontal, int vertical, int edge);
    // Out of its anchor and the item list; false when no anchor held it.
    bool detachWidget(QWidget* w);
    // The widget of item index, or null. When an anchor holds it, its anchor,
    // and the edge: 0 for the main widget, the list's edge for a side widget.
    QWidget* getAnchor(int index, int* horizontal, int* vertical, int* edge) const;
    // Shows or hides every item's widget whose "controlsOwnVisibility"
    // property is absent or false.
    void setOverlaysVisible(bool visible);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    void setGeometry(const QRect& rect) override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    Qt::Orientations expandingDirections() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The free rectangle the anchor (0 to 8) was last laid out in.
    QRect anchorArea(int anchor) const;

public slots:
    void onRemoveWidget(QObject* toRemove);

private:
    struct Anchor {
        QWidget* mainWidget = nullptr;
        // 0 left of the main widget, 1 above, 2 right, 3 below.
        std::array<QList<QWidget*>, 4> sideWidgets;
        int horizontal = 0;
        int vertical = 3;
        QRect area;
    };

    bool removeFromAnchors(const QObject* w);
    void layOut(const QRect& rect);
    void layOutAnchor(Anchor& a, const QRect& area);
    int fit(const QWidget* w, Qt::Orientation o, int n) const;

    std::array<Anchor, 9> m_anchors;
    QList<QLayoutItem*> m_items;
    bool m_layingOut = false;
};

} // namespace views

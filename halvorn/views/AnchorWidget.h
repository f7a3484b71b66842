#pragma once
// The centre of a frame: one main widget (the frame's view) filling it, and
// overlay widgets pinned over it to nine anchor points (corners, edge middles,
// centre). The first widget at an anchor sits at the point itself; later ones
// are stacked beside it on the edge they ask for, away from it. A visible
// overlay whose view reserves an edge strip narrows the room of the others.
//
// Anchor values are those of Qt::AnchorPoint: horizontal 0 left, 1 centre,
// 2 right; vertical 3 top, 4 centre, 5 bottom; an edge is 0, 3, 2 or 5.

#include <QPointer>
#include <QWidget>

namespace views {

class AnchorLayout;

class AnchorWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnchorWidget(QWidget* parent = nullptr);

    // The widget that fills the area; a previous one is deleted later. Null clears it.
    void setMainWidget(QWidget* widget);
    QWidget* mainWidget() const { return m_main; }

    void addWidget(QWidget* widget, int horizontal, int vertical, int edge);
    // Takes the widget out of its anchor (it stays a child); false when it had none.
    bool detachWidget(QWidget* widget);
    int count() const;
    // The overlay at `index` with its anchors and the edge it was added with;
    // null, and the out values untouched, when there is none.
    QWidget* getAnchor(int index, int* horizontal, int* vertical, int* edge) const;

    // Shows or hides the overlays that do not control their own visibility.
    void showOverlays(bool show);
    // At least one visible overlay does not control its own visibility.
    bool overlaysShown() const;

    // The property an overlay (or its frame) sets to true to keep its
    // visibility out of showOverlays.
    static const char* const controlsOwnVisibility;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateMask();

    AnchorLayout* m_layout = nullptr;
    QPointer<QWidget> m_main;
};

} // namespace views

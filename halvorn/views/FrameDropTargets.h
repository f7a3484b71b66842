#pragma once
// The nine drop regions a frame shows over its centre while a frame or a
// device icon is dragged over it: four sides (put the dragged frame beside
// this one), four corners (make it an overlay of this one) and the centre.
// The frame shows it as the upper page of its centre stack.

#include <QWidget>

#include <array>

namespace views {

enum class DropRegion { None, TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

class FrameDropTargets : public QWidget {
    Q_OBJECT
public:
    explicit FrameDropTargets(QWidget* parent);

    // Which regions are shown, none highlighted.
    void setShownRegions(bool corners, bool sides, bool centre);

    // Highlights the region under the point (own coordinates) and answers
    // it; None when no shown region holds the point.
    DropRegion updateHighlight(const QPoint& point);
    DropRegion regionAt(const QPoint& point) const;

    QWidget* region(DropRegion which) const;

private:
    void addButtons();
    bool holds(DropRegion which, const QPoint& local) const;
    void setHighlighted(DropRegion which, bool on);

    std::array<QWidget*, 10> m_regions{};
};

} // namespace views

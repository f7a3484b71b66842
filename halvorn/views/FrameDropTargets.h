#pragma once
// The nine drop regions a frame shows over its view while a frame is dragged
// over it: four sides (put the dragged frame beside this one), four corners
// (make it an overlay of this one) and the centre.

#include <QWidget>

#include <array>

namespace views {

enum class DropRegion { None, TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

class FrameDropTargets : public QWidget {
    Q_OBJECT
public:
    explicit FrameDropTargets(QWidget* parent);

    // Shows the regions asked for over `area` (in the parent's coordinates).
    void showTargets(const QRect& area, bool corners, bool sides, bool centre);
    void hideTargets();

    // Highlights the region under the point (parent coordinates) and answers
    // it; None when no shown region holds the point.
    DropRegion updateHighlight(const QPoint& point);
    DropRegion regionAt(const QPoint& point) const;

    QWidget* region(DropRegion which) const;

private:
    bool holds(DropRegion which, const QPoint& local) const;
    void setHighlighted(DropRegion which, bool on);

    std::array<QWidget*, 10> m_regions{};
};

} // namespace views

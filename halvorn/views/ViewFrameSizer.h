#pragma once
// One of the eight resize handles around a frame. Its direction says which
// edges it moves: AlignLeft/AlignRight and AlignTop/AlignBottom, or a corner.
// Dragging it asks the frame to grow or shrink by the pointer's movement;
// letting go ends the resize.

#include <QPoint>
#include <QSize>
#include <QWidget>

namespace views {

class ViewFrameSizer : public QWidget {
    Q_OBJECT
public:
    explicit ViewFrameSizer(QWidget* parent = nullptr);

    void setDirection(Qt::Alignment direction) { m_direction = direction; }
    Qt::Alignment direction() const { return m_direction; }

    // The size change a pointer movement asks for: an edge on the left or top
    // grows the frame when the pointer moves away from its centre.
    static QSize offsetFor(Qt::Alignment direction, const QPoint& movement);

signals:
    void resizeFrame(Qt::Alignment direction, QSize offset);
    void resizeFrameDone();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_lastGlobal;
    Qt::Alignment m_direction;
    bool m_pressed = false;
    bool m_resizing = false;
};

} // namespace views

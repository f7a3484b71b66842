#pragma once
// A handle that moves its frame: dragging it with the left button past the
// start-drag distance asks the frame to start a frame drag, once per press.

#include <QPoint>
#include <QWidget>

namespace views {

class ViewFrameMover : public QWidget {
    Q_OBJECT
public:
    explicit ViewFrameMover(QWidget* parent = nullptr);

signals:
    void moveFrame(QPoint globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_pressGlobal;
    bool m_armed = false;
};

} // namespace views

#pragma once
// The Ctrl-drag on a signal indicator's slider, shared by the indicators of
// several families: with Ctrl held, a left drag stretches the indicator's
// band upward or shrinks it downward instead of moving the slider. Ctrl may
// be pressed after the button, or let go before it (the band then stays).
// GUI thread only.

#include <QPoint>

#include <functional>

class QEvent;
class QWidget;

namespace widgets {

class SliderBandDrag {
public:
    // Offered every event of the slider; true when the drag took it.
    // stretch gets the upward movement in pixels since the last call.
    bool filter(QWidget* slider, QEvent* event, const std::function<void(int)>& stretch);

private:
    QPoint m_lastPosition;
    bool m_dragging = false;
    bool m_stretching = false;
};

} // namespace widgets

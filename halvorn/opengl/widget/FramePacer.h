#pragma once
// Gathers a window's repaints into fewer frames. In a window that holds
// OpenGL views every frame composes all of them and swaps the whole window,
// whatever changed, so each view or readout that repaints on its own makes a
// whole frame of its own: with a sonar pinging, a dozen views each following
// its device's readings made two or three frames for every ping.
//
// The pacer holds the window's update requests. A view whose picture is
// waited for (a new sonar image) asks for a frame at once (showNow); every
// other change waits for the next frame: while such frames keep coming, up to
// kGatherMs after the previous frame, so that it joins the next one; with
// none coming, or while the user works the window with the mouse or the
// keys, up to the screen's refresh (kRefreshMs). A held request is never
// lost: it is let through at its time.
//
// The other OpenGL views do not paint in an image's frame: drawing them all
// there made the image wait for every one of them. While images come they
// keep their repaints (viewsWaitTheirTurn) for a frame of their own, a turn,
// right after the image's frame has been shown, at most once per
// kTurnIntervalMs. A turn draws half of the views that wait (those that have
// waited longest), so that it ends well before the next image: a turn that
// drew them all took about as long as an image's period, and the next image
// waited for it. The views wait while images flow (an image's frame in
// the last kTurnWaitMs): a window with many views makes some images late,
// and views that painted as they asked after each late image drew in the
// next image's frame, which made that one late too, for seconds on end.
// When no image's frame has given them a turn for kTurnBackstopMs (a late or
// a slow sonar), every waiting view has one. With no image's frame for
// kTurnWaitMs, or while the user works the window, the views paint as they
// ask. GUI thread only.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace opengl {

class FramePacer : public QObject {
    Q_OBJECT
public:
    // A monotonic clock in milliseconds.
    using Clock = std::function<qint64()>;
    // Calls step once, after about ms milliseconds.
    using Schedule = std::function<void(int ms, std::function<void()> step)>;

    static constexpr qint64 kRefreshMs = 16;
    // Past a 20 pings/s sonar's period with room for its jitter.
    static constexpr qint64 kGatherMs = 70;
    // Frames asked for at once this recently keep the others gathering.
    static constexpr qint64 kUrgentFlowMs = 250;
    // Input this recently paces the window at the screen's refresh.
    static constexpr qint64 kInputMs = 250;
    // The views' turns: no closer together than this (two sonars' images
    // would otherwise give them a frame after each), waited for only this
    // long after an image's frame, and given anyway this long after the last.
    static constexpr qint64 kTurnIntervalMs = 40;
    static constexpr qint64 kTurnWaitMs = kUrgentFlowMs;
    static constexpr qint64 kTurnBackstopMs = 100;

    // Paces window (a top-level widget), whose child it becomes. A test hands
    // in its own clock and schedule.
    explicit FramePacer(QWidget* window, Clock clock = {}, Schedule schedule = {});

    // The pacer of widget's window, or null.
    static FramePacer* of(const QWidget* widget);

    // A frame now, with every change held until now.
    void showNow();

    // True when an OpenGL view of the window that wants to repaint keeps
    // the request for its turn instead of asking for a frame.
    bool viewsWaitTheirTurn() const;

    int framesLetThrough() const { return m_framesLetThrough; }
    int turns() const { return m_turns; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the window's update request waits.
    bool holdRequest();
    qint64 intervalAt(qint64 now) const;
    void release();
    void postRequest();
    void watchInput();
    bool working(qint64 now) const;
    void scheduleTurn(qint64 now);
    void armBackstop();
    // Draws the waiting views that waited longest: half of them, or all.
    void takeTurn(bool everyView);

    QWidget* m_window;
    QPointer<QWindow> m_inputWindow;
    Clock m_clock;
    Schedule m_schedule;
    bool m_urgent = false;
    bool m_holding = false;
    bool m_releasing = false;
    bool m_posted = false;
    bool m_anyFrame = false;
    bool m_anyUrgent = false;
    bool m_anyInput = false;
    bool m_turnScheduled = false;
    bool m_turnOpen = false;
    bool m_anyTurn = false;
    qint64 m_lastFrame = 0;
    qint64 m_lastUrgent = 0;
    qint64 m_lastInput = 0;
    qint64 m_lastTurn = 0;
    int m_framesLetThrough = 0;
    int m_turns = 0;
};

} // namespace opengl

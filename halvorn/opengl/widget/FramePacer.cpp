/*
 * Filters the update requests of a top-level window and decides for each whether it passes or
 * waits. A held request is swallowed and a scheduled step posts a new one later, which comes back
 * through the same filter with a flag set that lets it pass. Urgent frames also start turns, in
 * which GLWidgets that kept their repaints are asked to update together. The flags are cleared
 * together when a frame goes through, so a change to holdRequest() affects every other path.
 */
#include "opengl/widget/FramePacer.h"

#include "opengl/widget/GLWidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace opengl {

FramePacer::FramePacer(QWidget* window, Clock clock, Schedule schedule)
    : QObject(window), m_window(window), m_clock(std::move(clock)), m_schedule(std::move(schedule))
{
    if (!m_clock) {
        // Shared, because the clock is a copyable std::function and its copies must read the same
        // timer.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
    if (!m_schedule)
        m_schedule = [this](int ms, std::function<void()> step) {
            // With this as the context object, Qt drops the step if the pacer is destroyed first.
            QTimer::singleShot(ms, Qt::PreciseTimer, this, std::move(step));
        };
    m_window->installEventFilter(this);
    watchInput();
}

// The pacer is found as a direct child of the window, which its constructor made it; a pacer
// deeper down belongs to another window.
FramePacer* FramePacer::of(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    return window ? window->findChild<FramePacer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// With nothing held no request is posted here: the flag waits for the window's next one, which
// then passes at once.
void FramePacer::showNow()
{
    m_urgent = true;
    if (m_holding)
        postRequest();
}

// Swallows nothing but held update requests; input is noted and passed on.
bool FramePacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::UpdateRequest)
            return holdRequest();
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            watchInput();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        m_anyInput = true;
        m_lastInput = m_clock();
        break;
    default:
        break;
    }
    return false;
}

bool FramePacer::working(qint64 now) const { return m_anyInput && now - m_lastInput < kInputMs; }

// Measured from the last frame: 70 ms while images flow and the user is idle, 16 ms otherwise.
qint64 FramePacer::intervalAt(qint64 now) const
{
    const bool urgentFlowing = m_anyUrgent && now - m_lastUrgent < kUrgentFlowMs;
    return urgentFlowing && !working(now) ? kGatherMs : kRefreshMs;
}

bool FramePacer::viewsWaitTheirTurn() const
{
    const qint64 now = m_clock();
    return m_anyUrgent && now - m_lastUrgent < kTurnWaitMs && !working(now);
}

// Example: last frame at 1000, images flowing, request at 1020. It is due at 1070, so it is held
// and a step is set for 50 ms later. The first frame of all is never held.
bool FramePacer::holdRequest()
{
    const qint64 now = m_clock();
    m_posted = false;
    if (!m_urgent && !m_releasing && !m_turnOpen && m_anyFrame) {
        const qint64 due = m_lastFrame + intervalAt(now);
        if (now < due) {
            // One step serves the whole hold; further requests until then are simply swallowed.
            if (!m_holding) {
                m_holding = true;
                m_schedule(int(std::max<qint64>(1, due - now)), [this, frames = m_framesLetThrough] {
                    // A frame let through since has shown what was held.
                    if (frames == m_framesLetThrough)
                        release();
                });
            }
            return true;
        }
    }
    if (m_urgent) {
        m_anyUrgent = true;
        m_lastUrgent = now;
        scheduleTurn(now);
    }
    m_urgent = false;
    m_releasing = false;
    m_turnOpen = false;
    m_holding = false;
    m_anyFrame = true;
    m_lastFrame = now;
    ++m_framesLetThrough;
    return false;
}

// At most one turn is pending. A turn skipped for coming too soon after the last is left to a
// later image or to the backstop.
void FramePacer::scheduleTurn(qint64 now)
{
    if (m_turnScheduled || (m_anyTurn && now - m_lastTurn < kTurnIntervalMs))
        return;
    m_turnScheduled = true;
    // Runs once the image's frame, which is painted as this request is
    // delivered, has been shown.
    m_schedule(1, [this] { takeTurn(false); });
}

void FramePacer::armBackstop()
{
    // The captured count makes the step void if another turn has run since. Each turn arms a new
    // backstop, so the chain ends by itself once the views no longer wait.
    m_schedule(int(kTurnBackstopMs), [this, turns = m_turns] {
        // An image's turn, when one is on its way, goes first.
        if (turns == m_turns && !m_turnScheduled && viewsWaitTheirTurn())
            takeTurn(true);
    });
}

void FramePacer::takeTurn(bool everyView)
{
    m_turnScheduled = false;
    m_anyTurn = true;
    m_lastTurn = m_clock();
    ++m_turns;
    armBackstop();
    std::vector<GLWidget*> waiting;
    for (GLWidget* view : m_window->findChildren<GLWidget*>()) {
        if (!view->keepsRepaint() || of(view) != this)   // not a view in a window of its own
            continue;
        if (view->isVisible())
            waiting.push_back(view);
        else
            view->takeTurn(m_turns);   // draws nothing, and takes no shown view's place
    }
    if (waiting.empty())
        return;
    // Oldest turn first; stable, so views that are level keep their order among the window's
    // children.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](const GLWidget* a, const GLWidget* b) { return a->lastTurn() < b->lastTurn(); });
    // Rounded up, so a single waiting view is drawn: 5 views give 3, 1 gives 1.
    if (!everyView)
        waiting.resize((waiting.size() + 1) / 2);
    for (GLWidget* view : waiting)
        view->takeTurn(m_turns);
    // The views' requests go through at once, in one frame.
    m_turnOpen = true;
    if (m_holding)
        release();
}

void FramePacer::release()
{
    if (!m_holding)
        return;
    // Makes holdRequest() let the posted request through even if its time has not quite come.
    m_releasing = true;
    postRequest();
}

// m_posted stays set until holdRequest() sees a request, so several callers in between cause one
// event.
void FramePacer::postRequest()
{
    if (m_posted)
        return;
    m_posted = true;
    // As the window's own requests are posted: after the input and timers waiting.
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

// Input reaches the native window, which may not exist yet or may be replaced; the filter moves to
// the current one and leaves the old.
void FramePacer::watchInput()
{
    QWindow* handle = m_window->windowHandle();
    if (!handle || handle == m_inputWindow)
        return;
    if (m_inputWindow)
        m_inputWindow->removeEventFilter(this);
    m_inputWindow = handle;
    handle->installEventFilter(this);
}

} // namespace opengl

/*
 * Turns the sonar's watched alerts into wrapped rows and sizes the box to them. An alertsChanged
 * signal rebuilds the list; its row count decides whether the box is visible, and showing or
 * hiding it starts or stops the timer that drives the red background. The box recentres on its own
 * move and resize events and, through an event filter, on its parent's, so its position follows
 * from the two widths alone.
 */
#include "devices/lumora/views/widgets/LumoraCriticalAlert.h"

#include "application/cmdline/RunModes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace gui {

namespace {

// A full pulse is 60 of these steps, so 1.5 seconds.
constexpr int kPulseStepMs = 25;
constexpr int kTopOffset = 60;
constexpr int kNoParentLimit = 512;
constexpr int kQWidgetMaxSize = 16777215;

// The alert ids this box watches: overheating always, and in the minified
// modes also out of water and the standby after too long out of water.
constexpr EDeviceAlertType kOverheated = 6;
constexpr EDeviceAlertType kOutOfWater = 7;
constexpr EDeviceAlertType kOutOfWaterStandby = 8;

const QLatin1String kEllipsis("...");

} // namespace

QString wrapAlertText(const QString& text, int limit, const std::function<int(const QString&)>& width)
{
    if (width(text) <= limit)
        return text;
    QStringList lines;
    QString line;
    int i = 0;
    const int n = text.size();
    // With one unit per character and limit 5, "ab cdef" gives "ab " and "cdef": "ab cde" is the
    // first line too wide, and i moves back from 6 to 3, just after the space.
    while (i < n) {
        const int lineStart = i - line.size();
        line += text.at(i);
        ++i;
        if (width(line) <= limit)
            continue;
        if (line.indexOf(QLatin1Char(' '), 1) > 0) {
            while (!line.isEmpty() && !line.endsWith(QLatin1Char(' ')) && i > 0) {
                line.chop(1);
                --i;
            }
        } else if (line.size() > kEllipsis.size() + 1) {
            // The dropped character and the three under the dots start the next line.
            line.chop(1);
            --i;
            // The line had at least five characters before the chop, so giving back one and then
            // three still leaves i ahead of the line's start. With one unit per character and
            // limit 5, "abcdefgh" becomes "ab...", "cd..." and "efgh".
            line.replace(line.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis);
            i -= kEllipsis.size();
        } else if (line.size() > 1) {
            // Too narrow for the dots: the line keeps what fits, at least one character.
            line.chop(1);
            --i;
        }
        // A single character that is too wide passes the branches untouched and forms a line by
        // itself, so the loop advances even at a tiny limit.
        Q_ASSERT(i > lineStart);
        (void)lineStart;
        lines << line;
        line.clear();
    }
    lines << line;
    return lines.join(QLatin1Char('\n'));
}

LumoraCriticalAlert::LumoraCriticalAlert(DeviceBasePtr device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device)), m_clock([] {
          static QElapsedTimer monotonic;
          if (!monotonic.isValid())
              monotonic.start();
          return monotonic.elapsed();
      })
{
    setObjectName("LumoraCriticalAlert");
    resize(128, 30);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setWindowTitle(QCoreApplication::translate("LumoraCriticalAlert", "Configuration"));
    // A plain widget paints its style-sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName("listWidget");
    QFont font = m_list->font();
    font.setPointSize(12);
    m_list->setFont(font);
    m_list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_list);

    setWindowFlags(Qt::FramelessWindowHint);
    centreInParent();
    m_alertIds.push_back(kOverheated);
    if (app::isMinifiedMode()) {
        m_alertIds.push_back(kOutOfWater);
        m_alertIds.push_back(kOutOfWaterStandby);
    }
    hide();
    if (m_device)
        connect(&m_device->getStatus().alerts(), &DeviceAlerts::alertsChanged, this,
                &LumoraCriticalAlert::onAlertsChanged);
    if (parent)
        parent->installEventFilter(this);
    m_pulse = -60;
    setStyleSheet(QStringLiteral("background-color: rgba(255, 0, 0, 60%)"));
    m_list->setStyleSheet(QStringLiteral(
        "QListView::item:selected {background:rgba(255, 0, 0, 0%);border-style: none;border-width:0px;"
        "border-color:rgba(255, 0, 0, 0%);}"));
    connect(&m_pulseTimer, &QTimer::timeout, this, &LumoraCriticalAlert::onPulseTimeout);
    m_pulseTimer.setInterval(kPulseStepMs);
}

LumoraCriticalAlert::~LumoraCriticalAlert() = default;

void LumoraCriticalAlert::setPulseClock(Clock clock)
{
    m_clock = std::move(clock);
    // Readings of two clocks cannot be compared, so the start is taken again from the new one.
    m_pulseStart = m_clock();
}

void LumoraCriticalAlert::fixSize(QWidget* widget, int width, int height)
{
    // An earlier setFixedSize would clamp the resize, so the bounds are opened first and closed on
    // the new size last.
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(kQWidgetMaxSize, kQWidgetMaxSize);
    widget->resize(width, height);
    widget->setFixedSize(widget->size());
}

void LumoraCriticalAlert::onAlertsChanged(const DeviceAlerts&)
{
    m_list->clear();
    // addAlertText grows the list from its present size, so each rebuild has to begin at zero.
    fixSize(m_list, 0, 0);
    if (m_device) {
        const DeviceAlerts& current = m_device->getStatus().alerts();
        for (EDeviceAlertType id : m_alertIds) {
            if (!current.hasAlert(id))
                continue;
            EDeviceAlertLevel level = 0;
            QString text;
            DeviceAlerts::alertText(id, level, text);
            addAlertText(text);
        }
    }
    setVisible(m_list->count() > 0);
}

int LumoraCriticalAlert::wrapLimit() const
{
    if (QWidget* parent = parentWidget())
        return parent->width() - 60;
    return kNoParentLimit;
}

void LumoraCriticalAlert::addAlertText(const QString& text)
{
    const QFontMetrics metrics = m_list->fontMetrics();
    const QString wrapped =
        wrapAlertText(text, wrapLimit(), [&metrics](const QString& line) { return metrics.horizontalAdvance(line); });
    // Without control of the device no row is added, so the list stays empty and onAlertsChanged
    // hides the box.
    if (!m_device || !m_device->canControl())
        return;
    {
        const QSignalBlocker block(m_list);
        auto* item = new QListWidgetItem(wrapped);
        item->setTextAlignment(Qt::AlignCenter);
        m_list->addItem(item);
    }
    int widest = 0;
    for (const QString& line : wrapped.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lineFeeds = wrapped.count(QLatin1Char('\n'));
    const int width = std::max(m_list->width(), widest + 12);
    // Rows add up: with a font height of 20, a two-line alert takes 46 pixels and a one-line alert
    // after it brings the height to 72. The width stays that of the widest row so far.
    const int height = m_list->height() + metrics.height() * (lineFeeds + 1) + 6;
    fixSize(m_list, width, height);
    fixSize(this, width, height);
}

void LumoraCriticalAlert::centreInParent()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // A box 200 wide in a parent 800 wide goes to x = 300. The move raises a moveEvent that calls
    // this method again; it ends there, since a move to the same place sends no event.
    move(parent->width() / 2 - width() / 2, kTopOffset);
}

void LumoraCriticalAlert::onPulseTimeout()
{
    const qint64 now = m_clock();
    // Steps come from elapsed time, not from the count of ticks, so a late timer does not slow the
    // pulse: 75 ms gives 3 steps.
    const qint64 steps = (now - m_pulseStart) / kPulseStepMs;
    m_pulseStart = now;
    for (qint64 s = 0; s < steps; ++s) {
        if (m_pulse == 59) {
            m_pulse = -60;
            continue;
        }
        const int next = m_pulse + 1;
        // The value runs from -60 to -31, jumps to 30, climbs to 59 and wraps to -60. Its
        // magnitude is the opacity in percent, which so falls from 60 to 30 and rises again.
        m_pulse = next == -30 ? 30 : next;
    }
    setStyleSheet(QStringLiteral("background-color: rgba(255, 0, 0, %1%)").arg(std::abs(m_pulse)));
}

void LumoraCriticalAlert::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pulse = -60;
    // Time spent hidden must not count as pulse steps.
    m_pulseStart = m_clock();
    m_pulseTimer.start();
}

void LumoraCriticalAlert::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pulseTimer.stop();
}

void LumoraCriticalAlert::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    centreInParent();
}

void LumoraCriticalAlert::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreInParent();
}

bool LumoraCriticalAlert::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        centreInParent();
    // The event is watched, not consumed: the parent still handles its own move or resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace gui

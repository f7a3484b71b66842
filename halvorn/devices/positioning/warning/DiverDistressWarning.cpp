/*
 * Shows the device's alarm book as a list on a pulsing red panel and passes the operator's clicks
 * back to the device. Each change in the book rebuilds the list from scratch, then resizes and
 * repositions the panel. A click ticks a line, the tick sends the acknowledgement, and the
 * device's answering signal leads to another rebuild. One timer drives the pulse while the panel
 * is shown, and a second repeats the sound while alarms remain. The device may be absent or go
 * away, so it is checked before use.
 */
#include "devices/positioning/warning/DiverDistressWarning.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavRecords.h"

#include <QApplication>
#include <QAudioDeviceInfo>
#include <QDesktopWidget>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>
#include <QSound>
#include <QVBoxLayout>

#include <cstdlib>

namespace gui {

namespace {

constexpr int kLabelMinimumHeight = 64;
constexpr int kWidth = 520;

// The sign of the phase only tells the direction of the pulse; its absolute value is the opacity,
// so -60 and 60 look the same.
QString styleForPulse(int pulse)
{
    return QStringLiteral("background-color: rgba(255, 0, 0, %1%)").arg(std::abs(pulse));
}

} // namespace

// Both arguments may be null: without a device the list stays empty, without a parent the panel is
// placed on the primary screen.
DiverDistressWarning::DiverDistressWarning(DeviceZephalNav* device, QWidget* parent)
    : QWidget(parent), m_device(device)
{
    setObjectName(QStringLiteral("DiverDistressWarning"));
    setWindowTitle(tr("Configuration"));
    resize(kWidth, 137);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(tr("DIVER DISTRESS"), this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumSize(kWidth, kLabelMinimumHeight);
    QFont titleFont = m_label->font();
    titleFont.setPointSize(40);
    m_label->setFont(titleFont);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setScaledContents(false);
    m_label->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    QFont listFont = m_list->font();
    listFont.setPointSize(14);
    m_list->setFont(listFont);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView::item:selected {background:rgba(255, 0, 0, 0%);border-style: "
                                         "none;border-width:0px;border-color:rgba(255, 0, 0, 0%);}"));
    m_layout->addWidget(m_list);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(styleForPulse(m_pulse));
    m_pulseTimer.setInterval(kPulseIntervalMs);
    connect(&m_pulseTimer, &QTimer::timeout, this, &DiverDistressWarning::onPulseTimeout);
    m_soundTimer.setInterval(kSoundIntervalMs);
    connect(&m_soundTimer, &QTimer::timeout, this, &DiverDistressWarning::onSoundTimeout, Qt::UniqueConnection);
    connect(m_list, &QListWidget::itemChanged, this, &DiverDistressWarning::onItemChanged);
    connect(m_list, &QListWidget::itemClicked, this, &DiverDistressWarning::onItemClicked);
    if (device)
        connect(device, &DeviceZephalNav::setDiverAlarmAck, this, &DiverDistressWarning::onDiverAlarmAck);
    // A child gets no event of its own when its parent is resized, so the panel watches the parent
    // to keep its place.
    if (parent)
        parent->installEventFilter(this);
    placeOnParent();
}

DiverDistressWarning::~DiverDistressWarning() { m_soundTimer.stop(); }

// Cuts the connections and clears the pointer without rebuilding the list, which is how the last
// lines stay visible. From then on every path that needs the device returns early.
void DiverDistressWarning::detachFromDevice()
{
    if (m_device)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = nullptr;
    m_soundTimer.stop();
}

bool DiverDistressWarning::passive() const { return m_device && m_device->isPassive(); }

// The arguments are ignored: the list is read from the alarm book, so the book must be updated
// before this call.
void DiverDistressWarning::setDistress(std::uint16_t, std::uint8_t)
{
    // The first distress sounds at once instead of after a full interval. A further one while the
    // timer runs does not disturb the rhythm.
    if (!m_soundTimer.isActive()) {
        m_soundTimer.start();
        onSoundTimeout();
    }
    refreshList();
}

void DiverDistressWarning::clearDistress(std::uint16_t)
{
    // With other units still in distress the sound goes on; it ends with the last alarm.
    if (!m_device || m_device->diverAlarms().empty())
        m_soundTimer.stop();
    refreshList();
}

void DiverDistressWarning::onSoundTimeout()
{
    // In passive mode the timer keeps running but plays and counts nothing.
    if (!m_device || passive() || m_device->diverAlarms().empty())
        return;
    ++m_soundsPlayed;
    if (!QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty()) {
        if (!m_sound)
            m_sound = new QSound(QStringLiteral(":/sounds/Chirrup.wav"), this);
        // One repetition for each alarm in the book, acknowledged or not: three units give three
        // chirps in a row.
        m_sound->setLoops(static_cast<int>(m_device->diverAlarms().alarms().size()));
        m_sound->play();
    } else {
        QApplication::beep();
    }
}

// The phase runs from -60 to -31, jumps to 30, climbs to 59 and starts again. The opacity thus
// falls from 60 to 30 percent and rises again without a visible jump, in 60 steps or 1.5 seconds.
int DiverDistressWarning::nextPulse(int pulse)
{
    if (pulse == -31)
        return 30;
    if (pulse == 59)
        return -60;
    return pulse + 1;
}

void DiverDistressWarning::pulseSteps(int n)
{
    // The style is set once after all the steps, so catching up after a delay costs a single
    // repaint.
    for (int i = 0; i < n; ++i)
        m_pulse = nextPulse(m_pulse);
    setStyleSheet(styleForPulse(m_pulse));
}

void DiverDistressWarning::onPulseTimeout()
{
    // Steps come from measured time, so a late timer does not slow the pulse: 80 ms give 3 steps.
    // If less than one interval has passed, the clock runs on and the time counts towards the next
    // tick.
    const qint64 steps = m_pulseClock.elapsed() / kPulseIntervalMs;
    if (steps <= 0)
        return;
    m_pulseClock.restart();
    pulseSteps(static_cast<int>(steps));
}

QString DiverDistressWarning::lineText(std::uint16_t unit, std::uint8_t status, bool acknowledged, bool isPassive) const
{
    using S = positioning::USBLDiverStatusRec;
    std::string name;
    if (m_device && unit < positioning::kUnitCount)
        name = m_device->guiConfig().unitNames[unit];
    // An unnamed unit, or one beyond the name table, gets a short name: R0 for unit 0, T7 for unit
    // 7.
    if (name.empty())
        name = unit == 0 ? std::string("R0") : "T" + std::to_string(unit);
    QString text = QString::fromStdString(name) + QStringLiteral(": ");
    // The status reported by the diver's unit comes first. The local flag alone means only that
    // the acknowledgement was sent, hence "awaiting receipt".
    if (status == S::DistressAcknowledged) {
        text += tr("Acknowledged");
    } else if (status == S::DistressSignalled || status == S::DistressPingLost) {
        if (isPassive)
            text += tr("Not acknowledged");
        else if (acknowledged)
            text += tr("Acknowledged, awaiting receipt");
        else
            text += tr("Please acknowledge");
        if (status == S::DistressPingLost)
            text += tr(" (WARNING: ping lost)");
    }
    return text;
}

void DiverDistressWarning::refreshList()
{
    m_needsAck = false;
    // The map's keys are the items that the list is about to delete, so it is emptied first.
    m_itemUnits.clear();
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
    }
    const bool isPassive = passive();
    int entries = 0;
    if (m_device) {
        for (const auto& [unit, alarm] : m_device->diverAlarms().alarms()) {
            const bool waiting = alarm.status != positioning::USBLDiverStatusRec::DistressAcknowledged;
            if (!isPassive && waiting && !alarm.acknowledged)
                m_needsAck = true;
            auto* item = new QListWidgetItem(lineText(unit, alarm.status, alarm.acknowledged, isPassive));
            {
                // Setting a check state on an item in the list raises itemChanged, and a tick
                // there means an acknowledgement. Without the block, each rebuild would
                // acknowledge units again by itself.
                const QSignalBlocker block(m_list);
                m_list->addItem(item);
                if (!isPassive) {
                    if (alarm.acknowledged || !waiting) {
                        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
                        item->setCheckState(Qt::Checked);
                    } else {
                        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                        item->setCheckState(Qt::Unchecked);
                    }
                }
            }
            m_itemUnits[item] = unit;
            ++entries;
        }
    }
    // The previous rebuild fixed both sizes, so the limits are lifted before the new size is set.
    // Two alarms give a list of 64 pixels and, with the label's 64, a panel of 128.
    m_list->setMinimumSize(0, 0);
    m_list->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_list->resize(width(), kLineHeight * entries);
    m_list->setFixedSize(m_list->size());
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width(), m_list->height() + m_label->minimumHeight());
    setFixedSize(size());
    placeOnParent();
}

int DiverDistressWarning::unitOfItem(const QListWidgetItem* item) const
{
    const auto found = m_itemUnits.find(const_cast<QListWidgetItem*>(item));
    return found == m_itemUnits.end() ? -1 : found->second;
}

void DiverDistressWarning::onItemClicked(QListWidgetItem* item)
{
    if (passive() || !item)
        return;
    if (item->flags() & Qt::ItemIsEnabled) {
        // Disabling the line makes further clicks on it do nothing. This change also raises
        // itemChanged, but the item is not ticked yet, so nothing is sent.
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        if (item->checkState() != Qt::Checked)
            item->setCheckState(Qt::Checked);
    }
}

void DiverDistressWarning::onItemChanged(QListWidgetItem* item)
{
    if (passive() || !item || item->checkState() != Qt::Checked)
        return;
    // An item that is not in the map gives -1 and is ignored, so no acknowledgement goes out for
    // an unknown unit.
    const int unit = unitOfItem(item);
    if (unit >= 0 && m_device)
        m_device->onSetDiverAlarmAck(static_cast<uchar>(unit));
}

void DiverDistressWarning::onDiverAlarmAck(uchar unitID)
{
    if (m_device && m_device->diverAlarms().has(unitID))
        refreshList();
}

void DiverDistressWarning::placeOnParent()
{
    // Moving the panel raises a move event, which calls this method again; the flag ends that
    // recursion.
    if (m_placing)
        return;
    m_placing = true;
    if (QWidget* host = parentWidget()) {
        // A panel waiting for the operator sits in the middle, otherwise it withdraws to the lower
        // right corner. In a host of 1000 by 800, a panel of 520 by 128 goes to (240, 336) or
        // (480, 672).
        if (m_needsAck)
            move(host->width() / 2 - width() / 2, host->height() / 2 - height() / 2);
        else
            move(host->width() - width(), host->height() - height());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    m_placing = false;
}

bool DiverDistressWarning::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOnParent();
    // The event is only observed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DiverDistressWarning::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts at the strongest red, and the clock restarts with it so that time spent
    // hidden is not caught up as steps.
    m_pulse = -60;
    m_pulseClock.start();
    m_pulseTimer.start();
    // Hiding stopped the sound, so it resumes here if alarms remain; the first chirp comes after a
    // full interval.
    if (m_device && !m_device->diverAlarms().empty() && !m_soundTimer.isActive())
        m_soundTimer.start();
}

void DiverDistressWarning::hideEvent(QHideEvent* event)
{
    // Only the pulse and the sound stop: the alarms stay with the device.
    m_pulseTimer.stop();
    m_soundTimer.stop();
    QWidget::hideEvent(event);
}

void DiverDistressWarning::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Puts the panel back whenever something else moves it.
    placeOnParent();
}

void DiverDistressWarning::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOnParent();
}

} // namespace gui

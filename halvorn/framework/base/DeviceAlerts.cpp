/*
 * Keeps a device's list of raised alerts and turns alert codes into a severity, a translated text
 * and an icon. A code raised by itself is looked up in the standard table first, then takes the
 * same insertion path as an alert that brings its own level and message. Insertion stamps the time
 * and emits alertsChanged, as removal does, and both stay silent when the list does not change.
 * The clock is shared by all instances, while the entries belong to one.
 */
#include "framework/base/DeviceAlerts.h"
#include "resources/ResourceImages.h"

#include <QCoreApplication>

#include <algorithm>

namespace gui {

namespace {

std::function<QDateTime()>& clock()
{
    // Built on first use, so setClock and now work even during the static initialisation of
    // another source file.
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

struct Standard {
    EDeviceAlertType type;
    EDeviceAlertLevel level;
    const char* text;
};

// Levels are the numbers of the alert namespace: 3 is Critical, 1 is Warning. The macro only marks
// the texts for the translation tools; alertText translates them at lookup. Codes 9 and 10 have no
// row.
constexpr Standard kStandard[] = {
    {0, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device has been disconnected or lost comms")},
    {1, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device has stopped receiving data")},
    {2, 1, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device is receiving data but not in a valid form")},
    {3, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device IP address is invalid")},
    {4, 1, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device is controlled by another computer")},
    {5, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device IP/subnet mask does not match a network adapter")},
    {6, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device has overheated")},
    {7, 1, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device is out of water")},
    {8, 3,
     QT_TRANSLATE_NOOP("gui::DeviceAlerts",
                       "The device has been out of water for too long and has been put into standby - toggle "
                       "offline/online to take the sonar out of standby")},
    {11, 1,
     QT_TRANSLATE_NOOP("gui::DeviceAlerts",
                       "The device needs a Firmware update, go to 'General' tab page to perform")},
    {12, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device is transmitting out of water")},
    {13, 3, QT_TRANSLATE_NOOP("gui::DeviceAlerts", "The device is getting too close from a target")},
};

} // namespace

void DeviceAlerts::setClock(std::function<QDateTime()> c) { clock() = std::move(c); }

// Starts from the unknown-error text at Warning and lets a matching row replace both: code 6 gives
// level 3, code 9 keeps the fallback.
void DeviceAlerts::alertText(EDeviceAlertType type, EDeviceAlertLevel& level, QString& text)
{
    const char* source = QT_TRANSLATE_NOOP("gui::DeviceAlerts", "An unknown error has occurred");
    level = alert::Warning;
    for (const Standard& s : kStandard)
        if (s.type == type) {
            source = s.text;
            level = s.level;
        }
    text = QCoreApplication::translate("gui::DeviceAlerts", source);
}

QString DeviceAlerts::iconForLevel(EDeviceAlertLevel level)
{
    resources::ensureImages();
    switch (level) {
    case alert::Warning:
        return QStringLiteral(":/icons/alerts/warning.png");
    case alert::Error:
    case alert::Critical:
        return QStringLiteral(":/icons/alerts/error.png");
    default:
        return QString();
    }
}

QString DeviceAlerts::tableIconForLevel(EDeviceAlertLevel level)
{
    const QString mark = iconForLevel(level);
    return mark.isEmpty() ? QStringLiteral(":/icons/alerts/information.png") : mark;
}

bool DeviceAlerts::hasAlert(EDeviceAlertType type) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [type](const DeviceAlertEntry& e) { return e.type == type; });
}

bool DeviceAlerts::highestAlert(EDeviceAlertLevel& level, QString& text, QString& icon) const
{
    level = alert::Information;
    text.clear();
    icon.clear();
    if (m_entries.empty())
        return false;
    // The strict comparison keeps the first of equal levels: 1, 3, 3 yields the second entry.
    for (const DeviceAlertEntry& entry : m_entries)
        if (entry.level > level) {
            level = entry.level;
            text = entry.text;
            icon = iconForLevel(entry.level);
        }
    return true;
}

void DeviceAlerts::onAddAlert(EDeviceAlertType type)
{
    EDeviceAlertLevel level = 0;
    QString text;
    alertText(type, level, text);
    onAddAlert(type, level, text);
}

// A repeat of a raised code is dropped whole, so the first level, message and time stand until the
// alert is removed.
void DeviceAlerts::onAddAlert(EDeviceAlertType type, EDeviceAlertLevel level, const QString& message)
{
    if (hasAlert(type))
        return;
    m_entries.push_back({type, level, message, now()});
    emit alertsChanged(*this);
}

void DeviceAlerts::onRemoveAlert(EDeviceAlertType type)
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [type](const DeviceAlertEntry& e) { return e.type == type; });
    if (found == m_entries.end())
        return;
    m_entries.erase(found);
    emit alertsChanged(*this);
}

} // namespace gui

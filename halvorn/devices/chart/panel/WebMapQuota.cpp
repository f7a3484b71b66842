/*
 * Keeps a running request count in QSettings; reading and adding both pass through rollOver first.
 */
#include "devices/chart/panel/WebMapQuota.h"

#include <QDateTime>
#include <QSettings>

#include <algorithm>

namespace gui {

namespace {

constexpr qint64 kDayMs = 86400000;

qint64 startOfToday() { return QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch(); }

// Restarts the count when a day has passed since the counting day began.
void rollOver(QSettings& store)
{
    const qint64 start = store.value(QStringLiteral("quota_start"), startOfToday()).toLongLong();
    // Counting starts at midnight, not at the first request: one made at 15:00 still leaves the
    // count due for a restart after the next midnight.
    if (QDateTime::currentMSecsSinceEpoch() - start > kDayMs) {
        store.setValue(QStringLiteral("quota_start"), startOfToday());
        store.setValue(QStringLiteral("requests"), 0);
    }
}

} // namespace

int remainingDailyQuota(const QString& key, const QString& defaultKey)
{
    if (key != defaultKey)
        return -1;
    QSettings store;
    store.beginGroup(QStringLiteral("google_maps_quota"));
    rollOver(store);
    const int requests = store.value(QStringLiteral("requests"), 0).toInt();
    // With 4100 counted the difference is -4 and 0 is returned, so -1 keeps its own meaning.
    return std::max(0, kDailyWebMapRequests - requests);
}

void addQuotaRequests(int n)
{
    QSettings store;
    store.beginGroup(QStringLiteral("google_maps_quota"));
    rollOver(store);
    // Without a stored start, rollOver would take the current day's midnight every day and the
    // count would never restart.
    if (!store.contains(QStringLiteral("quota_start")))
        store.setValue(QStringLiteral("quota_start"), startOfToday());
    store.setValue(QStringLiteral("requests"), store.value(QStringLiteral("requests"), 0).toInt() + n);
}

} // namespace gui

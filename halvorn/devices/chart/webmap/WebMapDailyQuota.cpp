#include "devices/chart/webmap/WebMapDailyQuota.h"

#include <QDateTime>
#include <QSettings>

#include <algorithm>

namespace gui {

namespace {
const QString kGroup = QStringLiteral("google_maps_quota");
const QString kStart = QStringLiteral("quota_start");
const QString kRequests = QStringLiteral("requests");
} // namespace

WebMapDailyQuota::WebMapDailyQuota(Clock clock) : m_clock(std::move(clock)) {}

qint64 WebMapDailyQuota::now() const { return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch(); }

int WebMapDailyQuota::counted() const
{
    QSettings store;
    store.beginGroup(kGroup);
    const qint64 start = store.value(kStart, startOfToday()).toLongLong();
    if (now() - start > kDayMs) {
        store.setValue(kStart, startOfToday());
        store.setValue(kRequests, 0);
        return 0;
    }
    return store.value(kRequests, 0).toInt();
}

bool WebMapDailyQuota::within(int count, const QString& key, const QString& defaultKey) const
{
    if (key != defaultKey)
        return true;
    return qint64(counted()) + count <= kRequestsPerDay;
}

int WebMapDailyQuota::remaining(const QString& key, const QString& defaultKey) const
{
    if (key != defaultKey)
        return -1;
    return std::max(0, kRequestsPerDay - counted());
}

void WebMapDailyQuota::add(int count) const
{
    QSettings store;
    store.beginGroup(kGroup);
    store.setValue(kRequests, store.value(kRequests, 0).toInt() + count);
}

void WebMapDailyQuota::reset() const
{
    QSettings store;
    store.beginGroup(kGroup);
    store.setValue(kStart, startOfToday());
    store.setValue(kRequests, 0);
}

void WebMapDailyQuota::ensureStarted() const
{
    QSettings store;
    store.beginGroup(kGroup);
    if (!store.contains(kStart)) {
        store.endGroup();
        reset();
    }
}

} // namespace gui

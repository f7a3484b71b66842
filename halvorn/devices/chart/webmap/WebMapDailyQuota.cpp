/*
 * Counts requests in the settings store and keeps nothing but a clock in the object. The end of a
 * day is noticed only when counted() runs, which within() and remaining() do for the default key.
 */
#include "devices/chart/webmap/WebMapDailyQuota.h"

#include "application/settings/StoreWrites.h"

#include <QDateTime>

#include <algorithm>

namespace gui {

namespace {
const QString kStart = QStringLiteral("google_maps_quota/quota_start");
const QString kRequests = QStringLiteral("google_maps_quota/requests");
} // namespace

WebMapDailyQuota::WebMapDailyQuota(Clock clock) : m_clock(std::move(clock)) {}

qint64 WebMapDailyQuota::now() const { return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch(); }

// The count is written on the disk worker: a tile request never waits for the
// store's file.
int WebMapDailyQuota::counted() const
{
    const qint64 start = app::store::value(kStart, startOfToday()).toLongLong();
    if (now() - start > kDayMs) {
        reset();
        // Returned directly, so the answer does not hang on reading back a reset that is written
        // later.
        return 0;
    }
    return app::store::value(kRequests, 0).toInt();
}

bool WebMapDailyQuota::within(int count, const QString& key, const QString& defaultKey) const
{
    if (key != defaultKey)
        return true;
    // With 4000 counted, 96 more fit and 97 do not; the 64-bit sum cannot overflow.
    return qint64(counted()) + count <= kRequestsPerDay;
}

int WebMapDailyQuota::remaining(const QString& key, const QString& defaultKey) const
{
    if (key != defaultKey)
        return -1;
    // add() checks no limit, so the count may have passed it.
    return std::max(0, kRequestsPerDay - counted());
}

void WebMapDailyQuota::add(int count) const
{
    app::store::writeLater({{kRequests, app::store::value(kRequests, 0).toInt() + count}});
}

void WebMapDailyQuota::reset() const
{
    app::store::writeLater({{kStart, startOfToday()}, {kRequests, 0}});
}

// Without a stored start, counted() would take today's at each call and never see a day end.
void WebMapDailyQuota::ensureStarted() const
{
    if (!app::store::contains(kStart))
        reset();
}

} // namespace gui

#pragma once
// The day's service requests made with the program's default key, kept in
// the settings group "google_maps_quota" ("quota_start": milliseconds since
// 1970 UTC at which the counting day began; "requests"), so every service
// object of the process counts against the same day. Any other key has no
// quota the program knows of. GUI thread.

#include <QString>

#include <functional>

namespace gui {

class WebMapDailyQuota {
public:
    static constexpr int kRequestsPerDay = 4096;
    static constexpr qint64 kDayMs = 86400000;
    // Milliseconds since 1970 UTC.
    using Clock = std::function<qint64()>;

    explicit WebMapDailyQuota(Clock clock = {});

    // Whether count more requests fit into today's quota.
    bool within(int count, const QString& key, const QString& defaultKey) const;
    // Requests left today (0 to 4096), -1 for a key other than the default.
    int remaining(const QString& key, const QString& defaultKey) const;
    void add(int count) const;
    void reset() const;
    // Starts a day when none is stored.
    void ensureStarted() const;

private:
    qint64 now() const;
    qint64 startOfToday() const { return now() / kDayMs * kDayMs; }
    // The requests counted today, after starting a new day when the stored one is over.
    int counted() const;

    Clock m_clock;
};

} // namespace gui

#pragma once
// The day's web-map requests made with the program's own key, counted in the
// settings group "google_maps_quota" ("quota_start": the start of the
// counting day in milliseconds since 1970; "requests"). A key of the user's
// own has no quota the program knows of.

#include <QString>

namespace gui {

constexpr int kDailyWebMapRequests = 4096;

// Requests left today: 4096 less those counted since the day began, never
// below 0; -1 for a key of the user's own. defaultKey: the program's key.
int remainingDailyQuota(const QString& key, const QString& defaultKey);
void addQuotaRequests(int n);

} // namespace gui

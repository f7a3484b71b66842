#pragma once
// Values of the settings store held in memory: each key with its groups
// ("group/key") and its value, in the order a save writes them. A save can
// gather them on the GUI thread and have them written elsewhere. A key whose
// value is invalid (QVariant()) is removed from the store.

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class QSettings;

namespace app::store {

using Values = std::vector<std::pair<QString, QVariant>>;

// Sets every value in `settings`, in order, and removes the keys with no
// valid value (the store writes them at its next sync).
void writeValues(QSettings& settings, const Values& values);

} // namespace app::store

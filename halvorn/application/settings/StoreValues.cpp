#include "application/settings/StoreValues.h"

#include <QSettings>

namespace app::store {

void writeValues(QSettings& settings, const Values& values)
{
    for (const auto& [key, value] : values)
        settings.setValue(key, value);
}

} // namespace app::store

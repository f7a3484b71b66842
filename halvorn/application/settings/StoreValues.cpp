#include "application/settings/StoreValues.h"

#include <QSettings>

namespace app::store {

void writeValues(QSettings& settings, const Values& values)
{
    for (const auto& [key, value] : values) {
        // The store would keep an invalid value as "@Invalid()".
        if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
    }
}

} // namespace app::store

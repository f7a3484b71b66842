/*
 * Passes load and save on to the data folder, screencast and web map records, and handles the two
 * mouse values itself. save() writes at once, while saveLater() gathers the values on the calling
 * thread, has the key kept, and hands the list to the store worker.
 */
#include "application/settings/AppSettings.h"
#include "application/settings/StoreWrites.h"

#include <QSettings>

namespace app {

AppSettings::AppSettings(const std::string& dataRoot) : dataFolders(dataRoot) {}

void AppSettings::load()
{
    dataFolders.load();
    screencast.load();
    googleMaps.load();
    QSettings store;
    store.beginGroup("input");
    input.mouseSensitivity = store.value("mouse_sensitivity", input.mouseSensitivity).toFloat();
    input.invertMouse = store.value("invert_mouse", input.invertMouse).toBool();
    store.endGroup();
}

void AppSettings::storeValues(store::Values& values) const
{
    dataFolders.storeValues(values);
    screencast.storeValues(values);
    googleMaps.storeValues(values);
    // The slash spells the group, so this is the key that load() reads as "mouse_sensitivity"
    // inside "input".
    values.emplace_back(QStringLiteral("input/mouse_sensitivity"), input.mouseSensitivity);
    values.emplace_back(QStringLiteral("input/invert_mouse"), input.invertMouse);
}

void AppSettings::saveKeys() const { googleMaps.saveKey(); }

void AppSettings::saveLater() const
{
    store::Values values;
    storeValues(values);
    saveKeys();
    store::writeLater(std::move(values));
}

void AppSettings::writeStore(const QString& storeFile, const store::Values& values)
{
    store::writeStore(storeFile, values);
    // Comes after the write, since permissions can only be set on a file that exists.
    GoogleMapsAppSettings::keepTheStoreItsOwners(storeFile);
}

void AppSettings::save() const
{
    dataFolders.save();
    screencast.save();
    googleMaps.save();
    QSettings store;
    store.beginGroup("input");
    store.setValue("mouse_sensitivity", input.mouseSensitivity);
    store.setValue("invert_mouse", input.invertMouse);
    store.endGroup();
}

} // namespace app

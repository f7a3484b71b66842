#pragma once
// The per-user settings of the program that do not belong to a project: data
// folders, screencast, web-map service and the 3-D views' mouse settings. Kept
// in the settings store, never in the project file.

#include "application/settings/DataFolderSettings.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "application/settings/ScreencastSettings.h"
#include "application/settings/StoreValues.h"

#include <QObject>

#include <string>

namespace app {

class InputSettings : public QObject {
public:
    float mouseSensitivity = 0.25f;
    bool invertMouse = false;
};

class AppSettings : public QObject {
public:
    // dataRoot ends in a separator; the folder defaults sit directly under it.
    explicit AppSettings(const std::string& dataRoot);

    DataFolderSettings dataFolders;
    ScreencastSettings screencast;
    GoogleMapsAppSettings googleMaps;
    InputSettings input;

    void load();
    void save() const;

    // The close's part of save(), without the disk: the values it writes to
    // the store file, gathered here (GUI thread) for writeStore elsewhere...
    void storeValues(store::Values& values) const;
    // ...and what it keeps beside them (the web-map key in the secret store).
    void saveKeys() const;
    // save() without the disk on this thread: the values are gathered here and
    // written by the disk worker (store::writeLater), the web-map key kept here.
    void saveLater() const;
    // Writes the values to the store file at `storeFile` (the settings store's
    // file name, taken on the GUI thread) and syncs it, as save() does. Any
    // thread; the disk worker's.
    static void writeStore(const QString& storeFile, const store::Values& values);
};

} // namespace app

#pragma once
// Where screenshots, videos and log files go and how they are named and cut.
// Each record reads and writes its own group of the settings store; a missing
// key keeps the member as it is.

#include "application/settings/StoreValues.h"

#include "application/settings/VideoCodecs.h"

#include <QTime>

#include <string>

namespace app {

struct ScreenshotSettings {
    explicit ScreenshotSettings(const std::string& dataRoot);
    std::string folder;
    int imageType = 0;   // 0 png, 1 jpg, 2 tif, 3 bmp
    bool autoFileName = true;
    bool showPrinterDialog = false;
    int imageWidth = 0;
    int imageHeight = 0;

    std::string fileExtension() const;   // "err" for an unknown type
    void load();
    void save() const;
    void storeValues(store::Values& values) const;   // what save() writes
};

struct VideoSettings {
    explicit VideoSettings(const std::string& dataRoot);
    std::string folder;
    int captureType = 0;   // 0 avi, 1 wmv, 2 mp4, 3 mpg
    bool autoFileName = false;
    unsigned framesPerSecond = 10;
    bool useFrameInterval = false;
    unsigned frameIntervalSecs = 1;
    std::string codecName = "XVID MPEG-4";
    int videoWidth = 0;
    int videoHeight = 0;
    bool disableAppNotifications = false;
    // Not stored: set while a video is recorded over an open replay, so that its start
    // posts no notification into the replayed picture; the user's own choice above stays.
    bool replayOpen = false;

    std::string fileExtension() const;   // "err" for an unknown type
    // Looks the codec name up in the codec table (exact, case-sensitive); the
    // argument stays untouched when it is not there.
    bool findCodec(VideoCodec& codec) const;
    void load();
    void save() const;
    void storeValues(store::Values& values) const;   // what save() writes
};

struct LoggerSchedulerSettings {
    bool enabled = false;
    QTime startTime;
    QTime endTime;   // stored under "end_size"
};

struct RollingDataSettings {
    bool enabled = false;
    unsigned days = 1;
    unsigned hours = 0;
};

struct LoggerDataSettings {
    enum EDataFormat : int { logSets = 0, ecdFiles = 1 };

    explicit LoggerDataSettings(const std::string& dataRoot);
    bool logOnStartup = false;
    std::string logFolder;
    unsigned datSize = 300;   // megabytes
    EDataFormat dataFormat = logSets;
    LoggerSchedulerSettings scheduler;
    RollingDataSettings rolling;

    std::string folder() const { return logFolder; }
    // Does nothing in the minified and untethered modes, so logging on start-up
    // stays off there.
    void load();
    void save() const;
    void storeValues(store::Values& values) const;   // what save() writes
};

struct DataFolderSettings {
    explicit DataFolderSettings(const std::string& dataRoot);
    ScreenshotSettings screenshots;
    VideoSettings video;
    LoggerDataSettings logging;

    void load();
    void save() const;
    void storeValues(store::Values& values) const;   // what save() writes
};

} // namespace app

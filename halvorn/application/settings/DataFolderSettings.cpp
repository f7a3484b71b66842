#include "application/settings/DataFolderSettings.h"

#include "application/cmdline/RunModes.h"

#include <QSettings>

#include <cstring>

namespace app {
namespace {

// Settings-store helpers: the current member is the default handed to the store.
template <typename T>
void readValue(QSettings& store, const char* key, T& member)
{
    member = store.value(key, QVariant::fromValue(member)).template value<T>();
}

void readValue(QSettings& store, const char* key, std::string& member)
{
    member = store.value(key, QString::fromStdString(member)).toString().toStdString();
}

void writeValue(QSettings& store, const char* key, const std::string& value)
{
    store.setValue(key, QString::fromStdString(value));
}

template <typename T>
void writeValue(QSettings& store, const char* key, const T& value)
{
    store.setValue(key, QVariant::fromValue(value));
}

std::string extensionOf(int type, const char* const (&names)[4])
{
    return type >= 0 && type < 4 ? names[type] : "err";
}

} // namespace

ScreenshotSettings::ScreenshotSettings(const std::string& dataRoot) : folder(dataRoot + "Screenshots") {}

std::string ScreenshotSettings::fileExtension() const
{
    static const char* const names[4] = {"png", "jpg", "tif", "bmp"};
    return extensionOf(imageType, names);
}

void ScreenshotSettings::load()
{
    QSettings store;
    store.beginGroup("app_screenshots");
    readValue(store, "default_folder", folder);
    readValue(store, "image_type", imageType);
    readValue(store, "auto_file_name", autoFileName);
    readValue(store, "show_printer_dialog", showPrinterDialog);
    readValue(store, "image_width", imageWidth);
    readValue(store, "image_height", imageHeight);
    store.endGroup();
}

void ScreenshotSettings::save() const
{
    QSettings store;
    store.beginGroup("app_screenshots");
    writeValue(store, "default_folder", folder);
    writeValue(store, "image_type", imageType);
    writeValue(store, "auto_file_name", autoFileName);
    writeValue(store, "show_printer_dialog", showPrinterDialog);
    writeValue(store, "image_width", imageWidth);
    writeValue(store, "image_height", imageHeight);
    store.endGroup();
}

VideoSettings::VideoSettings(const std::string& dataRoot) : folder(dataRoot + "Videos") {}

std::string VideoSettings::fileExtension() const
{
    static const char* const names[4] = {"avi", "wmv", "mp4", "mpg"};
    return extensionOf(captureType, names);
}

bool VideoSettings::findCodec(VideoCodec& codec) const
{
    for (const VideoCodecRow& row : videoCodecTable()) {
        if (row.name[0] == '\0')
            break;
        if (codecName == row.name) {
            codec.name = row.name;
            std::memcpy(codec.code, row.code, sizeof codec.code);
            return true;
        }
    }
    return false;
}

void VideoSettings::load()
{
    QSettings store;
    store.beginGroup("app_video");
    readValue(store, "default_folder", folder);
    readValue(store, "video_capture_type", captureType);
    readValue(store, "auto_file_name", autoFileName);
    readValue(store, "frames_per_second", framesPerSecond);
    readValue(store, "use_frame_interval", useFrameInterval);
    readValue(store, "frames_interval_secs", frameIntervalSecs);
    readValue(store, "predefined_codec_name", codecName);
    readValue(store, "video_width", videoWidth);
    readValue(store, "video_height", videoHeight);
    readValue(store, "disable_app_notifications", disableAppNotifications);
    store.endGroup();
}

void VideoSettings::save() const
{
    QSettings store;
    store.beginGroup("app_video");
    writeValue(store, "default_folder", folder);
    writeValue(store, "video_capture_type", captureType);
    writeValue(store, "auto_file_name", autoFileName);
    writeValue(store, "frames_per_second", framesPerSecond);
    writeValue(store, "use_frame_interval", useFrameInterval);
    writeValue(store, "frames_interval_secs", frameIntervalSecs);
    writeValue(store, "predefined_codec_name", codecName);
    writeValue(store, "video_width", videoWidth);
    writeValue(store, "video_height", videoHeight);
    writeValue(store, "disable_app_notifications", disableAppNotifications);
    store.endGroup();
}

LoggerDataSettings::LoggerDataSettings(const std::string& dataRoot) : logFolder(dataRoot + "Log Files") {}

void LoggerDataSettings::load()
{
    if (isMinifiedMode() || getUntetheredMode())
        return;
    QSettings store;
    store.beginGroup("app_data");
    readValue(store, "log_on_startup", logOnStartup);
    readValue(store, "default_folder", logFolder);
    readValue(store, "dat_size", datSize);
    int format = dataFormat;
    readValue(store, "data_format", format);
    dataFormat = static_cast<EDataFormat>(format);
    store.beginGroup("logger_scheduler");
    readValue(store, "enable_scheduler", scheduler.enabled);
    readValue(store, "start_time", scheduler.startTime);
    readValue(store, "end_size", scheduler.endTime);
    store.endGroup();
    store.beginGroup("rolling_data");
    readValue(store, "enable_rolling_data", rolling.enabled);
    readValue(store, "rolling_data_days", rolling.days);
    readValue(store, "rolling_data_hours", rolling.hours);
    store.endGroup();
    store.endGroup();
}

void LoggerDataSettings::save() const
{
    QSettings store;
    store.beginGroup("app_data");
    writeValue(store, "log_on_startup", logOnStartup);
    writeValue(store, "default_folder", logFolder);
    writeValue(store, "dat_size", datSize);
    writeValue(store, "data_format", static_cast<int>(dataFormat));
    store.beginGroup("logger_scheduler");
    writeValue(store, "enable_scheduler", scheduler.enabled);
    writeValue(store, "start_time", scheduler.startTime);
    writeValue(store, "end_size", scheduler.endTime);
    store.endGroup();
    store.beginGroup("rolling_data");
    writeValue(store, "enable_rolling_data", rolling.enabled);
    writeValue(store, "rolling_data_days", rolling.days);
    writeValue(store, "rolling_data_hours", rolling.hours);
    store.endGroup();
    store.endGroup();
}

DataFolderSettings::DataFolderSettings(const std::string& dataRoot)
    : screenshots(dataRoot), video(dataRoot), logging(dataRoot)
{
}

void DataFolderSettings::load()
{
    screenshots.load();
    video.load();
    logging.load();
}

void DataFolderSettings::save() const
{
    screenshots.save();
    video.save();
    logging.save();
}

} // namespace app

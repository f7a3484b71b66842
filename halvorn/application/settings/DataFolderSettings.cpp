/*
 * Moves the screenshot, video and logger records between their members and their groups in the
 * settings store. Each record has one function that names its keys and hands each member to a
 * visitor; loading, saving and gathering differ only in the visitor that the store helpers pass
 * in. DataFolderSettings forwards each call to its three records. The file also turns type numbers
 * into file extensions and looks up the chosen video codec.
 */
#include "application/settings/DataFolderSettings.h"

#include "application/cmdline/RunModes.h"

#include "application/settings/StoreGroup.h"

#include <cstring>

namespace app {
namespace {

// One key list per record: load and save walk the same list.
template <typename Self, typename Field>
void screenshotFields(Self& self, const Field& field)
{
    // Self is deduced as const when saving or gathering and as non-const when loading, so the same
    // list can be read from or filled. A key changed here changes for all three at once, and
    // values stored under the old key are no longer found.
    field("default_folder", self.folder);
    field("image_type", self.imageType);
    field("auto_file_name", self.autoFileName);
    field("show_printer_dialog", self.showPrinterDialog);
    field("image_width", self.imageWidth);
    field("image_height", self.imageHeight);
}

template <typename Self, typename Field>
void videoFields(Self& self, const Field& field)
{
    field("default_folder", self.folder);
    field("video_capture_type", self.captureType);
    field("auto_file_name", self.autoFileName);
    field("frames_per_second", self.framesPerSecond);
    field("use_frame_interval", self.useFrameInterval);
    field("frames_interval_secs", self.frameIntervalSecs);
    field("predefined_codec_name", self.codecName);
    field("video_width", self.videoWidth);
    field("video_height", self.videoHeight);
    field("disable_app_notifications", self.disableAppNotifications);
}

template <typename Self, typename Field>
void loggerFields(Self& self, const Field& field)
{
    field("log_on_startup", self.logOnStartup);
    field("default_folder", self.logFolder);
    field("dat_size", self.datSize);
    field("data_format", self.dataFormat);
    // The visitor must offer group() as well as the plain call. The lambda is generic because the
    // visitor decides the type of the inner one.
    field.group("logger_scheduler", [&self](const auto& inner) {
        inner("enable_scheduler", self.scheduler.enabled);
        inner("start_time", self.scheduler.startTime);
        inner("end_size", self.scheduler.endTime);
    });
    field.group("rolling_data", [&self](const auto& inner) {
        inner("enable_rolling_data", self.rolling.enabled);
        inner("rolling_data_days", self.rolling.days);
        inner("rolling_data_hours", self.rolling.hours);
    });
}

// The reference to an array of four makes the compiler reject a list of another length. The range
// test is needed because the type can come from the store: for screenshots 2 gives "tif", while 4
// or -1 gives "err".
std::string extensionOf(int type, const char* const (&names)[4])
{
    return type >= 0 && type < 4 ? names[type] : "err";
}

} // namespace

// Nothing is put between root and name, so the root must end in a separator: "/data/" gives
// "/data/Screenshots", "/data" would give "/dataScreenshots". The video and logger records do the
// same.
ScreenshotSettings::ScreenshotSettings(const std::string& dataRoot) : folder(dataRoot + "Screenshots") {}

std::string ScreenshotSettings::fileExtension() const
{
    static const char* const names[4] = {"png", "jpg", "tif", "bmp"};
    return extensionOf(imageType, names);
}

// The group name is repeated in save() and storeValues(); all three must agree, or saved values
// are not found again.
void ScreenshotSettings::load()
{
    store::load("app_screenshots", [this](const auto& field) { screenshotFields(*this, field); });
}

void ScreenshotSettings::save() const
{
    store::save("app_screenshots", [this](const auto& field) { screenshotFields(*this, field); });
}

void ScreenshotSettings::storeValues(store::Values& values) const
{
    store::gather("app_screenshots", [this](const auto& field) { screenshotFields(*this, field); }, values);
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
        // A row with an empty name ends the table, so an empty codecName never matches.
        if (row.name[0] == '\0')
            break;
        if (codecName == row.name) {
            codec.name = row.name;
            // The target's size sets the byte count, so the row's code must be at least that long.
            std::memcpy(codec.code, row.code, sizeof codec.code);
            return true;
        }
    }
    return false;
}

void VideoSettings::load()
{
    store::load("app_video", [this](const auto& field) { videoFields(*this, field); });
}

void VideoSettings::save() const
{
    store::save("app_video", [this](const auto& field) { videoFields(*this, field); });
}

void VideoSettings::storeValues(store::Values& values) const
{
    store::gather("app_video", [this](const auto& field) { videoFields(*this, field); }, values);
}

LoggerDataSettings::LoggerDataSettings(const std::string& dataRoot) : logFolder(dataRoot + "Log Files") {}

void LoggerDataSettings::load()
{
    // Either mode is enough to skip the whole group: folder, size and schedule keep their present
    // values too.
    if (isMinifiedMode() || getUntetheredMode())
        return;
    store::load("app_data", [this](const auto& field) { loggerFields(*this, field); });
}

void LoggerDataSettings::save() const
{
    store::save("app_data", [this](const auto& field) { loggerFields(*this, field); });
}

void LoggerDataSettings::storeValues(store::Values& values) const
{
    store::gather("app_data", [this](const auto& field) { loggerFields(*this, field); }, values);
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

void DataFolderSettings::storeValues(store::Values& values) const
{
    screenshots.storeValues(values);
    video.storeValues(values);
    logging.storeValues(values);
}

} // namespace app

#include "devices/camera/model/TestPatternSource.h"

#include <QString>
#include <QtGlobal>

namespace gui {

bool TestPatternSource::requested()
{
    return qEnvironmentVariableIsSet(kEnvironmentSwitch);
}

std::string TestPatternSource::pattern()
{
    // Only a name videotestsrc knows goes into the pipeline: OpenCV's open
    // of a pattern it does not know never returns, and would hold the
    // capture thread for good.
    static const char* const known[] = {
        "smpte",      "snow",       "black",      "white",      "red",               "green",
        "blue",       "checkers-1", "checkers-2", "checkers-4", "checkers-8",        "circular",
        "blink",      "smpte75",    "zone-plate", "gamut",      "chroma-zone-plate", "solid-color",
        "ball",       "smpte100",   "bar",        "pinwheel",   "spokes",            "gradient",
        "colors",     "smpte-rp-219",
    };
    const std::string value = qEnvironmentVariable(kEnvironmentSwitch).toStdString();
    for (const char* name : known)
        if (value == name)
            return value;
    return kDefaultPattern;
}

std::string TestPatternSource::pipeline(const std::string& pattern) { return pipeline(pattern, kWidth, kHeight); }

std::string TestPatternSource::pipeline(const std::string& pattern, int width, int height)
{
    return "videotestsrc pattern=" + pattern + " ! video/x-raw,width=" + std::to_string(width) +
           ",height=" + std::to_string(height) + ",framerate=" + std::to_string(kFramesPerSecond) +
           "/1 ! videoconvert ! video/x-raw,format=BGR ! appsink";
}

} // namespace gui

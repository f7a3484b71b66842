/*
 * Holds the display options in memory and copies them to and from the project tree. The
 * constructor and setDefaults() send the two colours through their slots, so those changes are
 * announced; the other options are assigned without a signal. load() writes the members directly
 * and stays silent, except when the node is missing and it falls back to setDefaults(). Colours
 * cross into the tree as plain ints through one pair of helpers, which must stay each other's
 * inverse.
 */
#include "application/settings/AppDisplaySettings.h"

#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {
namespace {

// Colours are stored as the signed 32-bit ARGB value with alpha 255.
int storedColour(const QColor& colour) { return static_cast<int>(colour.rgb() | 0xFF000000u); }

// The cast back to unsigned restores the bit pattern: white is stored as -1 (0xFFFFFFFF) and red
// as -65536 (0xFFFF0000).
QColor opaqueColour(int stored) { return QColor::fromRgb(static_cast<QRgb>(stored) | 0xFF000000u); }

} // namespace

AppDisplaySettings::AppDisplaySettings(QObject* parent) : QObject(parent) { setDefaults(); }

void AppDisplaySettings::setDefaults()
{
    // The slots take a non-const reference, which a temporary cannot bind to, hence the named
    // colours.
    QColor red(Qt::red);
    onSetRegionColour(red);
    QColor white(Qt::white);
    onSetTextColour(white);
    annotateBaudRate = 9600;
    cursorOutputBaudRate = 9600;
    disableChangeConfirmations = false;
    cursorReportingOn = false;
    extractImagesFromLog = false;
    extractImagesFolder.clear();
    extractImagesFrameSize = 1080;
}

void AppDisplaySettings::onSetRegionColour(QColor& colour)
{
    // Copied first, because the signal then passes a reference to the member itself, not to the
    // caller's colour.
    regionColour = colour;
    emit regionColourChanged(regionColour);
}

void AppDisplaySettings::onSetTextColour(QColor& colour)
{
    textColour = colour;
    emit textColourChanged(textColour);
}

void AppDisplaySettings::onSetDisableChangeConfirmation(bool& disabled) { disableChangeConfirmations = disabled; }

void AppDisplaySettings::onSetCursorReportingOn(bool& enabled) { cursorReportingOn = enabled; }

void AppDisplaySettings::save(boost::property_tree::ptree& application) const
{
    // add_child appends and does not replace, so the tree passed in must not hold a
    // "display_settings" node yet.
    auto& node = application.add_child("display_settings", boost::property_tree::ptree());
    node.put("region_colour", storedColour(regionColour));
    node.put("text_colour", storedColour(textColour));
    node.put("annotate_port", annotatePort);
    node.put("annotate_baud_rate", annotateBaudRate);
    node.put("disable_change_confirmations", disableChangeConfirmations);
    node.put("cursor_reporting_on", cursorReportingOn);
    node.put("cursor_output_port", cursorOutputPort);
    node.put("cursor_output_baud_rate", cursorOutputBaudRate);
    node.put("extract_images_from_log_on", extractImagesFromLog);
    node.put("extract_images_folder", extractImagesFolder);
    node.put("extract_images_frame_size", extractImagesFrameSize);
}

void AppDisplaySettings::load(const boost::property_tree::ptree& application)
{
    const auto node = application.get_child_optional("display_settings");
    if (!node) {
        setDefaults();
        return;
    }
    // Seeded with the present colour, so converting back gives the same colour when the key is
    // absent.
    int colour = storedColour(regionColour);
    readIfPresent(*node, "region_colour", colour);
    regionColour = opaqueColour(colour);
    colour = storedColour(textColour);
    readIfPresent(*node, "text_colour", colour);
    textColour = opaqueColour(colour);
    readIfPresent(*node, "annotate_port", annotatePort);
    readIfPresent(*node, "annotate_baud_rate", annotateBaudRate);
    readIfPresent(*node, "disable_change_confirmations", disableChangeConfirmations);
    readIfPresent(*node, "cursor_reporting_on", cursorReportingOn);
    readIfPresent(*node, "cursor_output_port", cursorOutputPort);
    readIfPresent(*node, "cursor_output_baud_rate", cursorOutputBaudRate);
    readIfPresent(*node, "extract_images_from_log_on", extractImagesFromLog);
    readIfPresent(*node, "extract_images_folder", extractImagesFolder);
    readIfPresent(*node, "extract_images_frame_size", extractImagesFrameSize);
}

} // namespace app

/*
 * Turns the target-tracking configuration into a Boost property tree and back, with one named
 * child node for each application inside a common node. TargetTrackingSettings writes or reads the
 * shared fields, then hands that node to each application's record, which adds or looks up its own
 * child and passes it on to its tracker parameters. Loading overlays the record: a missing node, a
 * missing key or text that does not convert leaves the field as it was, so a fresh record supplies
 * the defaults. Saving appends nodes rather than replacing them, so it needs a tree that does not
 * hold them yet.
 */
#include "tracking/settings/TargetTrackingSettings.h"

#include "logger/Log.h"

#include <boost/property_tree/ptree.hpp>

namespace tracking::settings {

namespace {

using boost::property_tree::ptree;

// The default gate of the pipe-detection and Korrant applications.
void addDefaultRegion(devset::AreaDefinitionSettings& region)
{
    // The corners go round the outline in order: a trapezium 3 wide at y = 2.5 that narrows to 2
    // wide at y = 1. They are appended, so the region is expected to be empty on entry.
    region.points.push_back({-1.5, 2.5, 0.0});
    region.points.push_back({1.5, 2.5, 0.0});
    region.points.push_back({1.0, 1.0, 0.0});
    region.points.push_back({-1.0, 1.0, 0.0});
}

// A colour as the signed decimal of its opaque 0xAARRGGBB value.
void putColour(ptree& node, const char* key, const QColor& colour)
{
    // rgb() sets alpha to 255, so the top bit is set and the stored number is negative: red,
    // 0xFFFF0000, becomes -65536.
    node.put(key, static_cast<std::int32_t>(colour.rgb()));
}

void readColour(const ptree& node, const char* key, QColor& colour)
{
    // The cast back to unsigned restores the same bits, and setRgb ignores the alpha byte, so the
    // colour read is opaque whatever alpha was stored.
    if (const auto value = node.get_optional<std::int32_t>(key))
        colour.setRgb(static_cast<QRgb>(*value));
}

template <typename T>
void read(const ptree& node, const char* key, T& field)
{
    // The field's current value doubles as the fallback: without "histogram_size" in the node, a
    // fresh PipeDetectionSettings keeps 30.
    field = node.get<T>(key, field);
}

// Looks among the direct children only. The result points into the tree, so it must not outlive
// it; it is null when no child has the name.
const ptree* childNamed(const ptree& tree, const char* name)
{
    const auto found = tree.find(name);
    return found == tree.not_found() ? nullptr : &found->second;
}

CV3List trackingPoints(const devset::CV3List& points)
{
    CV3List out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back(CV3 {p.x, p.y, p.z});
    return out;
}

} // namespace

void ClickAndTrackSettings::save(ptree& tree) const
{
    ptree& node = tree.add_child("click_and_track_settings", {});
    putColour(node, "click_and_track_colour", colour);
    parameters.save(node);
}

void ClickAndTrackSettings::load(const ptree& tree)
{
    const ptree* node = childNamed(tree, "click_and_track_settings");
    if (!node)
        return;
    readColour(*node, "click_and_track_colour", colour);
    parameters.load(*node);
}

PipeDetectionSettings::PipeDetectionSettings()
{
    addDefaultRegion(region);
    // The parameters are given their own converted list of the corners, so code that changes
    // region has to call setRegion again for the tracker parameters to follow.
    parameters.setRegion(trackingPoints(region.points));
}

void PipeDetectionSettings::save(ptree& tree) const
{
    ptree& node = tree.add_child("pipe_detection_settings", {});
    putColour(node, "pipe_detection_colour", colour);
    parameters.save(node);
    region.save(node);
    node.put("pipe_detection_display", pipe_detection_display);
    node.put("display_Time_UTC", display_Time_UTC);
    node.put("histogram_size", histogram_size);
}

void PipeDetectionSettings::load(const ptree& tree)
{
    const ptree* node = childNamed(tree, "pipe_detection_settings");
    if (!node)
        return;
    readColour(*node, "pipe_detection_colour", colour);
    region.load(*node);
    parameters.load(*node);
    // Comes after both loads: region.load supplies the corners, and setting them last makes the
    // stored region win over any outline the parameters held before.
    parameters.setRegion(trackingPoints(region.points));
    read(*node, "pipe_detection_display", pipe_detection_display);
    read(*node, "display_Time_UTC", display_Time_UTC);
    read(*node, "histogram_size", histogram_size);
}

// The gate stays in this record beside useGate; unlike the pipe-detection region, it is not handed
// to the parameters here or in load.
KorrantSettings::KorrantSettings() { addDefaultRegion(gate); }

void KorrantSettings::save(ptree& tree) const
{
    ptree& node = tree.add_child("korrant_tracking_settings", {});
    putColour(node, "korrant_probable_colour", probableColour);
    putColour(node, "korrant_potential_colour", potentialColour);
    putColour(node, "korrant_possible_colour", possibleColour);
    putColour(node, "korrant_small_colour", smallColour);
    putColour(node, "korrant_large_colour", largeColour);
    putColour(node, "korrant_tidal_colour", tidalColour);
    node.put("korrant_target_display", targetDisplay);
    node.put("korrant_use_gate", useGate);
    gate.save(node);
    parameters.save(node);
}

void KorrantSettings::load(const ptree& tree)
{
    const ptree* node = childNamed(tree, "korrant_tracking_settings");
    if (!node)
        return;
    readColour(*node, "korrant_probable_colour", probableColour);
    readColour(*node, "korrant_potential_colour", potentialColour);
    readColour(*node, "korrant_possible_colour", possibleColour);
    readColour(*node, "korrant_small_colour", smallColour);
    readColour(*node, "korrant_large_colour", largeColour);
    readColour(*node, "korrant_tidal_colour", tidalColour);
    read(*node, "korrant_target_display", targetDisplay);
    read(*node, "korrant_use_gate", useGate);
    gate.load(*node);
    parameters.load(*node);
}

void AutoTrackingSettings::save(ptree& tree) const
{
    ptree& node = tree.add_child("auto_tracking_settings", {});
    putColour(node, "auto_tracking_colour", colour);
    parameters.save(node);
}

void AutoTrackingSettings::load(const ptree& tree)
{
    const ptree* node = childNamed(tree, "auto_tracking_settings");
    if (!node)
        return;
    readColour(*node, "auto_tracking_colour", colour);
    parameters.load(*node);
}

void TrainedModelSettings::save(ptree& tree) const
{
    ptree& node = tree.add_child("trained_model_tracking_settings", {});
    putColour(node, "trained_model_tracking_colour", colour);
    node.put("trained_model_tracking_frame_size", frameSize);
    // The key's spelling is part of the stored format: load looks for exactly this text, and a
    // changed key would make existing files fall back to the current value.
    node.put("trained_model_tracking_fwrite_to_database", writeToDatabase);
    database.save(node);
    parameters.save(node);
}

void TrainedModelSettings::load(const ptree& tree)
{
    const ptree* node = childNamed(tree, "trained_model_tracking_settings");
    if (!node)
        return;
    readColour(*node, "trained_model_tracking_colour", colour);
    read(*node, "trained_model_tracking_frame_size", frameSize);
    read(*node, "trained_model_tracking_fwrite_to_database", writeToDatabase);
    database.load(*node);
    parameters.load(*node);
}

void TargetTrackingSettings::save(ptree& tree) const
{
    ptree& node = tree.add_child("target_tracking_settings", {});
    node.put("target_tracking_enabled", target_tracking_enabled);
    // Stored as its number, so the enumerators' values must stay fixed; renumbering them would
    // make an existing file select another application.
    node.put("target_tracking_type", static_cast<std::int32_t>(target_tracking_type));
    node.put("target_tracking_viewDB", target_tracking_viewDB);
    click_and_track_settings.save(node);
    pipe_detection_settings.save(node);
    auto_tracking_settings.save(node);
    trained_model_tracking_settings.save(node);
    korrant_tracking_settings.save(node);
}

void TargetTrackingSettings::load(const ptree& tree)
{
    const ptree* node = childNamed(tree, "target_tracking_settings");
    if (!node)
        return;
    read(*node, "target_tracking_enabled", target_tracking_enabled);
    if (const auto type = node->get_optional<std::int32_t>("target_tracking_type")) {
        // Tested before the cast so that the field holds only a named application. A stored 7 in a
        // fresh record is logged and eTrainedModel (5) stays; a missing or non-numeric entry skips
        // the block without a log line. The test relies on the enumerators running from
        // eClickAndTrack to eTrainedModel without gaps, so a new last type needs a new upper bound
        // here.
        if (*type >= eClickAndTrack && *type <= eTrainedModel)
            target_tracking_type = static_cast<ETargetTrackingType>(*type);
        else
            SYS_LOG(warning) << "A stored tracking application " << *type << " is not one of 0-5; kept "
                             << static_cast<int>(target_tracking_type);
    }
    read(*node, "target_tracking_viewDB", target_tracking_viewDB);
    // Each record looks for its own child and returns alone if it is absent, so a tree with only
    // some of the applications still loads those.
    click_and_track_settings.load(*node);
    pipe_detection_settings.load(*node);
    auto_tracking_settings.load(*node);
    trained_model_tracking_settings.load(*node);
    korrant_tracking_settings.load(*node);
}

// Takes a plain int, so a number can be looked up without first being cast to the enum. The names
// are fixed literals and are not translated.
QString TargetTrackingSettings::typeName(int type)
{
    switch (type) {
    case eClickAndTrack: return QStringLiteral("Click and Track");
    case ePipeLayMoonpool: return QStringLiteral("Pipe Lay Monitoring - Moonpool");
    case ePipeLayStinger: return QStringLiteral("Pipe Lay Monitoring - Stinger");
    case eKorrantTracking: return QStringLiteral("Korrant Tracking");
    case eAutoTrackingModel: return QStringLiteral("Auto-tracking Model");
    case eTrainedModel: return QStringLiteral("Trained Model");
    default: return QString();
    }
}

void registerTrackingSettingsMetaTypes()
{
    // The short names matter because Qt looks up a queued signal's argument types by the text in
    // its signature, which may lack the namespace. Call this before such connections are made.
    qRegisterMetaType<TargetTrackingSettings>("TargetTrackingSettings");
    qRegisterMetaType<PipeDetectionSettings>("PipeDetectionSettings");
    qRegisterMetaType<KorrantSettings>("KorrantSettings");
    qRegisterMetaType<TrainedModelSettings>("TrainedModelSettings");
    qRegisterMetaType<odbc::OdbcSettings>("OdbcSettings");
}

} // namespace tracking::settings

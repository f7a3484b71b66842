#pragma once
// The whole target-tracking configuration as one copyable value: the
// selected application and switch, each application's colours, regions and
// tracker parameters, the trained-model and target-database settings, and
// three tracker options that are never stored. Saved under the node
// "target_tracking_settings" of a device's or the project's tree.
//
// A stored application outside 0-5 is refused on loading: the selected
// application stays as it was.

#include "tracking/odbc/OdbcSettings.h"
#include "tracking/settings/TrainedModelParameters.h"
#include "tracking/trackers/AutoTargetTracking.h"
#include "tracking/trackers/KorrantTargetTracking.h"
#include "tracking/trackers/ObjectTracking.h"

#include "application/records/AreaDefinitionSettings.h"

#include <QColor>
#include <QMetaType>
#include <QString>

namespace tracking::settings {

struct ClickAndTrackSettings {
    QColor colour {Qt::red};
    BasicTargetTracking::Parameters parameters;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

struct PipeDetectionSettings {
    PipeDetectionSettings();
    QColor colour {Qt::red};
    ObjectTracking::Parameters parameters;
    devset::AreaDefinitionSettings region;
    bool pipe_detection_display = false;
    bool display_Time_UTC = true;
    std::uint32_t histogram_size = 30;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

struct KorrantSettings {
    KorrantSettings();
    QColor probableColour {Qt::red};
    QColor potentialColour {Qt::yellow};
    QColor possibleColour {Qt::green};
    QColor smallColour {102, 102, 255};
    QColor largeColour {153, 51, 255};
    QColor tidalColour {153, 153, 0};
    int targetDisplay = 0;
    devset::AreaDefinitionSettings gate;
    bool useGate = false;
    KorrantTargetTracking::Parameters parameters;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

struct AutoTrackingSettings {
    QColor colour {Qt::red};
    AutoTargetTracking::Parameters parameters;
    std::uint32_t auto_tracking_frame_size = 310;   // not stored

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

struct TrainedModelSettings {
    QColor colour {Qt::red};
    TrainedModelParameters parameters;
    std::uint32_t frameSize = 1080;
    bool writeToDatabase = false;
    odbc::OdbcSettings database;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

struct TargetTrackingSettings {
    enum ETargetTrackingType : std::int32_t {
        eClickAndTrack = 0,
        ePipeLayMoonpool = 1,
        ePipeLayStinger = 2,
        eKorrantTracking = 3,
        eAutoTrackingModel = 4,
        eTrainedModel = 5,
    };

    bool target_tracking_enabled = false;
    bool target_tracking_viewDB = false;
    ETargetTrackingType target_tracking_type = eTrainedModel;
    ClickAndTrackSettings click_and_track_settings;
    PipeDetectionSettings pipe_detection_settings;
    KorrantSettings korrant_tracking_settings;
    AutoTrackingSettings auto_tracking_settings;
    TrainedModelSettings trained_model_tracking_settings;
    int tracking_mode = 2;                 // not stored
    bool show_detected_targets = false;    // not stored
    int match_template_method = 0;         // not stored

    void save(boost::property_tree::ptree& tree) const;
    void load(const boost::property_tree::ptree& tree);
    // The application's display name; empty outside 0-5.
    static QString typeName(int type);
};

// Registers the four record types and the database settings under their own names, for queued signals and QVariants.
void registerTrackingSettingsMetaTypes();

} // namespace tracking::settings

Q_DECLARE_METATYPE(tracking::settings::TargetTrackingSettings)
Q_DECLARE_METATYPE(tracking::settings::PipeDetectionSettings)
Q_DECLARE_METATYPE(tracking::settings::KorrantSettings)
Q_DECLARE_METATYPE(tracking::settings::TrainedModelSettings)
Q_DECLARE_METATYPE(tracking::odbc::OdbcSettings)

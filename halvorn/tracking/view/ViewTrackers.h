#pragma once
// The trackers the sonar view runs on its rendered picture, behind the
// view's tracker interface, each on a worker of its own: the automatic
// tracker (its 36 template matches take longer than a frame period, so
// never on the GUI thread) and the trained-model tracker. The program
// installs makeViewTracker as the views' default factory.

#include "opengl/sonar/TargetTracking.h"
#include "tracking/model/DetectorLibrary.h"

namespace tracking {

// The keys of the view's automatic-tracking parameters: the stored names of
// the tracker's fields, and the template picture's file.
namespace viewkeys {
inline constexpr const char* kSensitivity = "basic_target_tracking_sensitivity";
inline constexpr const char* kMinLength = "auto_target_tracking_min_length";
inline constexpr const char* kMinHeight = "auto_target_tracking_min_height";
inline constexpr const char* kMaxLength = "auto_target_tracking_max_length";
inline constexpr const char* kMaxHeight = "auto_target_tracking_max_height";
inline constexpr const char* kTemplateFile = "auto_target_tracking_template_file";

inline constexpr const char* kModelFile = "trained_model_tracking_weights_file_name";
inline constexpr const char* kCreateTrainingImages = "trained_model_tracking_create_training_images";
inline constexpr const char* kTrainingImagesFolder = "trained_model_tracking_training_images_folder";
inline constexpr const char* kConfidenceThreshold = "trained_model_tracking_confidence_threshold";
inline constexpr const char* kNumFrames = "trained_model_tracking_num_frames";
inline constexpr const char* kMinDistance = "trained_model_tracking_min_distance";
inline constexpr const char* kGenerateVideo = "trained_model_tracking_generate_video";
inline constexpr const char* kVideoFile = "trained_model_tracking_video_file_name";

inline constexpr const char* kDsnName = "odbc_dsn_name";
inline constexpr const char* kDatabaseName = "odbc_database_or_file_name";
inline constexpr const char* kUserName = "odbc_user_name";
inline constexpr const char* kPassword = "odbc_password";
inline constexpr const char* kVersion = "odbc_version";
} // namespace viewkeys

// The template picture read when the parameters name none: one fixed file in the data folder.
QString defaultAutoTrackingTemplateFile();

// The tracker of the automatic or the trained-model tracking type; empty for any other.
std::unique_ptr<TargetTracker> makeViewTracker(int type, TargetTracker::StatusSink sink);

// The trained-model tracker with the detectors of `detectors`, its model
// archives opened with `archivePassword`.
std::unique_ptr<TargetTracker> makeTrainedModelViewTracker(TargetTracker::StatusSink sink, DetectorFactory detectors,
                                                           const std::string& archivePassword);

} // namespace tracking

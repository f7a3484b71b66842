#include "mainwindow/startup/ProjectRecordTypes.h"

#include "application/project/ProjectRecord.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"

namespace app {

void registerProjectRecordTypes()
{
    // The nodes' places are those of the files written before the records were registered.
    registerProjectRecord<tracking::settings::TargetTrackingSettings>("target_tracking_settings",
                                                                      ProjectRecordPlace::AfterCoordinates);
    registerProjectRecord<devset::ImageFilteringSettings>(devset::ImageFilteringSettings::kNodeName,
                                                          ProjectRecordPlace::AfterDisplay);
}

} // namespace app

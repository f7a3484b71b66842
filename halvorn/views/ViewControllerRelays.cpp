// What the view controller hands on to every view or to the main window: the
// target-tracking settings, the room kept around the grid, and the pointer's
// coordinate and information texts that views report.
#include "views/ViewController.h"

#include "views/ViewFrame.h"

namespace views {

void ViewController::onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings)
{
    emit setTargetTrackingSettings(settings);
    m_trackingSettings = std::move(settings);
}

void ViewController::onSetOverlayMargins(QMargins margins)
{
    m_spacing.margins = margins;
    refreshFrames();
}

void ViewController::onViewCoordinate(QVector3D coordinate)
{
    emit viewCoordinateChanged(coordinate);
}

void ViewController::onViewInformation(QString info)
{
    emit viewInformationChanged(info);
}

} // namespace views

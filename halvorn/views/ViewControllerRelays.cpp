// What the view controller hands on to every view or to the main window: the
// target-tracking settings and the room kept around the grid.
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

} // namespace views

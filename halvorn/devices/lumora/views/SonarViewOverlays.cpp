// The overlays the sonar view shows or disables in its enclosing frames:
// the depth gauge and the annotation overlay.

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "views/ViewFrame.h"

#include "application/cmdline/RunModes.h"

namespace views {

namespace {

// Qt's anchor points.
constexpr int kAnchorLeft = 0;
constexpr int kAnchorRight = 2;
constexpr int kAnchorTop = 3;
constexpr int kAnchorBottom = 5;

} // namespace

void DeviceSonarWidget::onShowDepthGauge(bool show)
{
    ViewFrame* gauge = findEnclosingOverlayFrame(this, "DepthGauge");
    if (!gauge || !gauge->isHidden())
        return;
    ViewFrame* nearest = getViewFrame(this);
    if (!nearest || !nearest->overlaysShown())
        return;
    // Where the overlay catalogue puts it in these modes: surface, diver and untethered.
    const bool compact = app::isMinifiedMode();
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* frame = qobject_cast<ViewFrame*>(p)) {
            if (compact)
                frame->onAddOverlay(gauge, kAnchorLeft, kAnchorBottom, kAnchorTop);
            else
                frame->onAddOverlay(gauge, kAnchorRight, kAnchorTop, kAnchorLeft);
        }
    }
    if (QWidget* view = gauge->viewWidget())
        view->show();
    gauge->setVisible(show);
}

void DeviceSonarWidget::onGeoRefMarkersEnabled(bool enabled)
{
    ViewFrame* markers = findEnclosingOverlayFrame(this, "GeoRefMarkersOverlay");
    if (!markers)
        return;
    markers->setVisible(enabled);
    if (QWidget* view = markers->viewWidget())
        view->setVisible(enabled);
}

void DeviceSonarWidget::onSetFreezeDisplay(bool enabled)
{
    ViewFrame* annotate = findEnclosingOverlayFrame(this, "DeviceAnnotateWidget");
    if (annotate && annotate->viewWidget())
        annotate->viewWidget()->setEnabled(!enabled);
}

} // namespace views

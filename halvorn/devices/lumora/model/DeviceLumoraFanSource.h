/*
 * Adapts one DeviceLumora to the opengl::LumoraFanSource interface, so a renderer asks this object
 * and need not know the model's class. The view, run-mode and unit queries read the model, the
 * application or the project afresh on each call, so a change shows at the next call without a
 * notification. The overlay accessors instead hand out shared pointers that the source holds as
 * members. Two factory functions below build the renderers for the fan view and for the acoustic
 * zoom view.
 */
#pragma once
// The imaging-sonar model as the sonar fan renderers see it: the frame to
// show and the model's own display settings, sector and grid.

#include "framework/base/DeviceBase.h"

#include "devices/lumora/render/LumoraFanSource.h"

#include <memory>

namespace opengl {
// A declaration is enough here, because the header only names the renderer as a pointer return
// type.
class DeviceLumoraRenderer;
}

namespace gui {

class DeviceLumora;

class DeviceLumoraFanSource : public opengl::LumoraFanSource {
public:
    // The model must not be null: queries such as stingerView() and trackingEnabled() dereference
    // it unchecked.
    explicit DeviceLumoraFanSource(std::shared_ptr<DeviceLumora> model);

    bool fanEnabled() const override;
    const CTgtImg* frameToShow() const override;
    std::uint64_t frameSerial() const override;
    QString palette() const override;
    int fanResolution() const override;
    double rendererValue() const override;
    bool pingBroadcast() const override;
    bool gainAssist() const override;
    bool acousticZoomEnabled() const override;
    bool dynamicRangeEnabled() const override;
    unsigned dynamicLowerBound(unsigned meanLevel) override;
    unsigned dynamicUpperBound(float peakLevel) override;
    double range() const override;
    double startAngle() const override;
    double endAngle() const override;
    QPointF origin() const override;
    double mountingRotation() const override;
    bool drawInvertX() const override;
    void setScreenLockPixels(unsigned pixels) override;
    bool drawGrid() const override;
    bool drawLabels() const override;
    QString displayName() const override;
    unsigned deviceId() const override;
    bool isSlaveHead() const override;
    int groupPosition() const override;
    double fovMin() const override;
    double fovMax() const override;
    bool minifiedMode() const override;
    bool apertureAdjustable() const override;
    bool apertureSymmetric() const override;
    double apertureInnerStart() const override;
    double apertureInnerEnd() const override;
    void changeApertureStart(double degrees) override;
    void changeApertureEnd(double degrees) override;
    void changeAperture(double width) override;
    QString rendererMode() const override;
    bool drawDualDisplay() const override;
    bool twoFrequencyFans() const override;
    int frequencyMode() const override;
    double combinedDistance() const override;
    bool transmitting() const override;
    bool passive() const override;
    float zScale() const override;
    QRectF zoomArea() const override;
    QRectF zoomRect() const override;
    std::shared_ptr<AcousticZoomOverlayModel> zoomOverlayModel() const override { return m_zoomOverlay; }
    std::shared_ptr<AreaDefinitionTool> areaDefinitionTool() const override;
    bool superResolutionDiagnostics() const override;
    std::vector<int> registrationSkippedFrames() const override;
    std::vector<double> registrationDurationsMs() const override;
    // The overlays' views of the model (DeviceLumoraViewSources.h).
    std::shared_ptr<TrackingOverlayModel> trackingOverlayModel() const override { return m_tracking; }
    std::shared_ptr<opengl::PipeDetectionSource> pipeDetectionSource() const override { return m_pipe; }
    std::shared_ptr<DiverTargetModel> diverTargetModel() const override { return m_diverTarget; }
    std::shared_ptr<LumoraStatusOverlayModel> statusOverlayModel() const override { return m_statusOverlay; }
    // True when the model tracks a pipe-lay stinger and its pipe graphic is switched on; either
    // one alone gives false.
    bool stingerView() const override;
    bool databaseView() const override;
    bool trackingEnabled() const override;
    // Application-wide, like the two run-mode queries below: sources of different models give the
    // same answer.
    bool developerMode() const override;
    bool untetheredMode() const override;
    bool diverOrUntetheredMode() const override;
    // True for UTM project coordinates; without a current project the answer is false.
    bool gridCoordinates() const override;
    // Converts with the same units::length setting that lengthSuffix() reads, so number and suffix
    // belong together when both are fetched for one read-out.
    double lengthToDisplay(double metres) const override;
    QString lengthSuffix() const override;

private:
    // Shared ownership: the model lives at least as long as this source.
    std::shared_ptr<DeviceLumora> m_model;
    // Only for types with the acoustic zoom.
    std::shared_ptr<AcousticZoomOverlayModel> m_zoomOverlay;
    // The accessors return copies of these pointers, so an overlay that keeps one can outlast the
    // source.
    std::shared_ptr<TrackingOverlayModel> m_tracking;
    std::shared_ptr<opengl::PipeDetectionSource> m_pipe;
    std::shared_ptr<DiverTargetModel> m_diverTarget;
    std::shared_ptr<LumoraStatusOverlayModel> m_statusOverlay;
};

// The fan view renderer of an imaging-sonar model; null for any other device.
QObject* makeDeviceLumoraRenderer(const DeviceBasePtr& device);
// The same renderer for the acoustic zoom view, which draws the zoom image;
// it follows the model (tracking, pipe display, names) as the fan view's does.
opengl::DeviceLumoraRenderer* makeAcousticZoomLumoraRenderer(const DeviceBasePtr& device);

} // namespace gui

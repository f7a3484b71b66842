#pragma once
// What the sonar fan renderers read from, and tell, the imaging-sonar model.
// The model implements it; tests and the stand-in head give their own.
// GUI thread only.

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

#include <memory>
#include <vector>

class CTgtImg;

namespace gui {
class AcousticZoomOverlayModel;
class AreaDefinitionTool;
class DiverTargetModel;
class LumoraStatusOverlayModel;
class TrackingOverlayModel;
}

namespace opengl {

class PipeDetectionSource;

class LumoraFanSource {
public:
    virtual ~LumoraFanSource() = default;

    // The model is enabled (its DeviceStatus); nothing is drawn otherwise.
    virtual bool fanEnabled() const = 0;
    // The frame to show (the filtered image when the display filters are
    // on), or null before the first. frameSerial() changes whenever it does.
    virtual const CTgtImg* frameToShow() const = 0;
    virtual std::uint64_t frameSerial() const = 0;

    virtual QString palette() const = 0;
    // Segments per beam, 8 by default.
    virtual int fanResolution() const = 0;
    // ePropertyRendererValue: the display gain set against the recorded gain.
    virtual double rendererValue() const = 0;
    // The ping-broadcast flag of the sonar's configuration record.
    virtual bool pingBroadcast() const = 0;
    virtual bool gainAssist() const = 0;
    virtual bool acousticZoomEnabled() const = 0;
    // The display-intensity window: its bounds after taking the frame's
    // mean and peak levels.
    virtual bool dynamicRangeEnabled() const = 0;
    virtual unsigned dynamicLowerBound(unsigned meanLevel) = 0;
    virtual unsigned dynamicUpperBound(float peakLevel) = 0;

    // Configured sector: range (metres), start and end angle (degrees,
    // start the larger), the sonar's origin in the view and its mounting
    // rotation (degrees), and whether the fan is mirrored.
    virtual double range() const = 0;
    virtual double startAngle() const = 0;
    virtual double endAngle() const = 0;
    virtual QPointF origin() const = 0;
    virtual double mountingRotation() const = 0;
    virtual bool drawInvertX() const = 0;

    // Half the smaller side of the viewport, pixels; the model announces a change.
    virtual void setScreenLockPixels(unsigned pixels) = 0;

    // For the grid.
    virtual bool drawGrid() const = 0;
    virtual bool drawLabels() const = 0;
    virtual QString displayName() const = 0;
    virtual unsigned deviceId() const = 0;
    // A slave head of a group (device type 50) and its position in it.
    virtual bool isSlaveHead() const = 0;
    virtual int groupPosition() const = 0;
    // Full field of view, degrees (lumoraBearingLimits).
    virtual double fovMin() const = 0;
    virtual double fovMax() const = 0;
    // The diver or untethered display mode.
    virtual bool minifiedMode() const = 0;

    // Aperture edges dragged on the grid. The user may drag them when the
    // model supports an adjustable aperture (feature 3) and is neither
    // passive nor broadcasting its pings, outside the minified modes.
    virtual bool apertureAdjustable() const { return false; }
    // Only both edges together (feature 4).
    virtual bool apertureSymmetric() const { return false; }
    // The edges' inner limits (lumoraApertureLimits), degrees.
    virtual double apertureInnerStart() const { return -(fovMax() - 5.0); }
    virtual double apertureInnerEnd() const { return fovMax() - 5.0; }
    virtual void changeApertureStart(double) {}
    virtual void changeApertureEnd(double) {}
    virtual void changeAperture(double) {}

    // The image renderer the "renderer" setting names: "Combined Frequency"
    // for both frequencies of a dual-frequency sonar, anything else the
    // plain fan.
    virtual QString rendererMode() const { return QString(); }
    // Dual-frequency display: both fans at once (draw_dual_display), the
    // frequency mode (0-2 one frequency, 3 blended) and the distance,
    // metres, at which the blended fan turns from the high to the low
    // frequency (draw_combined_dist).
    virtual bool drawDualDisplay() const { return false; }
    // The sonar pings two frequencies and shows them as two fans (feature 20).
    virtual bool twoFrequencyFans() const { return false; }
    virtual int frequencyMode() const { return 0; }
    virtual double combinedDistance() const { return 7.5; }
    // The sonar transmits (its DeviceStatus).
    virtual bool transmitting() const { return false; }
    // Replay or remote-slave mode: the zoom area follows the recorded frames.
    virtual bool passive() const { return false; }
    // The zoom view's visible rectangle as last set (null before), and the
    // rectangle that bounds the fan at its widest field of view.
    virtual QRectF zoomArea() const { return QRectF(); }
    virtual QRectF zoomRect() const { return QRectF(); }
    // How far the terrain relief lifts the strongest echo (the zscale setting).
    virtual float zScale() const { return 1.0f; }
    // What the zoom outline of the main fan view reads and tells, for a
    // sonar with an acoustic zoom; null for others.
    virtual std::shared_ptr<gui::AcousticZoomOverlayModel> zoomOverlayModel() const { return nullptr; }
    // The model's area-definition tool (regions of its image), or null.
    virtual std::shared_ptr<gui::AreaDefinitionTool> areaDefinitionTool() const { return nullptr; }
    // Super sampling's diagnostics: whether they are to be shown, and the
    // histories, newest first: frames skipped during each registration and
    // what each registration took (ms).
    virtual bool superResolutionDiagnostics() const { return false; }
    virtual std::vector<int> registrationSkippedFrames() const { return {}; }
    virtual std::vector<double> registrationDurationsMs() const { return {}; }

    // What the fan view draws over (or instead of) the fan for the model, or
    // null where the model has none: the tracker's marks, the pipe-lay
    // monitoring display, and in the minified modes the diver target and
    // the status overlays.
    virtual std::shared_ptr<gui::TrackingOverlayModel> trackingOverlayModel() const { return nullptr; }
    virtual std::shared_ptr<PipeDetectionSource> pipeDetectionSource() const { return nullptr; }
    virtual std::shared_ptr<gui::DiverTargetModel> diverTargetModel() const { return nullptr; }
    virtual std::shared_ptr<gui::LumoraStatusOverlayModel> statusOverlayModel() const { return nullptr; }
    // Views that replace the fan: the pipe-lay stinger view (tracking type 2
    // with the pipe-detection display on) and the tracking database view.
    virtual bool stingerView() const { return false; }
    virtual bool databaseView() const { return false; }
    // The model's target tracking is on (a double-click then toggles the
    // tracked target instead of capturing one).
    virtual bool trackingEnabled() const { return false; }
    // Run modes: developer (the cursor read-out gives the echo level), the
    // untethered one of the minified modes, and diver or untethered.
    virtual bool developerMode() const { return false; }
    virtual bool untetheredMode() const { return false; }
    virtual bool diverOrUntetheredMode() const { return false; }
    // The project's positions are grid (UTM) coordinates.
    virtual bool gridCoordinates() const { return false; }
    // The length unit the user reads: its display value and suffix.
    virtual double lengthToDisplay(double metres) const { return metres; }
    virtual QString lengthSuffix() const { return QStringLiteral("m"); }
};

} // namespace opengl

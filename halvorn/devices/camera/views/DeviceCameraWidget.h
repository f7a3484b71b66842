#pragma once
// The view of a camera in the view grid ("camera_widget"): the frames of its
// capture, scaled to fit with their aspect ratio kept, each handed to the
// camera model for the recorders; during replay, the frames the model gives.
// "No Camera Connected" while no frames come. Capture and colour conversion
// run on the capture's own thread (CameraCapture); this widget only shows.

#include "views/ViewWidget.h"

#include "devices/camera/render/CompassOverlayGeometry.h"
#include "devices/camera/model/CameraSettingsApplier.h"
#include "devices/camera/views/CameraCapture.h"

#include "vqf/SensorDataRecords.h"

#include <opencv2/core/mat.hpp>

#include "charts/geodesy/LatLong.h"
#include "framework/base/DeviceBase.h"

#include <QColor>
#include <QImage>

#include <array>
#include <cstdint>
#include <memory>

class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QStackedWidget;

namespace gui {
class CameraFrameItem;
class DeviceCamera;
class DeviceChart;
}
namespace positioning {
struct ZeRavQXNavDataMsg;
}

namespace views {

class DeviceCameraWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "camera_widget";
    static constexpr int kImagePage = 0;
    static constexpr int kTextPage = 1;

    // Without an opener the program's (CameraCapture::programOpener) opens the input; without a control the
    // stored settings go to the system's devices.
    explicit DeviceCameraWidget(QWidget* parent = nullptr, gui::CameraCapture::Opener opener = {},
                                gui::CaptureDeviceControl* control = nullptr);
    ~DeviceCameraWidget() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void removeDevice(const ViewDevicePtr& device) override;
    ViewDevicePtr getDevice() const override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    QSize sizeHint() const override { return QSize(400, 300); }

    bool showingImage() const;
    // The size of the frame shown; empty before the first.
    QSize shownFrameSize() const;
    // The compass overlay's item over the frame; null while the overlay is off.
    const QGraphicsRectItem* overlay() const { return m_overlay; }
    // How often the overlay was built: it is built again only when what it shows changes.
    int overlayBuilds() const { return m_overlayBuilds; }
    const gui::CameraCapture* capture() const { return m_capture.get(); }
    // The frame size the device opened with and the largest it took (of a
    // replay: the last frame's); 640 x 480 until they are known.
    QSize defaultFrameSize() const { return m_defaultSize; }
    QSize largestFrameSize() const { return m_largestSize; }
    // The target bearing's bar over the frame; null while none is drawn.
    const QGraphicsRectItem* bearingBar() const { return m_bearingBar; }
    // The own position the bearing is worked out from: the camera's position
    // source, a GPS or a navigation unit on a chart.
    CLatLong ownPosition() const;

public slots:
    void onUpdate();
    void onSetImage(cv::Mat mat);
    void onBackendChange(int index);
    void onProcessCompassRec(VQF::CompassDataRecord record);
    void onCompassOverlayToggle(bool enabled);
    void onOverlayColourChange(QColor colour);
    void onOverlaySizeChange(bool isLarge);
    // The capture at the device's largest frame size, or at its default one.
    void onFrameResolutionChange(bool isMax);

private slots:
    void onDeviceAddedToChart(gui::DeviceBasePtr devicePtr);
    void onDeviceRemovedFromChart(gui::DeviceBasePtr devicePtr);
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void onProcessGpsRec(VQF::GpsDataRecord gpsRec);

signals:
    void deviceChangedState();
    void setCurrentImage(cv::Mat mat);

private:
    void buildForm();
    void showImage(const QImage& image);
    void onFrameCaptured(cv::Mat frame, QImage image);
    void restartCapture();
    // The capture ends on its own thread; the GUI does not wait for the device to be let go.
    void endCapture();
    void applySettings();
    void drawCompassOverlay();
    // The overlay built again when what it shows differs from what it was built with.
    void refreshCompassOverlay();
    void removeCompassOverlay();
    void drawBearingIndicator(const gui::overlay::Tape& tape, int baseY, int major);
    void bindChart(const std::shared_ptr<gui::DeviceChart>& chart);
    void bindListedCharts();
    int findNavUnitIndex() const;
    void resizeEvent(QResizeEvent* event) override;
    // The image view's viewport is resized after this widget: the frame is fitted again then.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fitFrame();

    QStackedWidget* m_stack = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    gui::CameraFrameItem* m_frameItem = nullptr;   // owned by the scene
    QLabel* m_warning = nullptr;
    std::shared_ptr<gui::DeviceCamera> m_camera;
    std::string m_videoInput;
    int m_apiPreference = 0;
    QSize m_defaultSize { gui::CameraCapture::kAssumedWidth, gui::CameraCapture::kAssumedHeight };
    QSize m_largestSize { gui::CameraCapture::kAssumedWidth, gui::CameraCapture::kAssumedHeight };
    gui::CameraCapture::Opener m_opener;
    std::unique_ptr<gui::CameraCapture> m_capture;
    gui::CameraSettingsApplier m_applier;

    QGraphicsRectItem* m_overlay = nullptr;   // owned by the scene
    bool m_overlayEnabled = false;
    bool m_overlayLarge = false;
    QColor m_overlayColour { 255, 255, 127 };
    double m_heading = 0.0;
    bool m_headingValid = false;   // a heading of 0 is due north, not "none"
    QGraphicsRectItem* m_bearingBar = nullptr;   // owned by the scene
    // What the overlay was last built with: the frame's size, its look, the
    // heading, the own position and the target the bearing is taken to.
    struct OverlayShown {
        QSize frame;
        bool large = false;
        QColor colour;
        bool headingValid = false;
        double heading = 0.0;
        double latitude = 0.0, longitude = 0.0;
        bool target = false;   // the bearing indicator's target: a lane waypoint or a chart marker
        double targetBearing = 0.0;
        QColor targetColour;
        std::uint32_t targetLane = 0;
        bool operator==(const OverlayShown& o) const
        {
            return frame == o.frame && large == o.large && colour == o.colour && headingValid == o.headingValid &&
                   heading == o.heading && latitude == o.latitude && longitude == o.longitude &&
                   target == o.target && targetBearing == o.targetBearing && targetColour == o.targetColour &&
                   targetLane == o.targetLane;
        }
    };
    OverlayShown overlayInputs() const;
    OverlayShown m_overlayShown;
    int m_overlayBuilds = 0;

    // Not kept alive by the view: a device removed from the program goes.
    std::vector<std::weak_ptr<gui::DeviceChart>> m_charts;
    std::vector<std::weak_ptr<gui::DeviceBase>> m_positionSources;   // the GPS and navigation devices on those charts
    std::array<CLatLong, 17> m_navUnitPositions;
    CLatLong m_position;
};

void registerDeviceCameraWidget();

} // namespace views

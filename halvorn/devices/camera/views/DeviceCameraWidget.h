#pragma once
// The view of a camera in the view grid ("camera_widget"): the frames of its
// capture, scaled to fit with their aspect ratio kept, each handed to the
// camera model for the recorders; during replay, the frames the model gives.
// "No Camera Connected" while no frames come. Capture and colour conversion
// run on the capture's own thread (CameraCapture); this widget only shows.

#include "views/ViewWidget.h"

#include "devices/camera/views/CameraCapture.h"

#include "vqf/SensorDataRecords.h"

#include <opencv2/core/mat.hpp>

#include <QColor>
#include <QImage>

#include <memory>

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QStackedWidget;

namespace gui {
class DeviceCamera;
}

namespace views {

class DeviceCameraWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "camera_widget";
    static constexpr int kImagePage = 0;
    static constexpr int kTextPage = 1;

    // Without an opener the system's capture devices are opened by name.
    explicit DeviceCameraWidget(QWidget* parent = nullptr, gui::CameraCapture::Opener opener = {});
    ~DeviceCameraWidget() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void removeDevice(const ViewDevicePtr& device) override;
    ViewDevicePtr getDevice() const override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    QSize sizeHint() const override { return QSize(400, 300); }

    bool showingImage() const;
    // The compass overlay's item over the frame; null while the overlay is off.
    const QGraphicsRectItem* overlay() const { return m_overlay; }
    const gui::CameraCapture* capture() const { return m_capture.get(); }

public slots:
    void onUpdate();
    void onSetImage(cv::Mat mat);
    void onBackendChange(int index);
    void onProcessCompassRec(VQF::CompassDataRecord record);
    void onCompassOverlayToggle(bool enabled);
    void onOverlayColourChange(QColor colour);
    void onOverlaySizeChange(bool isLarge);

signals:
    void deviceChangedState();
    void setCurrentImage(cv::Mat mat);

private:
    void buildForm();
    void showImage(const QImage& image);
    void onFrameCaptured(cv::Mat frame, QImage image);
    void restartCapture();
    void drawCompassOverlay();
    void removeCompassOverlay();
    void resizeEvent(QResizeEvent* event) override;
    // The image view's viewport is resized after this widget: the frame is fitted again then.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fitFrame();

    QStackedWidget* m_stack = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsPixmapItem* m_pixmapItem = nullptr;
    QLabel* m_warning = nullptr;
    std::shared_ptr<gui::DeviceCamera> m_camera;
    std::string m_videoInput;
    int m_apiPreference = 0;
    gui::CameraCapture::Opener m_opener;
    std::unique_ptr<gui::CameraCapture> m_capture;

    QGraphicsRectItem* m_overlay = nullptr;   // owned by the scene
    bool m_overlayEnabled = false;
    bool m_overlayLarge = false;
    QColor m_overlayColour { 255, 255, 127 };
    double m_heading = 0.0;
    bool m_headingValid = false;   // a heading of 0 is due north, not "none"
};

void registerDeviceCameraWidget();

} // namespace views

#pragma once
// The OpenGL view of the sonar device views. On top of GLWidget it keeps the
// camera within zoom limits taken from what its renderers show, fits the
// camera on request, and runs an automatic target tracker on the displayed
// picture: after each new sonar image it renders the scene again off-screen
// at the tracker's frame size, hands the grey picture to the tracker (or
// writes it as a training image) and draws the targets the tracker reports;
// with image extraction on it also writes each such picture to a file.
// GUI thread, except the tracker's status, which arrives queued from the
// tracker's worker, and the picture files, which its picture writer encodes
// and writes on a thread of its own.

#include "opengl/sonar/GeoRefMarkers.h"
#include "opengl/sonar/ImageExtraction.h"
#include "opengl/sonar/PictureWriter.h"
#include "opengl/sonar/TargetTracking.h"
#include "opengl/widget/GLWidget.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSet>

#include <memory>

namespace opengl {

class GLText;

enum SonarViewProperty : int {
    ePropertyShowArea = 14,
    ePropertyTargetTracking = 71,
    ePropertyTrackingRender = 72,
};

class SonarGLWidget : public GLWidget {
    Q_OBJECT
    // Read by the renderers of the sonar it shows: its pipe graphic replaces their image.
    Q_PROPERTY(bool pipeGraphicEnabled READ pipeGraphicEnabled)
public:
    static constexpr int kMaxTrackingFramePixels = 8192;

    explicit SonarGLWidget(QWidget* parent = nullptr, RefreshTick* tick = nullptr);
    ~SonarGLWidget() override;

    void addRenderer(GLRendererBase* renderer) override;
    // A scanning sonar for the geo-referencing markers: makes the markers
    // when there are none yet, follows the device's enableGeoRefMarkers(bool)
    // signal (notifier: the device's object, when it has that signal) and
    // enables them by the sonar's position-reference mode.
    void setGeoRefDevice(const std::shared_ptr<GeoRefSource>& device, QObject* notifier);
    GeoRefMarkers* geoRefMarkers() const { return m_markers.get(); }
    // cleanup frees the markers' OpenGL objects only: the context also goes
    // when the view moves to another window, and the markers stay with it.
    void cleanup() override;

    // Set by the acoustic zoom views: zoom commands and most mouse input are
    // ignored and the view is fitted every frame.
    void setFixedView(bool fixed) { m_fixedView = fixed; }
    bool fixedView() const { return m_fixedView; }
    bool zoomResetPending() const { return m_zoomResetPending; }
    float minZoomZ() const { return m_minZoomZ; }
    float maxZoomZ() const { return m_maxZoomZ; }
    bool pipeGraphicEnabled() const { return m_pipeGraphicEnabled; }
    bool newImagePending() const { return m_newImage; }

    // Replace what the program installed (tests, other programs).
    void setTrackerFactory(tracking::TrackerFactory factory) { m_trackerFactory = std::move(factory); }
    bool trackerRunning() const { return m_tracker != nullptr; }
    tracking::TargetTracker* tracker() const { return m_tracker.get(); }
    const tracking::TargetTrackingStatus& lastStatus() const { return m_lastStatus; }
    const tracking::TargetTrackingSettings& trackingSettings() const { return m_trackingSettings; }
    // The numbers the next training and extracted pictures' names start the
    // search from, as the picture writer last reported.
    int savedImageCount() const { return m_pictureWriter->next(PictureSeries::training); }
    int extractedImageCount() const { return m_pictureWriter->next(PictureSeries::extracted); }
    PictureWriter* pictureWriter() const { return m_pictureWriter.get(); }

signals:
    void setTargetTrackingStatus(tracking::TargetTrackingStatus status);
    // The markers were switched on or off: the enclosing view shows or hides
    // their overlay.
    void geoRefMarkersEnabled(bool enabled);

public slots:
    void onEnableGeoRefMarkers(bool enable);
    void onShowArea(QRectF rect);
    void onValidateRegion();
    void onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings);
    void onSetTargetTrackingStatus(tracking::TargetTrackingStatus status);
    void onSetIsZephalLumora(bool isConnected);
    void onSetMountingMode(int mode);
    void onZoomReset();
    void onCameraPosUpdate(QVector3D& cameraPos);
    // Paints the new image once the event loop is free rather than on the
    // refresh tick, whose 16 ms pacing would hold each image up to a frame.
    void onNewImage();
    // Another image is arriving: one not painted yet would be replaced unseen,
    // so it is painted now, before the new one takes its place. Never twice
    // in a row, so that a display slower than the pings drops images rather
    // than falling ever further behind them. A sonar whose image is dropped
    // so is told (its slot onImageNotDrawn(), where it has one).
    void onImageArriving();
    // The sonar whose new image the next paint is to show.
    void noteNewImageOf(QObject* sonar);
    void onPipeGraphicToggled(bool enabled) { m_pipeGraphicEnabled = enabled; }
    void onPropertyChanged(int key, QVariant value) override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateZoomLimits();
    void setTrackingEnabled(bool enabled);
    void startTracking();
    void configureTracker();
    void drawTargets(GLContext& gl);
    // The scene as the trackers see it, in a picture of r's size.
    QImage renderOffscreen(GLContext& screen, const QRect& r, bool topRowFirst);
    void captureTrackingImage(GLContext& gl);
    void extractImage(GLContext& gl, const ImageExtractionSettings& extraction);
    void deliverTrackingFrame(tracking::TrackingFrame frame, const tracking::TargetTrackingSettings& app);
    tracking::TargetTrackingSettings applicationTracking() const;
    QColor trackerColour() const;

    float m_minZoomZ = 0.1f;
    float m_maxZoomZ = 1.0f;
    bool m_zoomResetPending = false;
    // A locked camera was shown an area: a first renderer added after that
    // does not fit the camera again.
    bool m_areaShown = false;
    bool m_fixedView = false;
    bool m_newImage = false;
    bool m_caughtUp = false;   // the last arrival painted the image before it
    QSet<const QObject*> m_undrawn;   // the sonars whose newest image is not painted yet
    bool m_pipeGraphicEnabled = false;

    tracking::TrackerFactory m_trackerFactory;
    tracking::TargetTrackingSettings m_trackingSettings;
    tracking::TargetTrackingStatus m_lastStatus;
    std::unique_ptr<tracking::TargetTracker> m_tracker;
    std::unique_ptr<GeoRefMarkers> m_markers;

    std::unique_ptr<GLText> m_text;
    unsigned int m_lineProgram = 0;
    int m_modelViewLocation = -1;
    int m_projectionLocation = -1;
    int m_colourLocation = -1;
    int m_positionLocation = -1;
    unsigned int m_lineBuffer = 0;

    // Last, so it finishes its pictures before the rest of the view goes.
    std::unique_ptr<PictureWriter> m_pictureWriter;
};

} // namespace opengl

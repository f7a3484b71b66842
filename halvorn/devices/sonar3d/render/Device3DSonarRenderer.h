#pragma once
// The renderer of the 3-D sonar view. Each frame it draws the point store in
// the display kind the device asks for into an off-screen frame target that
// it keeps across frames, adds the pick markers and the measured distance,
// copies the image to the view and draws the live inset and the mouse and
// keyboard help on top. Outside the sonar (cameras 1 and 2) it also draws
// the sonar's 3-D model, from a model file beside the program. It owns the
// three cameras and hands them the view's input, except while the measuring
// tool is active: then a press and drag pick two points from the depth of
// the last frame, read back only at the picked pixel.
// The stores' append calls are the seam through which points enter. In
// survey mode the stores keep every point; in live mode only the newest:
// a chunk or cloud that gets new points forgets the ones it showed, and the
// voxel store is emptied when points come after a frame was drawn.
// The view is drawn again at a camera step that moved the camera or found
// points waiting, and after a change of the device's settings; a still view
// with nothing new costs no frame. GUI thread only (the rings' appends aside).

#include "devices/sonar3d/render/FrameTarget.h"
#include "devices/sonar3d/render/LiveStream.h"
#include "devices/sonar3d/render/PointClouds.h"
#include "devices/sonar3d/render/PointDisplayPasses.h"
#include "devices/sonar3d/render/TexturedQuad.h"
#include "devices/sonar3d/render/VoxelStore.h"

#include "devicesettings/SceneSettings.h"
#include "opengl/render/GLRendererBase.h"

#include <QMatrix4x4>
#include <QPoint>

#include <map>
#include <memory>
#include <vector>

class QOpenGLExtraFunctions;
class QRect;

namespace gui {
class Device3DSonar;
}
namespace opengl {
class GLText;
class VellmoraMesh;
class GLWidget;
class RefreshTick;
}
namespace views {
class ViewWidget;
}

namespace Device3DSonarCamera {
class BaseCamera;
}

namespace sonar3d {

class Device3DSonarRenderer : public opengl::GLRendererBase {
    Q_OBJECT
public:
    static constexpr int kLiveInsetSize = 256;
    static constexpr int kMeasuringTool = 2;
    static constexpr qint64 kCameraStepMs = 8;
    // The help strip, in pixels.
    static constexpr int kHelpTop = 12;
    static constexpr int kHelpHeight = 50;
    static constexpr float kMouseHelpWidth = 42.69311f;
    static constexpr float kArrowKeysWidth = 75.80645f;
    static constexpr float kHelpGap = 5.0f;

    // tick: the refresh tick that advances the cameras; the program's shared one when null.
    Device3DSonarRenderer(std::shared_ptr<gui::Device3DSonar> device, opengl::GLWidget* glWidget,
                          opengl::RefreshTick* tick = nullptr);
    ~Device3DSonarRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return true; }
    QString getLabel() override;
    bool measurementToolSupported() override { return false; }
    void onPropertyChanged(int key, QVariant value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The sonar's model file, read when the view's GL resources are made;
    // "models/Lumora R160.vlm" under the program's folder unless set before.
    void setModelFile(const QString& path) { m_modelFile = path; }
    const QString& modelFile() const { return m_modelFile; }
    bool hasModel() const { return m_mesh != nullptr; }
    // Whether the last frame drew the model.
    bool modelDrawn() const { return m_modelDrawn; }
    // The help strip's rectangle (from the bottom left) for the current camera and a viewport.
    QRectF helpStrip(const QRect& viewport) const;

    // Where points enter. A chunk or cloud refuses a capacity of 0 or above
    // PointRing::kMaxCapacity (empty pointer); its ring may be appended to from any thread.
    std::shared_ptr<PointCloudChunk> addPointCloudChunk(const app::Vec3& origin, std::size_t capacity);
    // A cloud under an existing key replaces it.
    std::shared_ptr<SpriteCloud> addSpriteCloud(int key, const app::Vec3& centre, const app::GeoPosition& origin,
                                                std::size_t capacity);
    std::size_t appendLivePoints(const GpuPoint* points, std::size_t count) { return m_live.append(points, count); }
    bool addVoxelPoint(const SourcePoint& point, const app::GeoPosition& origin);
    const VoxelStore& voxels() const { return m_voxels; }

    Device3DSonarCamera::BaseCamera* currentCamera() const { return m_current.get(); }
    Device3DSonarCamera::BaseCamera* camera(int type) const;
    void saveCameraSettings(boost::property_tree::ptree& node) const;
    void loadCameraSettings(const boost::property_tree::ptree& node);

    const std::vector<QVector3D>& pickPoints() const { return m_pickPoints; }
    // The distance label of two pick points ("1.23m" / "4.04ft"); empty otherwise.
    QString measurementText() const;
    int tool() const { return m_tool; }
    bool advancedDisplay() const { return m_advanced; }
    int liveCount() const { return m_liveCount; }
    const PointDisplayPasses& passes() const { return m_passes; }
    const FrameTarget& frameTarget() const { return m_frame; }
    int frameTargetBuilds() const { return m_frameBuilds; }

public slots:
    void onSetToolType(int tool);
    void onResetCamera();
    void onCameraTypeUpdated(devset::Device3DSonarSettings::ECameraType cameraType);
    void onVoxelSizeUpdated(float) { m_rebuildPending = true; }
    void onViewSelected(views::ViewWidget* view);
    void onRefreshTimeout(qint64 msecsElapsed);

private:
    void onSettingsChanged();
    // Points appended since the last frame, or store work the next frame does.
    bool pointsWaiting() const;
    bool pick(const QPoint& at, QVector3D& point);
    bool routedHere() const;
    void uploadPalette(QOpenGLExtraFunctions& f, opengl::GLContext& gl);
    void drawPickMarkers(QOpenGLExtraFunctions& f, opengl::GLContext& gl, const QMatrix4x4& view,
                         const QMatrix4x4& projection, const QRect& viewport);
    void drawLiveInset(QOpenGLExtraFunctions& f, const QRect& viewport, int defaultFramebuffer);
    void createLiveInset(QOpenGLExtraFunctions& f);
    void loadModel(opengl::GLContext& gl);
    void drawModel(QOpenGLExtraFunctions& f, opengl::GLContext& gl, const QMatrix4x4& view,
                   const QMatrix4x4& projection, const app::Vec3& viewOrigin);
    void drawHelp(QOpenGLExtraFunctions& f, const QRect& viewport);
    void releaseDroppedPlanes(QOpenGLExtraFunctions& f);

    std::shared_ptr<gui::Device3DSonar> m_device;
    opengl::GLWidget* m_glWidget = nullptr;
    std::map<int, std::shared_ptr<Device3DSonarCamera::BaseCamera>> m_cameras;
    std::shared_ptr<Device3DSonarCamera::BaseCamera> m_current;
    int m_currentType = 0;

    // stores
    LiveStream m_live;
    std::vector<std::shared_ptr<PointCloudChunk>> m_chunks;
    std::map<int, std::shared_ptr<SpriteCloud>> m_clouds;
    std::vector<GLPointRing> m_retired; // GPU objects of replaced clouds, released at the next frame
    VoxelStore m_voxels;
    bool m_rebuildPending = false;
    bool m_voxelBatchOpen = false; // voxel points were added since the last frame
    std::vector<unsigned> m_releasedPlanes; // instance buffers of dropped planes, deleted at the next frame

    // GPU resources
    bool m_initialised = false;
    bool m_advanced = false;
    PointDisplayPasses m_passes;
    TexturedQuad m_quad;
    FrameTarget m_frame;
    int m_frameBuilds = 0;
    QString m_paletteName;
    unsigned m_paletteTexture = 0;
    unsigned m_liveProgram = 0;
    unsigned m_liveFramebuffer = 0, m_liveColour = 0, m_liveDepth = 0;
    unsigned m_liveArray = 0, m_liveBuffer = 0;
    int m_liveCount = 0;
    unsigned m_markerProgram = 0;
    unsigned m_lineProgram = 0;
    unsigned m_lineBuffer = 0;
    std::unique_ptr<opengl::GLText> m_text;
    unsigned m_plateTexture = 0, m_mouseHelpTexture = 0, m_arrowKeysTexture = 0;
    QString m_modelFile;
    std::shared_ptr<opengl::VellmoraMesh> m_mesh;
    QMatrix4x4 m_modelTransform;
    unsigned m_modelProgram = 0;
    bool m_modelDrawn = false;

    // picking and camera steps
    QMatrix4x4 m_inverseViewProjection;
    QSize m_pickSize;
    int m_tool = 0;
    std::vector<QVector3D> m_pickPoints;
    qint64 m_accumulatedMs = 0;
    // The camera as the view was last asked to draw it: a still camera asks
    // for no frame.
    struct CameraPose {
        const void* camera = nullptr;
        QMatrix4x4 view;
        double latitude = 0.0;
        double longitude = 0.0;
        double altitude = 0.0;
        float heading = 0.0f;
        bool operator==(const CameraPose& other) const;
    };
    CameraPose cameraPose() const;
    CameraPose m_askedPose;
    bool m_pointsAsked = false;   // a frame was asked for the points waiting, and not drawn yet
};

} // namespace sonar3d

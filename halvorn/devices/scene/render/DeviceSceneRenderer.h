#pragma once
// Draws the whole 3-D scene of one scene device into its view: the sky, the
// devices placed in the scene (their sub-renderers, in three layers: objects,
// seafloor, water surface), the seafloor and the sea, seen through the
// camera in focus. It owns the free camera and one follow camera per
// followed device, turns refresh ticks (accumulated to 8 ms) into camera
// motion and repaints, and routes the view's input to the focused camera.
// A seafloor or water sub-renderer replaces the built-in one. GUI thread
// only; takes no locks.

#include "devices/scene/render/SceneLighting.h"

#include "framework/base/DeviceBase.h"

#include "opengl/render/GLRendererBase.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace views {
class DeviceSceneCamera;
class DeviceSceneRendererBase;
class ViewWidget;
}
namespace gui {
class DeviceScene;
}

namespace opengl {

class FreeCamera;
class GLWidget;
class Ocean;
class RefreshTick;
class Seafloor;
class Skybox;

struct DeviceSceneRendererOptions {
    RefreshTick* tick = nullptr;    // the program's shared tick when null
    QString imageFolder;            // the program's folder when empty
    std::function<double()> clock;  // the ocean's steady clock; the default when empty
};

class DeviceSceneRenderer : public GLRendererBase {
    Q_OBJECT
public:
    using SubRendererPtr = std::shared_ptr<views::DeviceSceneRendererBase>;
    using CameraPtr = std::shared_ptr<views::DeviceSceneCamera>;
    enum Layer : int { eObjects = 0, eObjectsToo = 1, eSeafloor = 2, eWaterSurface = 3 };
    static constexpr qint64 kRefreshIntervalMs = 8;
    static constexpr const char* kCameraTypeKey = "3D_scene_camera_type";

    using Options = DeviceSceneRendererOptions;

    DeviceSceneRenderer(GLWidget* widget, std::shared_ptr<gui::DeviceScene> scene, Options options = {});
    ~DeviceSceneRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void prepareGL(GLContext&) override {}
    void paintGL(GLContext& gl) override;
    void resizeGL(GLContext&, int, int) override {}
    void cleanup(GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return true; }
    QString getStatusInfoAt(QVector3D) override { return QString(); }
    QString getLabel() override;
    bool measurementToolSupported() override { return false; }
    void onPropertyChanged(int, QVariant) override {}

    void addSceneRenderer(const SubRendererPtr& renderer);
    void removeSceneRenderer(const gui::DeviceBasePtr& device);
    void saveSettings(boost::property_tree::ptree& tree) const;
    void loadSettings(const boost::property_tree::ptree& tree);

    // The scene's view: input reaches the camera only while the grid's
    // selected view (the query's answer) is this view. Without a query,
    // input always reaches it.
    void setView(views::ViewWidget* view, std::function<views::ViewWidget*()> selectedView);

    const CameraPtr& currentCamera() const { return m_current; }
    const std::shared_ptr<FreeCamera>& freeCamera() const { return m_freeCamera; }
    std::size_t followCameraCount() const { return m_followCameras.size(); }
    std::size_t pendingCount() const { return m_pending.size(); }
    const std::vector<SubRendererPtr>& layer(int layer) const;
    const Ocean& ocean() const { return *m_ocean; }
    const Seafloor& seafloor() const { return *m_seafloor; }
    const Skybox& skybox() const { return *m_skybox; }
    const SceneLighting& lighting() const { return m_lighting; }
    bool builtInSeafloorDrawn() const { return m_builtInSeafloorDrawn; }
    bool builtInOceanDrawn() const { return m_builtInOceanDrawn; }
    // Whether the built-in sea and seafloor leave out the blocks of their
    // tiles' cells that cannot show (on by default); off, the frame is drawn
    // as before that culling, to compare against.
    void setCellCulling(bool on);

public slots:
    void onResetCamera();
    void onTargetDeviceUpdated();
    void onDeviceRemoved(gui::DeviceBasePtr devicePtr);
    void onViewSelected(views::ViewWidget* pViewSelected);
    void onRefreshTimeout(qint64 msecsElapsed);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void switchToFreeCamera();
    gui::DeviceBasePtr listedTarget() const;
    std::vector<gui::DeviceBasePtr> listedDevices() const;
    void drawFrame(GLContext& gl);

    QPointer<GLWidget> m_widget;
    std::shared_ptr<gui::DeviceScene> m_scene;
    QPointer<views::ViewWidget> m_view;
    std::function<views::ViewWidget*()> m_selectedView;
    SceneLighting m_lighting;
    std::shared_ptr<FreeCamera> m_freeCamera;
    CameraPtr m_current;
    std::map<gui::DeviceBasePtr, CameraPtr> m_followCameras;
    std::vector<SubRendererPtr> m_objects;
    std::vector<SubRendererPtr> m_seafloorLayer;
    std::vector<SubRendererPtr> m_waterLayer;
    std::vector<SubRendererPtr> m_pending;
    std::vector<SubRendererPtr> m_cleanupList;
    qint64 m_accumulated = 0;
    std::unique_ptr<Ocean> m_ocean;
    std::unique_ptr<Seafloor> m_seafloor;
    std::unique_ptr<Skybox> m_skybox;
    bool m_builtInSeafloorDrawn = false;
    bool m_builtInOceanDrawn = false;
};

} // namespace opengl

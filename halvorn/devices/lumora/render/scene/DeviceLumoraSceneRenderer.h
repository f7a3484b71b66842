#pragma once
// The imaging sonar's live image in the 3-D scene: a horizontal fan at the
// sonar's place (on its vehicle when the scene holds one that carries it),
// with range rings and bearing lines. GUI thread only.

#include "devices/lumora/render/chart/DrawnImages.h"
#include "devices/lumora/render/chart/LumoraSources.h"
#include "devices/lumora/render/chart/SectorGridMesh.h"
#include "devices/lumora/render/scene/SonarScenePose.h"
#include "views/scene/DeviceSceneRendererBase.h"

#include "vqf/SensorDataRecords.h"

#include <functional>
#include <memory>

namespace opengl {

class DeviceLumoraSceneRenderer : public views::DeviceSceneRendererBase {
    Q_OBJECT
public:
    // The pose of the first vehicle among the scene's devices whose
    // lumora_source equals the sonar's carrier key, if any.
    using CarrierLookup = std::function<std::optional<CarrierPose>(const QString& key, const gui::DeviceBasePtr& scene)>;
    // Any fixed valid position does until the first GPS fix.
    static app::CLatLong defaultPosition() { return app::CLatLong(57.15, -2.08, 0.0); }

    DeviceLumoraSceneRenderer(gui::DeviceBasePtr device, LumoraSourcePtr source,
                              std::unique_ptr<LumoraImageDrawer> drawer, RingSpacing spacing,
                              CarrierLookup carrier = {});
    ~DeviceLumoraSceneRenderer() override;

    void initialiseGL(GLContext& gl) override;
    void cleanup(GLContext& gl) override;
    void draw(GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
              const QMatrix4x4& projection) override;

    const app::CLatLong& position() const { return m_position; }
    double heading() const { return m_heading; }
    const QMatrix4x4& modelMatrix() const { return m_model; }
    const SectorGridMesh& grid() const { return m_grid; }
    // The images painted so far, and those drawn inside the view.
    const DrawnImages& drawnImages() const { return m_drawn; }

public slots:
    void onProcessGPSRec(const VQF::GpsDataRecord& record);
    void onProcessCompassRec(const VQF::CompassDataRecord& record);
    void onUnitSystemChanged();

private:
    LumoraSourcePtr m_source;
    std::unique_ptr<LumoraImageDrawer> m_drawer;
    RingSpacing m_spacing;
    CarrierLookup m_carrier;
    SectorGridMesh m_grid;
    app::CLatLong m_position = defaultPosition();
    double m_heading = 0.0;
    QMatrix4x4 m_model;
    DrawnImages m_drawn;
};

} // namespace opengl

#pragma once
// Draws a vehicle in 3-D: each visible imported model lit, placed under its
// parents, or a black box with green edges when the vehicle has no models.
// The vehicle view drives it through paintVehicle and paintModels with the
// body's own matrix; the 3-D scene drives it as one of its sub-renderers and
// places the vehicle relative to the scene camera. GUI thread only; GL work
// only inside the calls given a GLContext.

#include "views/scene/DeviceSceneRendererBase.h"

#include "devicesettings/VellmoraModel.h"

#include "application/geodesy/ChartTypes.h"

#include <QMatrix4x4>
#include <QVector3D>

#include <memory>
#include <vector>

namespace gui {
class DeviceVehicle;
}
namespace opengl {
class VehicleMesh;
class VellmoraMesh;
}

namespace vehicle {

// The record's ancestors' transforms, root first, each step by the parent
// index into the list. A chain stops at an index outside the list, at a
// record it has already passed (itself included) and after as many steps as
// the list has models, so parents that point back at each other still end.
QMatrix4x4 parentTransforms(const std::vector<devset::VellmoraModelPtr>& models, const devset::VellmoraModel& record);

class DeviceVehicleModelRenderer : public views::DeviceSceneRendererBase {
    Q_OBJECT
public:
    static constexpr float kSceneReach = 10000.0f;

    explicit DeviceVehicleModelRenderer(std::shared_ptr<gui::DeviceVehicle> vehicle);
    ~DeviceVehicleModelRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    void prepare(opengl::GLContext& gl, const app::GeoPosition& centre) override;
    void draw(opengl::GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
              const QMatrix4x4& projection) override;

    void paintVehicle(opengl::GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                      const QMatrix4x4& projection);
    void paintModels(opengl::GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                     const QMatrix4x4& projection, bool transparentPass);

    // A visible model whose colour is not fully opaque.
    bool hasTransparentModel() const;
    std::size_t meshCount() const { return m_meshes.size(); }
    // Where the last frame drew the vehicle: its model matrix (relative to the
    // scene's camera) and the position it took it from; none until a frame drew it.
    const QMatrix4x4& drawnModel() const { return m_drawnModel; }
    const app::CLatLong& drawnAt() const { return m_drawnAt; }
    int drawnFrames() const { return m_drawnFrames; }
    // The sun direction of the scene the renderer draws in.
    void setSunDirection(const QVector3D& direction) override { m_sun = direction; }
    QVector3D sunDirection() const { return m_sun; }

signals:
    void updated();

public slots:
    void onModelListUpdated();
    void onModelDisplayUpdated();

private:
    struct Entry {
        devset::VellmoraModelPtr record;
        std::shared_ptr<opengl::VellmoraMesh> mesh;
        bool deleting = false;
    };
    struct Program {
        unsigned id = 0;
        int model = -1, view = -1, projection = -1, colour = -1, lightDir = -1, lightCol = -1, ambientCol = -1,
            eye = -1;
    };

    void paintBox(opengl::GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                  const QMatrix4x4& projection);
    void paintLitModels(opengl::GLContext& gl, const QMatrix4x4& base, const QMatrix4x4& view,
                        const QMatrix4x4& projection, const QVector3D& lightDir, bool drawAll);
    void paintWith(opengl::GLContext& gl, const Program& program, const QMatrix4x4& base, const QMatrix4x4& view,
                   const QMatrix4x4& projection, const QVector3D& lightDir, const QVector3D& ambient,
                   bool drawAll, bool transparentOnly);
    bool hasModels() const;

    std::shared_ptr<gui::DeviceVehicle> m_vehicle;
    std::unique_ptr<opengl::VehicleMesh> m_box;
    std::vector<Entry> m_meshes;
    Program m_wireframe;
    Program m_lit;
    Program m_transparent;
    // The scene's own starting sun, until the scene hands over its current one.
    QVector3D m_sun{0.0f, 1.0f, 0.0f};
    QMatrix4x4 m_drawnModel;
    app::CLatLong m_drawnAt;
    int m_drawnFrames = 0;
};

} // namespace vehicle

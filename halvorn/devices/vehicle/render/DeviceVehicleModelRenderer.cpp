/*
 * Keeps a mesh per model record of the vehicle and draws them, or a box if there are none, for two
 * kinds of caller: one hands a finished model matrix to paintVehicle and paintModels, the other
 * calls draw, which works the matrix out from position and attitude. List changes arrive as
 * signals without a GL context, so they only add or flag entries; prepare, which has a context,
 * uploads and frees them and has to run before a frame is painted. Models on both routes end in
 * paintWith, which reads visibility, colour and transforms from the records each time.
 */
#include "devices/vehicle/render/DeviceVehicleModelRenderer.h"

#include "devices/vehicle/model/DeviceVehicle.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "opengl/render/GLContext.h"
#include "opengl/scene/ModelArrays.h"
#include "opengl/scene/Solids.h"
#include "opengl/scene/VellmoraMesh.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

#include <algorithm>

namespace vehicle {

namespace {

const QVector3D kViewLight = QVector3D(0.5f, 5.0f, -2.5f).normalized();
const QVector3D kTransparentLight = QVector3D(-1.0f, 1.0f, 1.0f).normalized();

// QMatrix4x4 stores its values column by column, the layout GL expects, hence GL_FALSE for the
// transpose flag.
void setModelMatrix(opengl::GLContext& gl, int location, const QMatrix4x4& m)
{
    gl->glUniformMatrix4fv(location, 1, GL_FALSE, m.constData());
}

QMatrix4x4 transformOf(const devset::VellmoraModel& record)
{
    QMatrix4x4 m;
    record.getTransform(m);
    return m;
}

} // namespace

// Walks upwards from the record and puts each parent's transform on the left. With A at index 0
// (parent -1), B (parent 0) and C (parent 1), asking for C gives B, then A * B, and stops at -1.
// The record's own transform is not included; paintWith multiplies it in.
QMatrix4x4 parentTransforms(const std::vector<devset::VellmoraModelPtr>& models, const devset::VellmoraModel& record)
{
    QMatrix4x4 chain;
    std::vector<const devset::VellmoraModel*> visited{&record};
    const devset::VellmoraModel* at = &record;
    for (std::size_t step = 0; step < models.size(); ++step) {
        const std::int32_t parent = at->parent;
        if (parent < 0 || std::size_t(parent) >= models.size() || !models[std::size_t(parent)])
            break;
        at = models[std::size_t(parent)].get();
        if (std::find(visited.begin(), visited.end(), at) != visited.end())
            break;
        visited.push_back(at);
        chain = transformOf(*at) * chain;
    }
    return chain;
}

DeviceVehicleModelRenderer::DeviceVehicleModelRenderer(std::shared_ptr<gui::DeviceVehicle> vehicle)
    : DeviceSceneRendererBase(vehicle), m_vehicle(std::move(vehicle))
{
    // The parameter has been moved from by now, so everything in the body goes through m_vehicle.
    connect(m_vehicle.get(), &gui::DeviceVehicle::modelListUpdated, this,
            &DeviceVehicleModelRenderer::onModelListUpdated);
    connect(m_vehicle.get(), &gui::DeviceVehicle::modelDisplayUpdated, this,
            &DeviceVehicleModelRenderer::onModelDisplayUpdated);
    // Models loaded before the connection raise no signal here, so the list is read once by hand.
    if (!m_vehicle->models().empty())
        onModelListUpdated();
}

// Defined here because the unique_ptr to VehicleMesh needs the complete type, which the header
// only forward-declares.
DeviceVehicleModelRenderer::~DeviceVehicleModelRenderer() = default;

// Brings the entries in line with the vehicle's list without touching GL: a new record gets a mesh
// that prepare will initialise, and an entry whose record has left is only flagged.
void DeviceVehicleModelRenderer::onModelListUpdated()
{
    const std::vector<devset::VellmoraModelPtr>& models = m_vehicle->models();
    for (const devset::VellmoraModelPtr& record : models) {
        if (!record)
            continue;
        // Records are matched by pointer, so a new object with equal content still gets a mesh of
        // its own.
        const bool known = std::any_of(m_meshes.begin(), m_meshes.end(),
                                       [&](const Entry& e) { return e.record == record; });
        if (known)
            continue;
        auto arrays = std::make_shared<opengl::ModelArrays>();
        arrays->indices = record->indices;
        arrays->vertices = record->vertices;
        m_meshes.push_back({record, std::make_shared<opengl::VellmoraMesh>(std::move(arrays)), false});
    }
    // Flagged, not erased: the mesh has to be cleaned up with a context, which this slot does not
    // have.
    for (Entry& e : m_meshes)
        if (std::find(models.begin(), models.end(), e.record) == models.end())
            e.deleting = true;
    emit updated();
}

// A repaint is enough, because paintWith reads colour and visibility from the record on each pass.
void DeviceVehicleModelRenderer::onModelDisplayUpdated() { emit updated(); }

// Hidden models count too, so a vehicle whose models are all hidden shows nothing instead of the
// box.
bool DeviceVehicleModelRenderer::hasModels() const
{
    return std::any_of(m_meshes.begin(), m_meshes.end(), [](const Entry& e) { return !e.deleting; });
}

bool DeviceVehicleModelRenderer::hasTransparentModel() const
{
    for (const Entry& e : m_meshes)
        if (!e.deleting && e.record->visible && e.record->colour.alpha() != 255)
            return true;
    return false;
}

void DeviceVehicleModelRenderer::initialiseGL(opengl::GLContext& gl)
{
    if (!m_box)
        m_box = std::make_unique<opengl::VehicleMesh>(gl, 0.625f, 0.39f, 0.39f);
    // The program is reset first, so a failed load leaves id 0 and the paint methods return early.
    // A uniform the shader lacks gets location -1, which GL ignores when it is set.
    const auto load = [&gl](const char* name, Program& p, const char* colour) {
        p = Program();
        p.id = opengl::ShaderMgr::getProgram(QString::fromLatin1(name), gl);
        if (p.id == 0)
            return;
        gl->glUseProgram(p.id);
        p.model = gl->glGetUniformLocation(p.id, "model");
        p.view = gl->glGetUniformLocation(p.id, "view");
        p.projection = gl->glGetUniformLocation(p.id, "projection");
        p.colour = gl->glGetUniformLocation(p.id, colour);
        p.lightDir = gl->glGetUniformLocation(p.id, "lightDir");
        p.lightCol = gl->glGetUniformLocation(p.id, "lightCol");
        p.ambientCol = gl->glGetUniformLocation(p.id, "ambientCol");
        p.eye = gl->glGetUniformLocation(p.id, "eyePosition");
        gl->glUseProgram(0);
    };
    load("scene_wireframe", m_wireframe, "colour");
    load("scene_model", m_lit, "modelCol");
    load("scene_transparent_model", m_transparent, "modelCol");
}

void DeviceVehicleModelRenderer::cleanup(opengl::GLContext& gl)
{
    if (m_box)
        m_box->cleanup(gl);
    for (Entry& e : m_meshes)
        e.mesh->cleanup(gl);
    m_meshes.clear();
    m_wireframe = m_lit = m_transparent = Program();
}

// Does the GL half of onModelListUpdated. Flagged entries are cleaned up before they are erased,
// since erasing first would drop the mesh with its GL objects still allocated.
void DeviceVehicleModelRenderer::prepare(opengl::GLContext& gl, const app::GeoPosition&)
{
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->deleting) {
            it->mesh->cleanup(gl);
            it = m_meshes.erase(it);
            continue;
        }
        if (!it->mesh->initialised())
            it->mesh->initialise(gl);
        ++it;
    }
}

void DeviceVehicleModelRenderer::paintBox(opengl::GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                                          const QMatrix4x4& projection)
{
    if (!m_box || m_wireframe.id == 0)
        return;
    gl->glUseProgram(m_wireframe.id);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    setModelMatrix(gl, m_wireframe.model, model);
    setModelMatrix(gl, m_wireframe.view, view);
    setModelMatrix(gl, m_wireframe.projection, projection);
    gl->glLineWidth(2.2f);
    gl->glUniform4f(m_wireframe.colour, 0.0f, 1.0f, 0.0f, 1.0f);
    m_box->draw_wireframe(gl);
    gl->glUniform4f(m_wireframe.colour, 0.0f, 0.0f, 0.0f, 1.0f);
    m_box->draw(gl, GL_TRUE);
    gl->glUseProgram(0);
}

// The two flags choose the models. With both false only opaque ones are drawn; drawAll draws
// opaque and translucent ones alike, forced solid; transparentOnly draws just those with alpha
// below 255 and takes precedence over drawAll. Hidden, flagged and uninitialised entries are
// skipped in each case.
void DeviceVehicleModelRenderer::paintWith(opengl::GLContext& gl, const Program& p, const QMatrix4x4& base,
                                           const QMatrix4x4& view, const QMatrix4x4& projection,
                                           const QVector3D& lightDir, const QVector3D& ambient, bool drawAll,
                                           bool transparentOnly)
{
    if (p.id == 0)
        return;
    gl->glUseProgram(p.id);
    setModelMatrix(gl, p.projection, projection);
    setModelMatrix(gl, p.view, view);
    gl->glUniform3f(p.lightDir, lightDir.x(), lightDir.y(), lightDir.z());
    gl->glUniform3f(p.lightCol, 0.9f, 0.9f, 0.9f);
    gl->glUniform3f(p.ambientCol, ambient.x(), ambient.y(), ambient.z());
    const QVector4D eye = view.column(3);
    gl->glUniform3f(p.eye, eye.x(), eye.y(), eye.z());
    const std::vector<devset::VellmoraModelPtr>& models = m_vehicle->models();
    for (const Entry& e : m_meshes) {
        const devset::VellmoraModel& r = *e.record;
        if (e.deleting || !r.visible || !e.mesh->initialised())
            continue;
        const bool opaque = r.colour.alpha() == 255;
        if (transparentOnly ? opaque : !(drawAll || opaque))
            continue;
        // Read from the right: the record's own transform, then its ancestors', then the
        // vehicle's. Only the record's own visible flag was tested, so a hidden parent still moves
        // its children.
        const QMatrix4x4 matrix = base * parentTransforms(models, r) * transformOf(r);
        setModelMatrix(gl, p.model, matrix);
        // Alpha 128 gives about 0.5 in the transparent pass and 1.0 when everything is drawn
        // solid.
        const float alpha = drawAll && !transparentOnly ? 1.0f : float(r.colour.alphaF());
        gl->glUniform4f(p.colour, float(r.colour.redF()), float(r.colour.greenF()), float(r.colour.blueF()), alpha);
        e.mesh->dispatch(gl);
    }
    gl->glUseProgram(0);
}

void DeviceVehicleModelRenderer::paintLitModels(opengl::GLContext& gl, const QMatrix4x4& base, const QMatrix4x4& view,
                                                const QMatrix4x4& projection, const QVector3D& lightDir, bool drawAll)
{
    paintWith(gl, m_lit, base, view, projection, lightDir, QVector3D(0.3f, 0.3f, 0.3f), drawAll, false);
}

// Draws the opaque models only; translucent ones are left for paintModels later in the frame.
void DeviceVehicleModelRenderer::paintVehicle(opengl::GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                                              const QMatrix4x4& projection)
{
    if (hasModels())
        paintLitModels(gl, model, view, projection, kViewLight, false);
    else
        paintBox(gl, model, view, projection);
}

// Has no box fallback, because paintVehicle has already drawn the box for a vehicle without
// models.
void DeviceVehicleModelRenderer::paintModels(opengl::GLContext& gl, const QMatrix4x4& model, const QMatrix4x4& view,
                                             const QMatrix4x4& projection, bool transparentPass)
{
    if (!transparentPass) {
        paintLitModels(gl, model, view, projection, kViewLight, true);
        return;
    }
    gl->glEnable(GL_CULL_FACE);
    gl->glCullFace(GL_BACK);
    paintWith(gl, m_transparent, model, view, projection, kTransparentLight, QVector3D(0.15f, 0.15f, 0.15f), false,
              true);
}

void DeviceVehicleModelRenderer::draw(opengl::GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
                                      const QMatrix4x4& projection)
{
    const app::GeoPosition& at = m_vehicle->getScenePosition();
    // Subtracted before narrowing to float, so large coordinates cancel first and the small
    // difference keeps its precision.
    const app::Vec3 d = at.xyz() - camera.xyz();
    const QVector3D offset(float(d.x), float(d.y), float(d.z));
    // Out of reach, the vehicle is not drawn and the drawn matrix, position and frame count keep
    // their last values.
    if (double(offset.lengthSquared()) > double(kSceneReach) * double(kSceneReach))
        return;
    QMatrix4x4 frame;
    app::latLongFrameMatrix(at.position(), 0.0, frame);
    QMatrix4x4 attitude;
    attitude.rotate(m_vehicle->heading(), 0.0f, 1.0f, 0.0f);
    attitude.rotate(-m_vehicle->pitch(), 1.0f, 0.0f, 0.0f);
    attitude.rotate(-m_vehicle->roll(), 0.0f, 0.0f, 1.0f);
    QMatrix4x4 model;
    model.translate(offset);
    // A vertex is rolled, pitched and turned to its heading, then taken out of the local frame,
    // then moved to its place relative to the camera. The transpose serves as the inverse of the
    // frame's rotation.
    model = model * frame.transposed() * attitude;
    m_drawnModel = model;
    m_drawnAt = at.position();
    ++m_drawnFrames;
    if (hasModels())
        paintLitModels(gl, model, view, projection, m_sun, true);
    else
        paintBox(gl, model, view, projection);
}

} // namespace vehicle

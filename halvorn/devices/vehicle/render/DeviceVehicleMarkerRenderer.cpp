/*
 * Draws the project's chart markers in the 3-D view, each as a fixed pole with a badge turning
 * about the vertical axis. initialiseGL builds the shared meshes, programs and textures once, and
 * paintMarkers reuses them for each marker until cleanupGL frees them. A timer moves the common
 * spin angle on by elapsed time and requests a repaint, so painting itself only reads the angle.
 * Display types 0 to 2 are plain ring-and-face badges; type 3 is a disc with the picture chosen by
 * textureFor.
 */
#include "devices/vehicle/render/DeviceVehicleMarkerRenderer.h"

#include "devices/vehicle/render/VehicleTextures.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"
#include "opengl/render/GLContext.h"
#include "opengl/scene/Mesh.h"
#include "opengl/scene/Solids.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/widget/GLWidget.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QOpenGLFunctions>

#include <cmath>

namespace vehicle {

namespace {

constexpr float kMarkerPi = 3.14159265f;
// Tied to the 7.2 degrees in buildDisc: 50 wedges of 7.2 make exactly 360, so one cannot change
// without the other.
constexpr int kDiscWedges = 50;

// A mesh of ready-made arrays.
class ArrayMesh : public opengl::Mesh {
public:
    ArrayMesh(opengl::GLContext& gl, opengl::MeshArrays arrays) { build(gl, std::move(arrays)); }
};

// Builds a disc of radius 0.2 around a point 0.2 up the y axis. Each wedge has three vertices of
// its own, 150 in all, so the indices simply count upwards.
opengl::MeshArrays buildDisc()
{
    opengl::MeshArrays a;
    a.extraComponents = 2;
    const float c45 = std::cos(kMarkerPi / 4.0f);
    const QVector3D normal(0.0f, 0.0f, -1.0f);
    for (int i = 0; i < kDiscWedges; ++i) {
        for (int k : {i, i + 1}) {
            const float angle = float(k) * 7.2f * kMarkerPi / 180.0f;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // Dividing by the cosine of 45 degrees fits the square picture inside the circle, with
            // its corners on the rim: at 45 degrees u is 1 and v is 0. At 0 degrees u is about
            // 1.21, beyond the picture's edge. The minus sign in v puts the top row of the picture
            // at the top.
            a.addVertex({0.2f * c, 0.2f * s + 0.2f, 0.0f}, normal, {(c / c45 + 1.0f) / 2.0f, (1.0f - s / c45) / 2.0f});
        }
        a.addVertex({0.0f, 0.2f, 0.0f}, normal, {0.5f, 0.5f});
        const std::uint32_t base = std::uint32_t(i * 3);
        for (std::uint32_t v : {base, base + 1, base + 2})
            a.triangles.push_back(v);
    }
    return a;
}

qint64 markerSystemClock() { return QDateTime::currentMSecsSinceEpoch(); }

void setMarkerMatrix(opengl::GLContext& gl, int location, const QMatrix4x4& m)
{
    gl->glUniformMatrix4fv(location, 1, GL_FALSE, m.constData());
}

} // namespace

// Returns either the thick ring or, with ring false, the flat face that fills its hole. Shape 1 is
// a square, 2 a triangle, and other values a 64-sided near-circle. The square starts at 45 degrees
// so its sides lie level and upright; the triangle starts at 90 so it points up.
opengl::MeshArrays buildBadge(int shape, float size, int innerPercent, float thickness, float verticalOffset,
                              bool ring)
{
    int sides = 64;
    float start = 0.0f;
    if (shape == 1) {
        sides = 4;
        start = 45.0f;
    } else if (shape == 2) {
        sides = 3;
        start = 90.0f;
    }
    const float outer = size;
    // A size of 0.2 with 70 percent gives an inner radius of 0.14, used both for the ring's hole
    // and for the face.
    const float inner = size * float(innerPercent) / 100.0f;
    const float h = thickness / 2.0f;
    const float d = verticalOffset;
    opengl::MeshArrays a;
    const QVector3D normal(0.0f, 0.0f, -1.0f);
    const auto at = [&](int i, float radius, float z) {
        const float angle = (start + float(i) * 360.0f / float(sides)) * kMarkerPi / 180.0f;
        return QVector3D(radius * std::cos(angle), radius * std::sin(angle) + d, z);
    };
    // Each corner adds four vertices in a fixed order: inner and outer at +h, then inner and outer
    // at -h. The index sums below rely on it.
    if (ring) {
        for (int i = 0; i < sides; ++i)
            for (const QVector3D& p : {at(i, inner, h), at(i, outer, h), at(i, inner, -h), at(i, outer, -h)})
                a.addVertex(p, normal, {});
        for (int i = 0; i < sides; ++i) {
            const std::uint32_t j = std::uint32_t(4 * i);
            // The last side joins back to the first corner: for a square, i = 3 gives j = 12 and n
            // = 0.
            const std::uint32_t n = i + 1 == sides ? 0u : std::uint32_t(4 * (i + 1));
            // Two triangles for each of the four surfaces of a side: the +h surface, the inner
            // wall, the outer wall and the -h surface.
            for (std::uint32_t v : {j, j + 1, n + 1, j, n + 1, n, j, n, j + 2, n, n + 2, j + 2, j + 1, j + 3, n + 1,
                                    j + 3, n + 3, n + 1, j + 2, n + 3, j + 3, j + 2, n + 2, n + 3})
                a.triangles.push_back(v);
            // The four long edges of the side only, so the wireframe shows outlines without
            // diagonals.
            for (std::uint32_t v : {j, n, j + 1, n + 1, j + 2, n + 2, j + 3, n + 3})
                a.lines.push_back(v);
        }
    } else {
        a.addVertex({0.0f, d, 0.0f}, normal, {});
        for (int i = 0; i < sides; ++i)
            a.addVertex(at(i, inner, 0.0f), normal, {});
        for (int i = 0; i < sides; ++i) {
            // Vertex 0 is the centre and the corners start at 1, so the last triangle wraps to 1:
            // for three sides it is 0, 3, 1.
            const std::uint32_t next = i + 1 == sides ? 1u : std::uint32_t(i + 2);
            for (std::uint32_t v : {0u, std::uint32_t(i + 1), next})
                a.triangles.push_back(v);
        }
    }
    return a;
}

DeviceVehicleMarkerRenderer::DeviceVehicleMarkerRenderer(opengl::GLWidget* glWidget, Clock clock)
    : m_gl(glWidget), m_clock(clock ? std::move(clock) : Clock(&markerSystemClock))
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DeviceVehicleMarkerRenderer::onAnimationTimeout);
    m_last = m_clock();
}

DeviceVehicleMarkerRenderer::~DeviceVehicleMarkerRenderer() { m_timer.stop(); }

void DeviceVehicleMarkerRenderer::setAnimating(bool animating)
{
    // Starting a running QTimer restarts its interval, so repeated calls with true could keep it
    // from ever firing.
    if (animating == m_timer.isActive())
        return;
    if (animating) {
        // Time spent stopped is not counted, so the badges go on from the angle where they stood.
        m_last = m_clock();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void DeviceVehicleMarkerRenderer::onAnimationTimeout()
{
    const qint64 now = m_clock();
    // The system clock can be set back; a negative step is taken as no movement.
    const qint64 elapsed = std::max<qint64>(now - m_last, 0);
    m_last = now;
    // 30 degrees a second, one turn in 12 seconds: 40 ms add 1.2 degrees. Using measured time
    // keeps the speed steady when timeouts come late.
    m_spin += float(double(elapsed) / 1000.0 * 30.0);
    // Keeping the angle below a full turn stops a long-running float from losing the small steps.
    m_spin = std::fmod(m_spin, 360.0f);
    if (m_gl)
        m_gl->requestUpdate();
}

unsigned DeviceVehicleMarkerRenderer::loadTexture(opengl::GLContext& gl, const QString& path)
{
    const QImage image(path);
    return image.isNull() ? 0u : uploadTexture(gl, image);
}

unsigned DeviceVehicleMarkerRenderer::uploadTexture(opengl::GLContext& gl, QImage image)
{
    // The qualified name is needed, since the member of the same name hides the free function.
    return vehicle::uploadTexture(gl, image, TextureFilter::Mipmapped, true);
}

void DeviceVehicleMarkerRenderer::initialiseGL(opengl::GLContext& gl)
{
    // OpenGL may hold several error flags and each call returns one, so the loop runs until none
    // from earlier work is left.
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    // m_disc stands for the whole set. Without this test a second call would append the icon
    // textures again and shift nothing out, leaving the earlier ones unused.
    if (m_disc)
        return;
    opengl::CylinderParams pole;
    pole.orientation = opengl::MeshAxis::Y;
    pole.baseRadius = 0.2f;
    pole.topRadius = 0.2f;
    pole.height = 1.5f;
    pole.sectorCount = 16;
    pole.stackCount = 1;
    pole.smooth = true;
    pole.faceColourIndex = 0.0f;
    pole.offset = -0.75f;
    m_pole = std::make_unique<opengl::Cylinder>(gl, pole);
    // The array index is both the shape given to buildBadge and the display type by which
    // paintMarkers picks the mesh.
    for (int shape = 0; shape < 3; ++shape) {
        m_rings[shape] = std::make_unique<ArrayMesh>(gl, buildBadge(shape, 0.2f, 70, 0.08f, 0.2f, true));
        m_faces[shape] = std::make_unique<ArrayMesh>(gl, buildBadge(shape, 0.2f, 70, 0.08f, 0.2f, false));
    }
    m_disc = std::make_unique<ArrayMesh>(gl, buildDisc());
    // The entry is reset first, so a program that fails to load keeps no locations from an earlier
    // context. paintMarkers checks the id before using it.
    const auto load = [&gl](const char* name, Program& p, const char* colour, const char* texture) {
        p = Program();
        p.id = opengl::ShaderMgr::getProgram(QString::fromLatin1(name), gl);
        if (p.id == 0)
            return;
        gl->glUseProgram(p.id);
        p.model = gl->glGetUniformLocation(p.id, "model");
        p.view = gl->glGetUniformLocation(p.id, "view");
        p.projection = gl->glGetUniformLocation(p.id, "projection");
        p.colour = gl->glGetUniformLocation(p.id, colour);
        p.texture = texture ? gl->glGetUniformLocation(p.id, texture) : -1;
        gl->glUseProgram(0);
    };
    load("scene_marker", m_marker, "colour", "theTexture");
    load("scene_wireframe", m_wireframe, "colour", nullptr);
    m_defaultTexture = loadTexture(gl, QStringLiteral(":/images/devices/markers/circle.png"));
    if (m_defaultTexture == 0) {
        // No circle picture among the resources: a white disc, tinted by the marker's colour.
        QImage disc(64, 64, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so the area around the disc has to be cleared
        // explicitly.
        disc.fill(Qt::transparent);
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(2, 2, 60, 60));
        painter.end();
        m_defaultTexture = uploadTexture(gl, disc);
    }
    // The last table entry gets no texture: five entries fill indices 0 to 3. A picture that fails
    // to load still adds a 0, which keeps the later icons at their own indices.
    if (markerIcons.size() > 1)
        for (std::size_t i = 0; i + 1 < markerIcons.size(); ++i)
            m_iconTextures.push_back(loadTexture(gl, markerIcons[i].resourcePath));
}

void DeviceVehicleMarkerRenderer::cleanupGL(opengl::GLContext& gl)
{
    // The GL side of a mesh is freed by cleanup, which needs the context, so it comes before the
    // owners are reset. Pointers are null if initialiseGL never ran.
    for (opengl::Mesh* mesh : {static_cast<opengl::Mesh*>(m_pole.get()), m_rings[0].get(), m_rings[1].get(),
                               m_rings[2].get(), m_faces[0].get(), m_faces[1].get(), m_faces[2].get(), m_disc.get()})
        if (mesh)
            mesh->cleanup(gl);
    m_pole.reset();
    for (auto& m : m_rings)
        m.reset();
    for (auto& m : m_faces)
        m.reset();
    m_disc.reset();
    const auto drop = [&gl](unsigned& id) {
        if (id != 0)
            gl->glDeleteTextures(1, &id);
        id = 0;
    };
    for (unsigned& id : m_iconTextures)
        drop(id);
    m_iconTextures.clear();
    // Emptied too, so a new context loads them afresh.
    for (auto& entry : m_customTextures)
        drop(entry.second);
    m_customTextures.clear();
    drop(m_defaultTexture);
    m_wireframe = m_marker = Program();
}

// Gives the marker's offset from the centre in local metres. Its own altitude is replaced by the
// centre's, and x is mirrored just as the chart renderer does, so markers fall on the matching
// spot of the chart.
QVector3D DeviceVehicleMarkerRenderer::markerPlace(const ChartMarker& marker, const app::GeoPosition& centre)
{
    const ::CLatLong at = marker.getPosition();
    const app::GeoPosition place(app::CLatLong(at.latitude, at.longitude, centre.position().altitude()));
    const app::Vec3 d = place.xyz() - centre.xyz();
    QMatrix4x4 frame;
    app::latLongFrameMatrix(centre.position(), 0.0, frame);
    QVector3D v = frame.map(QVector3D(float(d.x), float(d.y), float(d.z)));
    v.setX(-v.x());
    return v;
}

// Tries the custom picture, then the built-in icon, then the default disc. Pictures get a white
// tint to keep their own colours; only the default takes the marker's colour.
unsigned DeviceVehicleMarkerRenderer::textureFor(opengl::GLContext& gl, const ChartMarker& marker, QColor& tint)
{
    const int icon = marker.getIconIndex();
    const QString& custom = marker.getCustomIconPath();
    if (icon == CustomMarkerIconIndex && !custom.isEmpty()) {
        tint = Qt::white;
        auto found = m_customTextures.find(custom);
        // A failed load is stored as 0 too, so an unreadable file is not tried again at each
        // paint.
        if (found == m_customTextures.end())
            found = m_customTextures.emplace(custom, loadTexture(gl, custom)).first;
        return found->second;
    }
    // The sign is tested first, as a negative index would turn into a huge one in the cast.
    if (icon >= 0 && std::size_t(icon) < m_iconTextures.size()) {
        tint = Qt::white;
        return m_iconTextures[std::size_t(icon)];
    }
    tint = marker.getDrawColour();
    return m_defaultTexture;
}

void DeviceVehicleMarkerRenderer::paintMarkers(opengl::GLContext& gl, const app::GeoPosition& centre,
                                               const QMatrix4x4& view, const QMatrix4x4& projection)
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    // The wireframe program draws the poles and the plain badges, so without it nothing is
    // painted. A missing marker program costs only the type 3 discs.
    if (!project || project->chartMarkers().empty() || !m_disc || m_wireframe.id == 0)
        return;
    QMatrix4x4 spin;
    spin.rotate(m_spin, 0.0f, 1.0f, 0.0f);
    gl->glLineWidth(1.0f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_CULL_FACE);
    gl->glCullFace(GL_BACK);
    unsigned bound = 0;
    for (const std::shared_ptr<ChartMarker>& marker : project->chartMarkers()) {
        if (!marker)
            continue;
        QMatrix4x4 place;
        place.translate(markerPlace(*marker, centre));
        // The spin acts first, about the badge's own axis, and the move follows. The other way
        // round the markers would circle the centre.
        const QMatrix4x4 badge = place * spin;
        const QColor c = marker->getDrawColour();
        gl->glUseProgram(m_wireframe.id);
        setMarkerMatrix(gl, m_wireframe.projection, projection);
        setMarkerMatrix(gl, m_wireframe.view, view);
        setMarkerMatrix(gl, m_wireframe.model, place);
        const auto colour = [&](float r, float g, float b) { gl->glUniform4f(m_wireframe.colour, r, g, b, 1.0f); };
        colour(float(c.redF()), float(c.greenF()), float(c.blueF()));
        m_pole->draw(gl, GL_TRUE);
        colour(0.17f, 0.17f, 0.17f);
        m_pole->draw_wireframe(gl);
        const int type = marker->getDisplayType();
        if (type >= 0 && type <= 2) {
            // The flat face turns its back to the eye for half of each spin.
            gl->glDisable(GL_CULL_FACE);
            setMarkerMatrix(gl, m_wireframe.model, badge);
            colour(float(c.redF()), float(c.greenF()), float(c.blueF()));
            m_faces[type]->draw(gl, GL_TRUE);
            // The ring's edges are drawn while the marker's colour is still set; its surfaces then
            // get the inverse, so a red marker has a cyan ring with red edges.
            m_rings[type]->draw_wireframe(gl);
            colour(1.0f - float(c.redF()), 1.0f - float(c.greenF()), 1.0f - float(c.blueF()));
            m_rings[type]->draw(gl, GL_TRUE);
            gl->glEnable(GL_CULL_FACE);
            gl->glUseProgram(0);
        } else if (type == 3 && m_marker.id != 0) {
            gl->glDisable(GL_CULL_FACE);
            gl->glUseProgram(m_marker.id);
            setMarkerMatrix(gl, m_marker.view, view);
            setMarkerMatrix(gl, m_marker.projection, projection);
            gl->glActiveTexture(GL_TEXTURE0);
            gl->glUniform1i(m_marker.texture, 0);
            QColor tint;
            const unsigned texture = textureFor(gl, *marker, tint);
            setMarkerMatrix(gl, m_marker.model, badge);
            gl->glUniform4f(m_marker.colour, float(tint.redF()), float(tint.greenF()), float(tint.blueF()),
                            float(tint.alphaF()));
            // Successive markers with the same picture share one bind.
            if (texture != bound) {
                gl->glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            m_disc->draw(gl, GL_FALSE);
            gl->glUseProgram(0);
            gl->glEnable(GL_CULL_FACE);
        } else {
            // Other display types, and type 3 without its program, show the pole alone.
            gl->glUseProgram(0);
        }
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_LINE_SMOOTH);
}

} // namespace vehicle

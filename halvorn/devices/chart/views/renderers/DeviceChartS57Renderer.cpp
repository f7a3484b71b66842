/*
 * Turns the features of a loaded S-57 catalogue into vertex lists and draws them from client
 * memory. Setting a catalogue collects and sorts its features but builds no mesh; paintGL works
 * out the visible area and scale, filters the features by them and gets a mesh from meshOf for
 * those that remain. Meshes are stored relative to the centre of the catalogue's area, and the
 * frame's matrix adds the shift from there to the scene centre, so a pan leaves them valid.
 */
#include "devices/chart/views/renderers/DeviceChartS57Renderer.h"

#include "devices/chart/views/markers/MarkerCells.h"
#include "devices/chart/views/renderers/S57FeatureColours.h"

#include "devices/chart/model/DeviceChart.h"

#include "application/project/ProjectSettings.h"
#include "charts/s57/S57Catalogue.h"
#include "charts/s57/S57Cell.h"
#include "charts/s57/S57Feature.h"
#include "charts/s57/S57Triangulation.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

#include <algorithm>
#include <cfloat>
#include "opengl/render/GLFallbackConstants.h"

namespace views {

namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
constexpr int kDisplayZoom = 17;

} // namespace

DeviceChartS57Renderer::DeviceChartS57Renderer(gui::DeviceChart& chart, QObject* parent)
    : DeviceChartRenderer(chart, parent)
{
    qRegisterMetaType<std::shared_ptr<S57Catalogue>>();
    using gui::DeviceChart;
    connect(&chart, &DeviceChart::setS57Chart, this, &DeviceChartS57Renderer::onSetS57Chart);
    // Meshes are in display units: a new projection or origin (the UTM zone
    // follows the origin) invalidates them.
    connect(&chart, &DeviceChart::setDisplayProjection, this, &DeviceChartS57Renderer::onProjectionChanged);
    connect(&chart, &DeviceChart::updateChartSettings, this, &DeviceChartS57Renderer::onProjectionChanged);
    if (app::ProjectSettings* project = chartProject())
        connect(&project->coordinates, &app::CoordSettings::ellipsoidChanged, this,
                &DeviceChartS57Renderer::onProjectionChanged);
}

DeviceChartS57Renderer::~DeviceChartS57Renderer() = default;

// Dots per inch times inches per metre gives pixels per metre of screen: 1920 pixels at 96 dpi are
// 0.508 m, so a visible width of 5080 m gives 10000. A width of zero or less, or a resolution not
// above zero (NaN included), gives 0, which scaleAllows lets pass for a positive minimum.
double DeviceChartS57Renderer::scaleDenominator(double visibleWidthMetres, int widthPixels, double dotsPerInch)
{
    if (widthPixels <= 0 || !(dotsPerInch > 0.0))
        return 0.0;
    const double screenMetres = double(widthPixels) / (dotsPerInch * kInchesPerMetre);
    return visibleWidthMetres / screenMetres;
}

// A minimum of 0 means no limit. With a minimum of 50000 a feature shows at 1:40000 and at 1:50000
// but not at 1:60000.
bool DeviceChartS57Renderer::scaleAllows(int scaleMinimum, double denominator)
{
    return scaleMinimum == 0 || float(denominator) <= float(scaleMinimum);
}

void DeviceChartS57Renderer::onSetS57Chart(std::shared_ptr<S57Catalogue> catalog)
{
    // The lists of plain pointers are emptied before the old catalogue is let go, so that none is
    // left pointing into it.
    m_features.clear();
    m_meshes.clear();
    m_cells.clear();
    m_catalogue = std::move(catalog);
    // The smallest positive float keeps the maximum above zero when there is no catalogue, no
    // feature or no positive value.
    m_maxDepth = FLT_MIN;
    if (m_catalogue) {
        m_catalogueArea = m_catalogue->getArea();
        m_cells = m_catalogue->getCells();
        double largest = FLT_MIN;
        for (S57Cell* cell : m_cells) {
            if (!cell)
                continue;
            // The features are built before the list is read. Null features are passed over, so
            // paintGL can use the entries of m_features untested.
            cell->buildFeatures();
            for (const S57::Feature* feature : cell->getFeatureList()) {
                if (!feature)
                    continue;
                m_features.push_back(feature);
                for (int i = 0; i < feature->getValueCount(); ++i)
                    largest = std::max(largest, feature->getAttributeValue(i));
            }
        }
        m_maxDepth = float(largest);
        // With the depth test off in paintGL a later feature covers an earlier one: first values
        // of 10, 0 and 5 are drawn as 0, 5, 10. The stable sort keeps the catalogue's order among
        // equal values.
        std::stable_sort(m_features.begin(), m_features.end(), [](const S57::Feature* a, const S57::Feature* b) {
            return a->getAttributeValue(0) < b->getAttributeValue(0);
        });
    }
    onProjectionChanged();
}

void DeviceChartS57Renderer::onProjectionChanged()
{
    // The centre has to change together with the meshes, as each vertex is stored as a difference
    // from it. GeoPoint keeps longitude in x and latitude in y, hence the order of the arguments
    // below.
    m_meshes.clear();
    const gui::DeviceChart* chart = chartDevice();
    if (chart && m_catalogue) {
        const GeoPoint c = m_catalogueArea.center();
        m_catalogueCentre = chart->latLongToDisplay(app::CLatLong(c.y, c.x, 0.0));
    }
    updateView();
}

void DeviceChartS57Renderer::initialiseGL(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("default"), gl);
    if (!m_program)
        return;
    m_position = gl->glGetAttribLocation(m_program, "position");
    m_colour = gl->glGetUniformLocation(m_program, "color");
    m_projMatrix = gl->glGetUniformLocation(m_program, "projMatrix");
    m_modelViewMatrix = gl->glGetUniformLocation(m_program, "modelViewMatrix");
    // Without the position attribute no vertex can be fed to the shader, so the program is
    // forgotten and paintGL returns early. A uniform at -1 needs no such test, since GL ignores
    // writes to it.
    if (m_position < 0)
        m_program = 0;
}

void DeviceChartS57Renderer::cleanup(opengl::GLContext&)
{
    // The program belongs to the context's shader set; the meshes are client memory.
    m_program = 0;
}

QPointF DeviceChartS57Renderer::toLocal(double longitude, double latitude) const
{
    return chartDevice()->latLongToDisplay(app::CLatLong(latitude, longitude, 0.0)) - m_catalogueCentre;
}

void DeviceChartS57Renderer::updateVisibleArea()
{
    const gui::DeviceChart* chart = chartDevice();
    const QSizeF size = getViewSize();
    QPointF camera;
    if (m_view) {
        const QVector3D t = m_view->getCamera().translation();
        camera = QPointF(t.x(), t.y());
    }
    app::CLatLong centre;
    getSceneCentre(centre);
    const QPointF middle = chart->latLongToDisplay(centre) + camera;
    const double w = size.width() / 2.0;
    const double h = size.height() / 2.0;
    GeoBounds area = GeoBounds::empty();
    // The box around all four converted corners is used, since a rectangle in display units need
    // not be one in longitude and latitude.
    for (const QPointF& corner : {QPointF(-w, -h), QPointF(w, -h), QPointF(w, h), QPointF(-w, h)}) {
        const app::CLatLong p = chart->displayToLatLong(middle + corner);
        area.west = std::min(area.west, p.longitude());
        area.east = std::max(area.east, p.longitude());
        area.south = std::min(area.south, p.latitude());
        area.north = std::max(area.north, p.latitude());
    }
    m_visibleArea = area;
    const app::CLatLong at = chart->displayToLatLong(middle);
    const double metres = size.width() * chart->getScaleAt(at.latitude(), kDisplayZoom);
    m_scaleDenominator = m_view ? scaleDenominator(metres, m_view->width(), m_view->physicalDpiX()) : 0.0;
}

// The returned reference stays valid while other meshes are added, as a std::map does not move its
// entries; clearing m_meshes ends it.
const std::vector<float>& DeviceChartS57Renderer::meshOf(const S57::Feature& feature)
{
    const auto found = m_meshes.find(&feature);
    if (found != m_meshes.end())
        return found->second;
    // The entry is made before the geometry is looked at, so a feature without usable geometry
    // keeps an empty mesh and is not tried again in each frame.
    std::vector<float>& mesh = m_meshes[&feature];
    if (feature.getPrimitive() == 2) {
        const GeoPolyline* line = feature.getLineGeometry();
        if (line && line->size() > 1) {
            mesh.reserve(line->size() * 3);
            for (std::size_t i = 0; i < line->size(); ++i) {
                const QPointF p = toLocal(line->point(i).x, line->point(i).y);
                mesh.insert(mesh.end(), {float(p.x()), float(p.y()), 0.0f});
            }
        }
    } else if (const std::vector<GeoPolyline>* rings = feature.getAreaGeometry()) {
        std::vector<std::vector<GeoPoint>> local;
        local.reserve(rings->size());
        for (const GeoPolyline& ring : *rings) {
            std::vector<GeoPoint> points;
            points.reserve(ring.size());
            for (std::size_t i = 0; i < ring.size(); ++i) {
                // Compared as the floats that are drawn, so that points which
                // only differ below float precision count as repeats.
                const QPointF p = toLocal(ring.point(i).x, ring.point(i).y);
                points.emplace_back(double(float(p.x())), double(float(p.y())));
            }
            local.push_back(std::move(points));
        }
        mesh = S57::triangulate(local);
    }
    return mesh;
}

void DeviceChartS57Renderer::paintGL(opengl::GLContext& gl)
{
    m_drawn = 0;
    const gui::DeviceChart* chart = chartDevice();
    if (!m_catalogue || !m_program || !chart)
        return;
    updateVisibleArea();

    app::CLatLong centre;
    getSceneCentre(centre);
    // Vertices count from the catalogue's centre and the camera from the scene centre: with these
    // at x 500 and 480 the meshes move by 20.
    const QPointF offset = m_catalogueCentre - chart->latLongToDisplay(centre);
    QMatrix4x4 modelView = gl.m_camera;
    modelView.translate(float(offset.x()), float(offset.y()), 0.0f);

    gl->glUseProgram(m_program);
    gl->glLineWidth(2.0f);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glDisable(GL_DEPTH_TEST);
    // With no buffer bound, glVertexAttribPointer reads mesh.data() as an address in client memory
    // instead of an offset into a buffer.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glUniformMatrix4fv(m_projMatrix, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniformMatrix4fv(m_modelViewMatrix, 1, GL_FALSE, modelView.constData());

    for (const S57::Feature* feature : m_features) {
        const int primitive = feature->getPrimitive();
        if (primitive != 2 && primitive != 3)
            continue;
        // The area and scale tests come before meshOf, so a feature outside them costs no
        // conversion or triangulation.
        if (!feature->isInArea(m_visibleArea) || !scaleAllows(feature->getScaleMinimum(), m_scaleDenominator))
            continue;
        const std::optional<QColor> colour = s57FeatureColour(
            {int(feature->getCode()), primitive, feature->getAttributeValue(0), feature->getAttributeValue(1)},
            m_maxDepth);
        if (!colour)
            continue;
        const std::vector<float>& mesh = meshOf(*feature);
        if (mesh.empty())
            continue;
        gl->glUniform4f(m_colour, float(colour->redF()), float(colour->greenF()), float(colour->blueF()),
                        float(colour->alphaF()));
        // Three floats of 4 bytes give the stride of 12. A mesh of 18 floats is 6 vertices: two
        // triangles for an area, a strip of five segments for a line.
        gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 12, mesh.data());
        gl->glDrawArrays(primitive == 2 ? GL_LINE_STRIP : GL_TRIANGLES, 0, GLsizei(mesh.size() / 3));
        ++m_drawn;
    }

    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
    gl->glDisableVertexAttribArray(GLuint(m_position));
    gl->glEnable(GL_DEPTH_TEST);
    gl->glUseProgram(0);
}

bool DeviceChartS57Renderer::mousePanEvent(QPoint mousePoint, QPoint lastMousePoint)
{
    if (!m_view)
        return false;
    QVector3D now;
    QVector3D last;
    if (!m_view->getWorldCoordinate(float(lastMousePoint.x()), float(lastMousePoint.y()), last) ||
        !m_view->getWorldCoordinate(float(mousePoint.x()), float(mousePoint.y()), now))
        return false;
    // The camera moves against the pointer so that the chart follows it: dragging from world x 10
    // to 14 shifts the camera by -4. Its height is left alone.
    const QVector3D move = last - now;
    m_view->getCamera().translate(QVector3D(move.x(), move.y(), 0.0f));
    return true;
}

} // namespace views

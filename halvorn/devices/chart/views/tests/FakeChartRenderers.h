#pragma once
// Chart renderers of the view tests: each fills its band of the view with a
// colour and logs its paints, and shows which scene centre it was given.

#include "opengl/chart/ChartRendererBase.h"
#include "opengl/render/GLContext.h"

#include <QColor>
#include <QOpenGLFunctions>
#include <QRect>
#include <QStringList>

namespace views {
namespace test {

class FakeChartRenderer : public opengl::ChartRendererBase {
public:
    FakeChartRenderer(QString name, QColor colour, QRect area, QStringList* log)
        : m_name(std::move(name)), m_colour(colour), m_area(area), m_log(log)
    {
    }
    void initialiseGL(opengl::GLContext&) override {}
    void paintGL(opengl::GLContext& gl) override
    {
        if (m_log)
            m_log->append(m_name);
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(m_area.x(), m_area.y(), m_area.width(), m_area.height());
        gl->glClearColor(float(m_colour.redF()), float(m_colour.greenF()), float(m_colour.blueF()), 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glDisable(GL_SCISSOR_TEST);
    }
    void cleanup(opengl::GLContext&) override {}
    QRectF boundingBox() override { return QRectF(-100, -100, 200, 200); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    QString getLabel() override { return m_name; }

    const opengl::SceneCentreSourcePtr& sceneCentre() const { return m_sceneCentre; }
    const opengl::ChartDisplayPtr& chartDisplay() const { return m_chart; }

private:
    QString m_name;
    QColor m_colour;
    QRect m_area;
    QStringList* m_log;
};

// A fixed position standing for a device's scene centre.
class FixedCentre : public opengl::SceneCentreSource {
public:
    explicit FixedCentre(app::CLatLong centre) : m_centre(centre) {}
    void getSceneCentre(app::CLatLong& centre) override { centre = m_centre; }

private:
    app::CLatLong m_centre;
};

} // namespace test
} // namespace views

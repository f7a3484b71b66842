/*
 * Stands in for a real renderer in tests, with results set through public fields and calls written
 * down as text. Most drawing and input calls end in one log line that starts with the renderer's
 * name, so several renderers can share a log and their relative order stays visible. Plain queries
 * return their field and leave the log alone.
 */
#pragma once
// A renderer for tests that writes every call it gets into a shared log and
// reports the hit, box, label and geographic point it is given.

#include "opengl/render/GLRendererBase.h"

#include <QStringList>

namespace opengl {
namespace test {

class RecordingRenderer : public GLRendererBase {
public:
    // The log is borrowed and must outlive the renderer; null turns logging off.
    RecordingRenderer(QString name, uchar layer, QStringList* log, QObject* parent = nullptr)
        : GLRendererBase(parent), m_name(std::move(name)), m_log(log)
    {
        setLayer(layer);
    }

    void initialiseGL(GLContext&) override { record("init"); }
    void paintGL(GLContext&) override { record("paint"); }
    void cleanup(GLContext&) override { record("cleanup"); }
    QRectF boundingBox() override { return box; }
    bool hitTest(QVector3D, QVector3D, double, double& distance) override
    {
        // Written on a miss as well, so a caller must go by the return value.
        distance = hitDistance;
        return hits;
    }
    QString getLabel() override { return label; }
    QVector3D getGeographicPointAt(QVector3D point) override
    {
        // Without a point of its own it falls back to the base's marker for no position.
        return hasGeo ? geo : GLRendererBase::getGeographicPointAt(point);
    }
    QString getStatusInfoAt(QVector3D) override { return statusInfo; }
    void onPropertyChanged(int key, QVariant value) override
    {
        record(QStringLiteral("property %1=%2").arg(key).arg(value.toString()));
    }
    // Keeps just the size of each announced list, outside the log, so adding renderers does not
    // disturb logged call orders.
    void onRendererListUpdated(QList<GLRendererBase*> renderers) override { listSizes.append(renderers.size()); }
    void mouseFocusRelease() override { record("focus released"); }
    void mousePressEvent(QMouseEvent*, QVector3D world, QVector3D, double, Qt::CursorShape&) override
    {
        // Fixed to one decimal: a press at (1, 2.5) logs "press 1.0,2.5".
        record(QStringLiteral("press %1,%2").arg(double(world.x()), 0, 'f', 1).arg(double(world.y()), 0, 'f', 1));
    }

    QRectF box;
    bool hits = false;
    double hitDistance = 0.0;
    QString label;
    bool hasGeo = false;
    QVector3D geo;
    QString statusInfo;
    QList<int> listSizes;

private:
    void record(const QString& what)
    {
        if (m_log)
            m_log->append(m_name + QLatin1Char(' ') + what);
    }

    QString m_name;
    QStringList* m_log;
};

} // namespace test
} // namespace opengl

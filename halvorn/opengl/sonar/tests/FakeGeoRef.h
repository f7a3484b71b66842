/*
 * Counts the calls made on geo-referencing markers in a log that the test owns. The source hands
 * the same log to each set of markers it makes, so the counts add up over all of them and can
 * still be read once the markers are gone.
 */
#pragma once
// Geo-referencing markers for the sonar view's tests: they record what the
// view asks of them and take mouse input when told to.

#include "opengl/sonar/GeoRefMarkers.h"

#include <QObject>

namespace opengl {
namespace test {

// Held by reference in the source and its markers, so it must outlive both.
struct MarkerLog {
    int created = 0;
    int paints = 0;
    int cleanups = 0;
    int presses = 0;
    int moves = 0;
    int releases = 0;
    bool enabled = false;
    bool takeMouse = false;
};

class FakeMarkers : public GeoRefMarkers {
public:
    explicit FakeMarkers(MarkerLog& log) : m_log(log) {}
    void setEnabled(bool enabled) override { m_log.enabled = enabled; }
    // Reads the shared log, so it also shows a change made through other markers of the same
    // source.
    bool isEnabled() const override { return m_log.enabled; }
    void paintGL(GLContext&) override { ++m_log.paints; }
    void cleanup(GLContext&) override { ++m_log.cleanups; }
    // The comma counts the call first and then returns takeMouse, the test's choice whether the
    // event is taken.
    bool mousePressEvent(QMouseEvent*, QVector3D) override { return ++m_log.presses, m_log.takeMouse; }
    bool mouseMoveEvent(QMouseEvent*, QVector3D) override { return ++m_log.moves, m_log.takeMouse; }
    bool mouseReleaseEvent(QMouseEvent*) override { return ++m_log.releases, m_log.takeMouse; }

private:
    MarkerLog& m_log;
};

class FakeGeoRefSource : public QObject, public GeoRefSource {
    Q_OBJECT
public:
    FakeGeoRefSource(MarkerLog& log, int mode) : m_log(log), m_mode(mode) {}
    std::unique_ptr<GeoRefMarkers> createGeoRefMarkers() override
    {
        ++m_log.created;
        return std::make_unique<FakeMarkers>(m_log);
    }
    int positionReferenceMode() const override { return m_mode; }

signals:
    void enableGeoRefMarkers(bool enable);

private:
    MarkerLog& m_log;
    int m_mode;
};

} // namespace test
} // namespace opengl

#pragma once
// Feeds a 3-D sonar view's point stores from the synthetic seabed source, one
// swath per kSwathIntervalMs of the view's refresh tick: the live stream,
// one raw-point chunk and one sprite cloud holding a whole track, and the
// voxel store. It runs where no producer of 3-D points exists: the tests,
// and the demo, which asks for it with HALVORN_SONAR3D_TEST_POINTS in the
// program's environment. GUI thread only.

#include "devices/sonar3d/source/SeabedTestSource.h"

#include <QObject>

#include <memory>

namespace gui {
class Device3DSonar;
}
namespace opengl {
class RefreshTick;
}

namespace sonar3d {

class Device3DSonarRenderer;
struct PointCloudChunk;
struct SpriteCloud;

class SeabedTestFeed : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kEnvironmentSwitch = "HALVORN_SONAR3D_TEST_POINTS";
    static constexpr qint64 kSwathIntervalMs = 100;
    static constexpr int kSpriteCloudKey = 1;

    // Whether the program's environment asks for the feed.
    static bool requested();

    SeabedTestFeed(Device3DSonarRenderer* renderer, std::shared_ptr<gui::Device3DSonar> device,
                   opengl::RefreshTick* tick, QObject* parent = nullptr);
    ~SeabedTestFeed() override;

    long long swathsFed() const { return m_source.swathsMade(); }

public slots:
    void onRefreshTimeout(qint64 msecsElapsed);

private:
    void feedSwath();

    Device3DSonarRenderer* m_renderer;
    std::shared_ptr<gui::Device3DSonar> m_device;
    SeabedTestSource m_source;
    std::shared_ptr<PointCloudChunk> m_chunk;
    std::shared_ptr<SpriteCloud> m_cloud;
    qint64 m_sinceSwath = 0;
};

} // namespace sonar3d

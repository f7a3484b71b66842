/*
 * Turns refresh ticks into synthetic swaths and copies each one into the renderer's stores. The
 * constructor reserves a chunk and a sprite cloud at the device's origin, then listens to the
 * tick; elapsed time is accumulated and paid out as whole swaths. Live and voxel points keep local
 * east, up, north values, while the chunk and the cloud take the same points rotated to
 * earth-centred axes.
 */
#include "devices/sonar3d/views/SeabedTestFeed.h"

#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/render/Device3DSonarRenderer.h"
#include "devices/sonar3d/render/LocalFrame.h"

#include "opengl/widget/RefreshTick.h"

#include <logger/Log.h>

#include <vector>

namespace sonar3d {
namespace {

// Ring capacity for one full track: beams per swath times swaths per track.
constexpr std::size_t kTrackPoints = std::size_t(SeabedTestSource::kBeams) * SeabedTestSource::kSwathsPerTrack;

} // namespace

bool SeabedTestFeed::requested()
{
    // Only the variable's presence counts; setting it to 0 also turns the feed on.
    return qEnvironmentVariableIsSet(kEnvironmentSwitch);
}

SeabedTestFeed::SeabedTestFeed(Device3DSonarRenderer* renderer, std::shared_ptr<gui::Device3DSonar> device,
                               opengl::RefreshTick* tick, QObject* parent)
    : QObject(parent), m_renderer(renderer), m_device(std::move(device))
{
    const app::GeoPosition& origin = m_device->origin();
    m_chunk = m_renderer->addPointCloudChunk(origin.xyz(), kTrackPoints);
    const LocalFrame frame = LocalFrame::at(origin.position());
    // Half the track's length beyond its nearest edge, which together with the negative depth
    // gives the middle of the seabed patch.
    const float middleNorth = SeabedTestSource::kNearestNorth +
                              0.5f * SeabedTestSource::kSwathSpacing * SeabedTestSource::kSwathsPerTrack;
    const app::Vec3 middle = frame.toEarthCentred({0.0, -double(SeabedTestSource::kDepth), double(middleNorth)});
    m_cloud = m_renderer->addSpriteCloud(kSpriteCloudKey, origin.xyz() + middle, origin, kTrackPoints);
    if (tick)
        connect(tick, &opengl::RefreshTick::refreshTimeout, this, &SeabedTestFeed::onRefreshTimeout);
    SYS_LOG(info) << "3-D sonar view fed from the synthetic seabed source (" << kEnvironmentSwitch << ")";
}

SeabedTestFeed::~SeabedTestFeed() = default;

void SeabedTestFeed::onRefreshTimeout(qint64 msecsElapsed)
{
    m_sinceSwath += msecsElapsed;
    // The remainder is carried over, so the average rate holds for any tick length: 250 ms feeds
    // two swaths and leaves 50 ms. A long pause is caught up in one call.
    while (m_sinceSwath >= kSwathIntervalMs) {
        m_sinceSwath -= kSwathIntervalMs;
        feedSwath();
    }
}

void SeabedTestFeed::feedSwath()
{
    const std::vector<SeabedPoint> swath = m_source.nextSwath();
    const app::GeoPosition& origin = m_device->origin();
    const LocalFrame frame = LocalFrame::at(origin.position());

    std::vector<GpuPoint> live, fixed;
    live.reserve(swath.size());
    fixed.reserve(swath.size());
    for (const SeabedPoint& p : swath) {
        live.push_back({p.east, p.up, p.north, p.intensity});
        // Only the offset from the origin is narrowed to float. Full earth-centred coordinates run
        // to millions of metres, where a float resolves about half a metre.
        const app::Vec3 offset = frame.toEarthCentred({double(p.east), double(p.up), double(p.north)});
        fixed.push_back({float(offset.x), float(offset.y), float(offset.z), p.intensity});
        SourcePoint source;
        source.value = p.intensity;
        source.x = p.east;
        source.y = p.up;
        source.z = p.north;
        m_renderer->addVoxelPoint(source, origin);
    }
    m_renderer->appendLivePoints(live.data(), live.size());
    if (m_chunk)
        m_chunk->ring.append(fixed.data(), fixed.size());
    if (m_cloud)
        m_cloud->ring.append(fixed.data(), fixed.size());
}

} // namespace sonar3d

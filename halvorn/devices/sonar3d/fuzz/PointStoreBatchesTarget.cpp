// Any bytes as a run of batches at the point store's append calls: ring
// appends and uploads, live-stream appends and frames, voxel points with a
// cell size. Every upload must stay inside its ring, every live frame inside
// the live buffer, and a refused point must leave the stores unchanged.

#include "devices/sonar3d/render/LiveStream.h"
#include "devices/sonar3d/render/PointRing.h"
#include "devices/sonar3d/render/VoxelStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool take(void* out, std::size_t n)
    {
        if (size - at < n)
            return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    std::uint16_t capacity = 0;
    if (!in.take(&capacity, sizeof capacity))
        return 0;
    sonar3d::PointRing ring(capacity % 2048);
    std::vector<sonar3d::GpuPoint> buffer(ring.capacity());
    sonar3d::LiveStream live;
    sonar3d::VoxelStore voxels;
    const app::GeoPosition origin(app::CLatLong(1e-10, 0.0, 0.0));

    std::uint8_t op = 0;
    while (in.take(&op, 1)) {
        std::uint16_t count = 0;
        if (!in.take(&count, sizeof count))
            break;
        // The batch is what the input still holds, repeated up to `count` points.
        std::vector<sonar3d::GpuPoint> batch;
        sonar3d::GpuPoint p;
        while (batch.size() < count && in.take(&p, sizeof p))
            batch.push_back(p);
        const std::size_t stored = batch.size();
        for (std::size_t i = stored; stored > 0 && i < std::size_t(count) * 4; ++i)
            batch.push_back(batch[i % stored]);
        switch (op % 4) {
        case 0:
            check(ring.append(batch.data(), batch.size()) <= batch.size());
            break;
        case 1: {
            sonar3d::RingUpload upload;
            if (ring.takeUpload(upload))
                for (int c = 0; c < upload.copyCount; ++c) {
                    const sonar3d::RingCopy& copy = upload.copies[c];
                    check(copy.source + copy.count <= upload.points.size());
                    check(copy.slot + copy.count <= buffer.size());
                    std::memcpy(buffer.data() + copy.slot, upload.points.data() + copy.source,
                                copy.count * sizeof(sonar3d::GpuPoint));
                }
            check(ring.drawnCount() <= ring.capacity());
            break;
        }
        case 2: {
            live.append(batch.data(), batch.size());
            std::vector<sonar3d::GpuPoint> frame;
            if (live.takeFrame(frame))
                check(frame.size() <= sonar3d::LiveStream::kCapacity);
            check(live.waitingFrames() <= sonar3d::LiveStream::kMaxWaitingFrames);
            break;
        }
        default:
            for (const sonar3d::GpuPoint& q : batch) {
                sonar3d::SourcePoint s;
                s.value = q.intensity;
                s.x = q.x;
                s.y = q.y;
                s.z = q.z;
                const std::size_t before = voxels.sourcePointCount();
                const bool taken = voxels.addPoint(s, origin, q.x == 0.0f ? 0.125f : q.x);
                check(voxels.sourcePointCount() == before + (taken ? 1 : 0));
            }
            break;
        }
    }
    return 0;
}

/*
 * Carries frames, parameters and configuration calls to the thread that processes them, and
 * converts targets between image boxes and metres. The posting methods wrap their work in
 * runAndDeliver(), which lets the tracker collect statuses through emitStatus() and hands them to
 * the sink once processing has returned. The polar conversions go through the frame's bearing
 * table and range, the rendered-view ones through a scale and an origin.
 */
#include "tracking/framework/TargetTracking.h"

#include <algorithm>
#include <cmath>

namespace tracking {

namespace {
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
} // namespace

TargetTracking::TargetTracking(StatusSink statusSink, bool synchronous)
    : NonBlockingProcessing(synchronous), m_statusSink(std::move(statusSink))
{
}

bool TargetTracking::post(const CTgtImg& frame, FrameId id)
{
    // The task may refer to the caller's frame because it has finished before post() returns.
    if (isSynchronous())
        return postTask([this, &frame, id] { runAndDeliver([&] { processImage(frame, id); }); });
    auto copy = std::make_shared<CTgtImg>(frame);
    return postTask([this, copy, id] { runAndDeliver([&] { processImage(*copy, id); }); });
}

bool TargetTracking::post(const ViewImageFrame& frame)
{
    // The capture copies the matrix header but not the pixels, so the caller must leave them
    // unchanged until the frame has been processed.
    return postTask([this, frame] { runAndDeliver([&] { processMat(frame, 0); }); });
}

void TargetTracking::queueParameters(std::unique_ptr<ParameterRecord> parameters)
{
    if (!parameters)
        return;
    {
        std::lock_guard<std::mutex> lock(m_queuedParametersMutex);
        // A record still in the slot means its task has not picked it up. If A, B and C arrive
        // before the worker gets there, one task is queued and it applies C.
        const bool taskWaiting = m_queuedParameters != nullptr;
        m_queuedParameters = std::move(parameters);
        if (taskWaiting)
            return;   // the task already queued applies the newer record
    }
    const bool queued = postTask([this] {
        std::unique_ptr<ParameterRecord> latest;
        {
            std::lock_guard<std::mutex> lock(m_queuedParametersMutex);
            // Emptying the slot under the mutex makes the next queueParameters() post a new task;
            // the record is applied after the mutex is released.
            latest = std::move(m_queuedParameters);
        }
        if (latest)
            runAndDeliver([&] { setParameters(*latest); });
    });
    if (!queued) {
        std::lock_guard<std::mutex> lock(m_queuedParametersMutex);
        m_queuedParameters.reset();
    }
}

bool TargetTracking::queueCall(std::function<void()> call)
{
    if (!call)
        return false;
    return postTask([this, call = std::move(call)] { runAndDeliver(call); });
}

void TargetTracking::setRegionTransform(const std::array<float, 16>& matrix)
{
    std::lock_guard<std::recursive_mutex> lock(processorLock());
    m_regionTransform = matrix;
}

void TargetTracking::toRegionCoordinates(const CV3& p, double& x, double& y) const
{
    const auto& m = m_regionTransform;
    // Elements 12 and 13 are the translation. The point's z is ignored, and the identity matrix
    // set at construction gives back p.x and p.y.
    x = double(m[0]) * p.x + double(m[4]) * p.y + double(m[12]);
    y = double(m[1]) * p.x + double(m[5]) * p.y + double(m[13]);
}

void TargetTracking::emitStatus(const TargetTrackingStatus& status) { m_pendingStatus.push_back(status); }

void TargetTracking::deliverStatusNow(const TargetTrackingStatus& status)
{
    if (m_statusSink)
        m_statusSink(status);
}

void TargetTracking::runAndDeliver(const std::function<void()>& process)
{
    process();
    std::vector<TargetTrackingStatus> ready;
    // The list is emptied before the sink runs, so a sink that causes more processing on this
    // thread cannot change the list being walked. Without a sink the statuses are dropped here and
    // do not pile up.
    ready.swap(m_pendingStatus);
    if (!m_statusSink)
        return;
    for (const TargetTrackingStatus& status : ready)
        m_statusSink(status);
}

bool TargetTracking::Target::setDimensionsFromBox(const CTgtImg& frame, const cv::Rect2d& box)
{
    const std::vector<double>& table = frame.m_header.m_bearings;
    if (table.empty() || frame.m_rangeCount == 0)
        return false;
    const double cx = box.x + box.width / 2.0;
    const double cy = box.y + box.height / 2.0;
    // Written as a negation so that NaN fails too; the bound keeps the casts to int in range.
    if (!(std::fabs(cx) < 1e9 && std::fabs(cy) < 1e9))
        return false;
    const int c = static_cast<int>(cx);
    const int r = static_cast<int>(cy);
    if (!frame.pixelToRangeBearing(r, c, range, bearing))
        return false;
    // A box 50 lines high in a frame of 500 lines and 40 m range is 4 m high.
    height = box.height / double(frame.m_rangeCount) * frame.getRange();
    const int last = static_cast<int>(table.size()) - 1;
    auto clampIndex = [last](double v) {
        if (!(v > 0))
            return 0;
        return v >= last ? last : static_cast<int>(std::floor(v));
    };
    const int first = clampIndex(std::floor(box.x));
    const int end = clampIndex(std::floor(box.x + box.width));
    // The width is an arc length, which takes the table's bearings as radians although the
    // target's bearing is in degrees. At 20 m, edges at -0.05 and 0.05 give 2 m.
    width = range * std::fabs(table[std::size_t(end)] - table[std::size_t(first)]);
    position.x = range * std::sin(bearing * kDegreesToRadians);
    position.y = range * std::cos(bearing * kDegreesToRadians);
    position.z = 0.0;
    return true;
}

bool TargetTracking::Target::boxFromDimensions(const CTgtImg& frame, cv::Rect2d& box) const
{
    int row = 0;
    int column = 0;
    if (!frame.rangeBearingToPixel(range, bearing, row, column))
        return false;
    const double fullRange = frame.getRange();
    if (!(fullRange > 0) || !(range > 0))
        return false;
    const double rows = height / fullRange * double(frame.m_rangeCount);
    // Half the angle the target spans, in radians: the arc formula turned round, hence the
    // division by range and the check above it.
    const double half = width / range / 2.0;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!frame.rangeBearingToPixel(range, bearing - half * kRadiansToDegrees, r1, c1)
        || !frame.rangeBearingToPixel(range, bearing + half * kRadiansToDegrees, r2, c2))
        return false;
    const double columns = std::abs(c2 - c1);
    // The centre is kept with the unrounded size and only the extent is floored: 49.6 rows start
    // 24.8 above the centre and are 49 high.
    box = cv::Rect2d(column - columns / 2.0, row - rows / 2.0, std::floor(columns), std::floor(rows));
    return true;
}

bool TargetTracking::Target::setDimensionsFromBox(const ViewImageFrame& frame, const cv::Rect2d& box)
{
    const double scale = frame.pixelsPerMetre;
    width = box.width / scale;
    height = box.height / scale;
    position.x = (box.x + box.width / 2.0 - frame.originColumn) / scale;
    // Image rows count downwards and y upwards, hence the flip. With 400 rows, origin column 200,
    // origin row 0 and 10 pixels a metre, a box centred at (250, 300) lies at x 5, y 10.
    position.y = (frame.image.rows - (box.y + box.height / 2.0) - frame.originRow) / scale;
    position.z = 0.0;
    range = std::sqrt(position.x * position.x + position.y * position.y);
    if (position.x == 0.0) {
        bearing = position.y > 0 ? 0.0 : 180.0;
    } else {
        // Turns the angle from the x axis into one clockwise from the y axis. For x -1, y 0 that
        // is 90 - 180 = -90, wrapped to 270.
        bearing = std::fmod(90.0 - std::atan2(position.y, position.x) * kRadiansToDegrees, 360.0);
        if (bearing < 0)
            bearing += 360.0;
    }
    return true;
}

bool TargetTracking::Target::boxFromDimensions(const ViewImageFrame& frame, cv::Rect2d& box) const
{
    const double scale = frame.pixelsPerMetre;
    const double w = std::floor(width * scale);
    const double h = std::floor(height * scale);
    // Works from the position alone; range and bearing are not read, so a changed target needs its
    // position updated as well.
    box.x = position.x * scale + frame.originColumn - w / 2.0;
    box.y = frame.image.rows - (position.y * scale + frame.originRow) - h / 2.0;
    box.width = w;
    box.height = h;
    return true;
}

} // namespace tracking

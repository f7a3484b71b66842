/*
 * Turns a stream of direction vectors into per-face progress and colour steps. Two flags carry a
 * reset: one for the next draw, one for the next vector, whichever comes first. A vector clears
 * both, but a draw clears only its own, so the following vector still does nothing but reset.
 */
#include "opengl/scene/CalibrationCoverage.h"

namespace opengl {

CalibrationCoverage::CalibrationCoverage(std::vector<QVector3D> faceNormals)
    : m_NORMALS(std::move(faceNormals)), m_calibrationProgress(m_NORMALS.size(), uncalibrated)
{
}

CalibrationCoverage::Step CalibrationCoverage::illuminate(const QVector3D& vector)
{
    Step step;
    if (m_resetCalibration || m_resetRequested) {
        m_resetCalibration = false;
        m_resetRequested = false;
        m_lastIndex.reset();
        step.resetColours = true;
        return step;
    }
    if (m_NORMALS.empty())
        return step;

    std::size_t chosen = 0;
    // With normals of equal length, the largest dot product marks the smallest angle. A tie keeps
    // the lower index.
    float best = QVector3D::dotProduct(m_NORMALS[0], vector);
    for (std::size_t i = 1; i < m_NORMALS.size(); ++i) {
        const float dot = QVector3D::dotProduct(m_NORMALS[i], vector);
        if (dot > best) {
            best = dot;
            chosen = i;
        }
    }
    step.face = chosen;
    // Staying on a face does not count as a second visit: the faces A, A, B, A calibrate A only at
    // the last vector.
    const bool moved = !m_lastIndex || *m_lastIndex != chosen;
    m_lastIndex = chosen;
    int& state = m_calibrationProgress[chosen];
    if (state == calibrated)
        return step;
    // Each face adds an equal share to each percentage, 5 points with 20 faces.
    const float share = 100.0f / static_cast<float>(m_NORMALS.size());
    if (state == firstPass) {
        if (moved) {
            step.colour = kCalibrated;
            state = calibrated;
            m_progress2 += share;
        }
    } else {
        step.colour = kFirstPass;
        state = firstPass;
        m_progress += share;
    }
    return step;
}

void CalibrationCoverage::resetCalibration()
{
    m_resetCalibration = true;
    m_resetRequested = true;
    m_progress = 0.0f;
    m_progress2 = 0.0f;
    std::fill(m_calibrationProgress.begin(), m_calibrationProgress.end(), uncalibrated);
    m_lastIndex.reset();
}

bool CalibrationCoverage::takePendingReset()
{
    if (!m_resetCalibration)
        return false;
    m_resetCalibration = false;
    m_progress = 0.0f;
    m_progress2 = 0.0f;
    return true;
}

} // namespace opengl

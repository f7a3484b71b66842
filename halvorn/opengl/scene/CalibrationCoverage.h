#pragma once
// Which directions a compass or attitude sensor has been turned through
// during calibration. Each face of a mesh has an outward normal; every
// calibration vector picks the face it points most nearly along. A face turns
// first-pass on its first visit and calibrated when a vector lands on it again
// after having left it. The mesh turns the returned steps into colours.

#include <QVector3D>

#include <cstddef>
#include <optional>
#include <vector>

namespace opengl {

// Face colour indexes as the "scene_objects" program shows them.
constexpr float kCalibrated = 1.0f;
constexpr float kFirstPass = 0.5f;
constexpr float kBaseColour = 0.0f;
constexpr float kUncalibrated = -0.5f;

class CalibrationCoverage {
public:
    enum State : int { uncalibrated = 0, firstPass = -1, calibrated = 1 };

    struct Step {
        bool resetColours = false;      // repaint every face as uncalibrated
        std::optional<std::size_t> face;
        std::optional<float> colour;    // the face's new colour index, if it changes
    };

    explicit CalibrationCoverage(std::vector<QVector3D> faceNormals);

    // The first vector after construction or a reset only resets the colours.
    Step illuminate(const QVector3D& vector);
    void resetCalibration();
    // A reset the next draw must paint; taking it zeroes the percentages.
    bool takePendingReset();

    int getCalibrationProgress() const { return static_cast<int>(m_progress); }
    int getCalibrationProgress2() const { return static_cast<int>(m_progress2); }
    State state(std::size_t face) const { return static_cast<State>(m_calibrationProgress[face]); }
    std::size_t faceCount() const { return m_NORMALS.size(); }
    const std::vector<QVector3D>& normals() const { return m_NORMALS; }

private:
    std::vector<QVector3D> m_NORMALS;
    std::vector<int> m_calibrationProgress;
    bool m_resetCalibration = true;
    bool m_resetRequested = true;            // the next vector only resets
    std::optional<std::size_t> m_lastIndex;  // face of the previous vector
    float m_progress = 0.0f;
    float m_progress2 = 0.0f;
};

} // namespace opengl

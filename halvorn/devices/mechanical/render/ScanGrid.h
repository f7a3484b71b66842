#pragma once
// A scanning sonar's range and bearing grid as geometry: the outer arc, the
// range rings at a rounded spacing, the bearing lines (the cardinal ones the
// sector holds and its two limits) and the labels. No OpenGL: the grid
// renderers draw it.

#include <QString>
#include <QVector3D>

#include <vector>

namespace opengl {

struct ScanGridLabel {
    QString text;
    QVector3D position;
    float rotation = 0.0f;   // degrees about Z
    int alignment = 0;       // Qt alignment flags
};

struct ScanGridInput {
    double startBearing = 0.0;
    double endBearing = 360.0;
    double range = 10.0;    // metres
    bool continuous = false;
    int unitSystem = 0;
    unsigned segments = 720;
    bool withLabels = true;
};

struct ScanGrid {
    std::vector<float> arc;                  // three floats a vertex
    std::vector<std::vector<float>> rings;
    std::vector<float> bearingLines;         // six floats a line: head, rim
    std::vector<ScanGridLabel> labels;
    double spacing = 0.0;                    // metres between rings
    std::size_t startLineOffset = 0;         // float offsets into bearingLines
    std::size_t endLineOffset = 0;
    bool rangeLabelsOnNorthSouthLine = false;
};

ScanGrid buildScanGrid(const ScanGridInput& in);
// The device label drawn at the head: the part of the display name after its
// first '-', or "ID n" when that part is empty or is the device ID itself.
QString headLabel(const QString& displayName, unsigned deviceId);

} // namespace opengl

#pragma once
// The rows of the target database as the trackers and the reports see them.
// Times are seconds since 1970-01-01 00:00:00 UTC (CTime80 values).

#include <string>

namespace tracking {

struct DatabaseVersion {
    int version = 0;
    std::string info;
};

struct TargetType {
    int id = 0;
    std::string name;
};

struct TrackingParameterSet {
    std::string application;
    std::string model;
    int sensitivity = 0;
    int minFrames = 0;
    double minDistance = 0.0;
    double changeTime = 0.0;

    // changeTime is not compared; minDistance within 0.0001.
    bool operator==(const TrackingParameterSet& other) const;
    bool operator!=(const TrackingParameterSet& other) const { return !(*this == other); }
};

struct TargetSummary {
    std::string targetId;
    double endTime = 0.0;
    double endX = 0.0;
    double endY = 0.0;
    double avgWidth = 0.0;
    double avgHeight = 0.0;
    double avgProbability = 0.0;
    int numFrames = 0;
    int typeId = 0;
    double trackerValue = 0.0;   // the trained-model tracker's own; not stored
    double startTime = 0.0;
    double startX = 0.0;
    double startY = 0.0;
};

struct TargetDetail {
    std::string targetId;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double detectTime = 0.0;
    int probability = 0;
};

} // namespace tracking

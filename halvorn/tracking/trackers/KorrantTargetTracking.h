#pragma once
// The Korrant tracker: finds small echoes in every frame with its own
// image chain, follows each with the base's tracker kind, classifies the
// followed targets by range, size, track age and drift with the tidal
// flow, and logs every probable target to a CSV file.
//
// Velocities come from the frames' ping times, so a replay at any speed
// gives the same values. Locks: the processor lock, then the log mutex.

#include "tracking/trackers/BasicTargetTracking.h"
#include "tracking/trackers/RunMorphology.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <string>

namespace tracking {

class KorrantTargetTracking : public BasicTargetTracking {
public:
    enum ETargetFlags : int {
        InRange = 0x01,
        Large = 0x02,
        Small = 0x04,
        TooClose = 0x08,
        Possible = 0x10,
        Potential = 0x20,
        Probable = 0x40,
        Tidal = 0x80,
    };

    class Parameters : public BasicTargetTracking::Parameters {
    public:
        bool applyRangeFilter = true;
        int minTargetWidth = 500;   // mm
        int maxTargetWidth = 2000;
        int minTargetHeight = 500;
        int maxTargetHeight = 2000;
        int minRange = 0;
        int maxRange = 120000;
        int alertDistance = 5000;
        unsigned minFramesForValidTarget = 5;
        int tidalFlowX = 0;   // mm/s
        int tidalFlowY = 0;
        int sensitivity = 90;   // the settings page's own value; no step reads it
        bool writeToCsv = false;
        std::string csvFolder;

        void save(boost::property_tree::ptree& tree) const;
        void load(const boost::property_tree::ptree& tree);
    };

    KorrantTargetTracking(StatusSink statusSink, bool synchronous);
    ~KorrantTargetTracking() override;

    void setParameters(const ParameterRecord& parameters) override;
    void selectTarget(const CTgtImg&, const CV3&) override {}
    void processImage(const CTgtImg& frame, FrameId id) override;
    void detectInImage(const CTgtImg& frame, TargetTrackingStatus& status) override;

    // Sets the classification bits of a target from its range and size.
    static void classify(Target& target, const Parameters& parameters);
    // The per-range-line gain: 0.08 at the nearest line rising towards 1.0.
    static float compensation(int line, int lines);

    std::string logFileName();

private:
    void openLog();
    void writeRow(const Target& target, const TrackedObject& object, double pingTime);

    Parameters m_parameters;
    const std::string m_logTimeFormat = "%Y-%m-%dT%H:%M:%S%F";
    const char m_separator = ',';
    std::mutex m_logMutex;
    std::string m_logFileName;
    std::ofstream m_logFile;
    std::string m_logFolder;   // the folder the open file was started in
    std::optional<double> m_lastPingTime;
    const int m_thresholdHalfBlock = 20;
    cv::Mat m_structuringElement;
    RunMorphology m_morphology;   // the erosion and dilation by that element, on the worker only
    bool m_morphologyByRuns = false;
    cv::Mat m_runningAverage;
    const int m_averagingWeight = 50;
};

} // namespace tracking

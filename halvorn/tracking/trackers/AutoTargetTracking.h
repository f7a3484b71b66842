#pragma once
// The automatic tracker: finds a template picture at three sizes and twelve
// orientations in every image (or, without a template, the base's
// candidates within size limits), starts a tracker on every detection that
// overlaps no followed target, confirms a track once it has lived longer
// than `confirmFrames` and drops a young track that has hardly moved.

#include "tracking/trackers/BasicTargetTracking.h"
#include "tracking/trackers/TemplateSearch.h"

#include <string>

namespace tracking {

class AutoTargetTracking : public BasicTargetTracking {
public:
    // Peaks taken from one match result at most: a flat result (a match
    // threshold of 0 at sensitivity 100) would otherwise yield without end.
    static constexpr int kMaxPeaksPerMatch = 64;

    class Parameters : public BasicTargetTracking::Parameters {
    public:
        Parameters() { sensitivity = 23; }
        double minLength = 0.14;   // metres
        double minHeight = 0.1;
        double maxLength = 0.5;
        double maxHeight = 0.5;
        bool useTemplate = true;
        unsigned confirmFrames = 5;
        double minMovement = 0.05;
        std::string templateFile;   // read at every setParameters while useTemplate is set

        void save(boost::property_tree::ptree& tree) const;
        void load(const boost::property_tree::ptree& tree);
    };

    AutoTargetTracking(StatusSink statusSink, bool synchronous);
    ~AutoTargetTracking() override;

    void setParameters(const ParameterRecord& parameters) override;
    void selectTarget(const CTgtImg&, const CV3&) override {}
    void processMat(const ViewImageFrame& frame, FrameId id) override;
    void processImage(const CTgtImg& frame, FrameId id) override;
    void detectInMat(const ViewImageFrame& frame, TargetTrackingStatus& status) override;
    void detectInImage(const CTgtImg& frame, TargetTrackingStatus& status) override;

    // The match threshold of a sensitivity: (100 - sensitivity) / 100.
    static double matchThreshold(unsigned sensitivity);
    // The template turned by `degrees` on a canvas that holds all of it.
    static cv::Mat rotated(const cv::Mat& image, double degrees);
    // The template picture of a file as 8-bit grey, its range scaled to 8 bits; empty when unreadable.
    static cv::Mat templateFromFile(const std::string& file);
    // The 36 templates searched for, in the order their targets are taken:
    // the base at 1.1, 1.0 and 0.9 of its size, each turned 0, 30 ... 330
    // degrees. Throws cv::Exception when a size rounds to nothing.
    static std::vector<cv::Mat> searchedTemplates(const cv::Mat& base);

private:
    void detectAuto(const Frame& frame, TargetTrackingStatus& status);
    void matchTemplates(const Frame& frame, TargetTrackingStatus& status);
    void step(const Frame& frame, FrameId id);

    Parameters m_parameters;
    cv::Mat m_templateImage;
    TemplateSearch m_search;   // the frame's sums, kept from frame to frame
};

} // namespace tracking

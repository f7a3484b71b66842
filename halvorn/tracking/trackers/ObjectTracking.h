#pragma once
// The pipe-lay tracker: follows one object, the cross-section of the pipe
// being laid. While it follows nothing it picks a candidate itself (a
// template matched at eleven scales, or the base's detection), and it
// restarts when the followed box changes width by more than 30 %, or,
// with the gate applied, when the pipe lies inside the gate.

#include "tracking/trackers/BasicTargetTracking.h"

namespace tracking {

class ObjectTracking : public BasicTargetTracking {
public:
    class Parameters : public BasicTargetTracking::Parameters {
    public:
        CV3 guideSize {0.36, 0.36, 0.0};   // metres: x across the beams, y along the range

        void save(boost::property_tree::ptree& node) const;
        void load(const boost::property_tree::ptree& node);
    };

    ObjectTracking(StatusSink statusSink, bool synchronous);
    ~ObjectTracking() override;

    void setParameters(const ParameterRecord& parameters) override;
    void selectTarget(const CTgtImg&, const CV3&) override {}
    void setTemplateImage(const cv::Mat& image) override;
    void setMatchTemplateMethod(int method) override;
    void setSelectTemplate(int select) override;
    void processImage(const CTgtImg& frame, FrameId id) override;
    void detectInImage(const CTgtImg& frame, TargetTrackingStatus& status) override;

    void detectByTemplate(const CTgtImg& frame, TargetTrackingStatus& status);
    bool matchAtScale(const CTgtImg& frame, Target& candidate, const cv::Mat& image, double scale, double& minimum,
                      double& maximum);

private:
    // The box of the template scaled by `scale` where it matches best, and
    // the normalised scores; false when the scaled template does not fit.
    bool boxAtScale(const cv::Mat& image, double scale, cv::Rect2d& box, double& minimum, double& maximum) const;

    Parameters m_objectParameters;
    cv::Mat m_templateImage;
    int m_matchMethod = 0;
    int m_selectTemplate = 0;
};

} // namespace tracking

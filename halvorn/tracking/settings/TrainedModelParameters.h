#pragma once
// The trained-model tracker's parameter record: the model archive, the
// training-image folder, the detector threshold and the confirmation
// limits. Saved into its own child node; the GPU option is always cleared
// on loading.

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace tracking {

struct TrainedModelParameters {
    std::string modelFileName;
    bool createTrainingImages = false;   // not stored
    std::string trainingImagesFolder;
    double confidenceThreshold = 0.6;
    int numFrames = 10;
    double minDistance = 0.25;   // metres
    bool generateVideo = false;  // not stored
    std::string videoFileName;   // not stored
    bool useGpu = false;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

} // namespace tracking

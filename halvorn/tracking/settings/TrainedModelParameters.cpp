/*
 * Writes the trained-model tracker's parameters into one child of the caller's node and reads them
 * back over the current values. The two methods meet only through the key texts, so a key changed
 * in one must change in the other.
 */
#include "tracking/settings/TrainedModelParameters.h"

#include <boost/property_tree/ptree.hpp>

namespace tracking {

void TrainedModelParameters::save(boost::property_tree::ptree& node) const
{
    boost::property_tree::ptree& child = node.add_child("trained_model_tracking_parameters", {});
    child.put("trained_model_tracking_weights_file_name", modelFileName);
    child.put("trained_model_tracking_training_images_folder", trainingImagesFolder);
    child.put("trained_model_tracking_confidence_threshold", confidenceThreshold);
    child.put("trained_model_tracking_num_frames", numFrames);
    child.put("trained_model_tracking_min_distance", minDistance);
    // Written with the rest, though load does not read it back.
    child.put("trained_model_tracking_use_gpu", useGpu);
}

void TrainedModelParameters::load(const boost::property_tree::ptree& node)
{
    // Without this child nothing in the record changes. With it, an entry that is missing or does
    // not convert keeps its field: "ten" for the frame count leaves a fresh record at 10.
    const auto child = node.get_child_optional("trained_model_tracking_parameters");
    if (!child)
        return;
    modelFileName = child->get("trained_model_tracking_weights_file_name", modelFileName);
    trainingImagesFolder = child->get("trained_model_tracking_training_images_folder", trainingImagesFolder);
    confidenceThreshold = child->get("trained_model_tracking_confidence_threshold", confidenceThreshold);
    numFrames = child->get("trained_model_tracking_num_frames", numFrames);
    minDistance = child->get("trained_model_tracking_min_distance", minDistance);
    useGpu = false;   // never taken from a file
}

} // namespace tracking

/*
 * Moves the image filters' settings between their records and a boost property tree. Each save()
 * builds one child node with an entry per field, and the matching load() finds that child and
 * reads the same keys, so a key has to be spelled alike on both sides. A record whose node is
 * absent stays as it was.
 */
#include "tracking/filters/ImageFilteringParameters.h"

#include <boost/property_tree/ptree.hpp>

namespace tracking {

namespace {

using boost::property_tree::ptree;

// The first child of that name, or none.
const ptree* childNamed(const ptree& tree, const std::string& name)
{
    const auto found = tree.find(name);
    return found == tree.not_found() ? nullptr : &found->second;
}

template <typename T>
void read(const ptree& node, const char* key, T& field)
{
    // The field is its own default: with num_frames at 30 and the text "abc" in the tree, get()
    // hands back 30.
    field = node.get<T>(key, field);
}

} // namespace

void KernelFilterParameters::save(const std::string& node, ptree& tree) const
{
    // add_child() appends even beside a child of the same name, and load() takes the first one, so
    // the tree should not hold this node yet.
    ptree& child = tree.add_child(node, ptree());
    child.put("kernel_size", kernelSize);
}

void KernelFilterParameters::load(const std::string& node, const ptree& tree)
{
    if (const ptree* child = childNamed(tree, node))
        read(*child, "kernel_size", kernelSize);
}

void BackgroundEstimationParameters::save(ptree& tree) const
{
    ptree& child = tree.add_child("background_estimation_parameters", ptree());
    child.put("num_frames", numFrames);
    child.put("size_changed_threshold", sizeChangedThreshold);
}

void BackgroundEstimationParameters::load(const ptree& tree)
{
    if (const ptree* child = childNamed(tree, "background_estimation_parameters")) {
        read(*child, "num_frames", numFrames);
        read(*child, "size_changed_threshold", sizeChangedThreshold);
    }
}

void FastNlMeansDenoisingParameters::save(ptree& tree) const
{
    ptree& child = tree.add_child("fastnl_means_denoising_parameters", ptree());
    child.put("filter_strength", filterStrength);
    child.put("template_size", templateSize);
    child.put("search_size", searchSize);
}

void FastNlMeansDenoisingParameters::load(const ptree& tree)
{
    if (const ptree* child = childNamed(tree, "fastnl_means_denoising_parameters")) {
        read(*child, "filter_strength", filterStrength);
        read(*child, "template_size", templateSize);
        read(*child, "search_size", searchSize);
    }
}

} // namespace tracking

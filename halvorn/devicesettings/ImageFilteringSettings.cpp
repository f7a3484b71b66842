/*
 * Writes the chosen filter and the parameters of all the filters into one node, and reads them
 * back. Each parameter set makes its own child of that node, so the settings of filters not in use
 * are kept too. On load a missing child or key leaves the current value, which lets a partial node
 * be read over the defaults.
 */
#include "devicesettings/ImageFilteringSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

void BackgroundEstimationParameters::save(ptree& node) const
{
    NodeWriter w(addChild(node, kNodeName));
    w.put("num_frames", numFrames);
    w.put("size_changed_threshold", sizeChangedThreshold);
}

void BackgroundEstimationParameters::load(const ptree& node)
{
    if (const ptree* child = findChild(node, kNodeName)) {
        const NodeReader r(*child);
        r.read("num_frames", numFrames);
        r.read("size_changed_threshold", sizeChangedThreshold);
    }
}

// Five filters share this one type, so the caller passes the child's name; it is what keeps their
// kernel sizes apart.
void KernelFilterParameters::save(const std::string& name, ptree& node) const
{
    NodeWriter(addChild(node, name)).put("kernel_size", kernelSize);
}

void KernelFilterParameters::load(const std::string& name, const ptree& node)
{
    if (const ptree* child = findChild(node, name))
        NodeReader(*child).read("kernel_size", kernelSize);
}

void FastNlMeansDenoisingParameters::save(ptree& node) const
{
    NodeWriter w(addChild(node, kNodeName));
    w.put("filter_strength", filterStrength);
    w.put("template_size", templateSize);
    w.put("search_size", searchSize);
}

void FastNlMeansDenoisingParameters::load(const ptree& node)
{
    if (const ptree* child = findChild(node, kNodeName)) {
        const NodeReader r(*child);
        r.read("filter_strength", filterStrength);
        r.read("template_size", templateSize);
        r.read("search_size", searchSize);
    }
}

void ImageFilteringSettings::save(ptree& parent) const
{
    NodeWriter w(addChild(parent, kNodeName));
    w.put("type", static_cast<std::int32_t>(type));
    // The children go into the node made above, not into parent, and load has to look for them
    // there under the same names.
    background.save(w.node());
    convolution2D.save("two_d_convolution_filter", w.node());
    average.save("average_filter", w.node());
    gaussian.save("gaussian_filter", w.node());
    median.save("median_filter", w.node());
    bilateral.save("bilateral_filter", w.node());
    nonLocalMeans.save(w.node());
}

void ImageFilteringSettings::load(const ptree& parent)
{
    guardedLoad("image filtering settings", [&] {
        const ptree* node = findChild(parent, kNodeName);
        if (!node)
            return;
        // The reader works on a plain integer, so the enum is copied out and assigned back only
        // after a successful read; a stored 3 becomes eGaussian.
        auto value = static_cast<std::int32_t>(type);
        if (NodeReader(*node).read("type", value))
            type = static_cast<EImageFilteringType>(value);
        background.load(*node);
        convolution2D.load("two_d_convolution_filter", *node);
        average.load("average_filter", *node);
        gaussian.load("gaussian_filter", *node);
        median.load("median_filter", *node);
        bilateral.load("bilateral_filter", *node);
        nonLocalMeans.load(*node);
    });
}

} // namespace devset

/*
 * Groups a filter choice with one parameter set per filter, so switching the type loses no tuning.
 * ImageFilteringSettings holds the sets by value, and its save and load call theirs, each set
 * working on its own child node.
 */
#pragma once
// The project-wide choice of sonar image filter and the parameters of every
// filter of the image filter chain.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

struct BackgroundEstimationParameters {
    static constexpr const char* kNodeName = "background_estimation_parameters";
    std::uint32_t numFrames = 30;
    std::uint32_t sizeChangedThreshold = 2;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

// Has no node name of its own, unlike the other two sets, because several filters use it; save and
// load need the same name for the same filter.
struct KernelFilterParameters {
    std::uint32_t kernelSize = 5;

    void save(const std::string& name, boost::property_tree::ptree& node) const;
    void load(const std::string& name, const boost::property_tree::ptree& node);
};

struct FastNlMeansDenoisingParameters {
    static constexpr const char* kNodeName = "fastnl_means_denoising_parameters";
    float filterStrength = 3.0f;
    std::uint32_t templateSize = 7;
    std::uint32_t searchSize = 21;

    void save(boost::property_tree::ptree& node) const;
    void load(const boost::property_tree::ptree& node);
};

struct ImageFilteringSettings {
    static constexpr const char* kNodeName = "image_filtering_settings";

    // In the order the application settings page lists the filters.
    enum EImageFilteringType : std::int32_t {
        // These numbers are what the project stores as "type", so renumbering would make saved
        // projects select another filter.
        eBackgroundEstimation = 0, eConvolution2D = 1, eAverage = 2, eGaussian = 3, eMedian = 4, eBilateral = 5,
        eNonLocalMeansDenoising = 6
    };

    EImageFilteringType type = eBackgroundEstimation;
    BackgroundEstimationParameters background;
    KernelFilterParameters convolution2D;
    KernelFilterParameters average;
    KernelFilterParameters gaussian;
    KernelFilterParameters median;
    KernelFilterParameters bilateral;
    FastNlMeansDenoisingParameters nonLocalMeans;

    // Both take the parent and add or find the node under kNodeName themselves.
    void save(boost::property_tree::ptree& parent) const;
    void load(const boost::property_tree::ptree& parent);
};

} // namespace devset

#pragma once
// The image filters' kinds and parameter records, with their property-tree
// form: each record saves into a child node of its own and loads from the
// first child of that name, keeping a field whose key is missing or does
// not convert.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace tracking {

// The kind codes the device model chooses a filter by (0 is the default).
enum class ImageFilterKind : int {
    BackgroundEstimation = 0,
    TwoDConvolution = 1,
    Average = 2,
    Gaussian = 3,
    Median = 4,
    Bilateral = 5,
    NonLocalMeans = 6,
};

// What a filter's setParameters takes: each filter reads the record of its kind.
class FilterParameterRecord {
public:
    virtual ~FilterParameterRecord() = default;
};

class KernelFilterParameters : public FilterParameterRecord {
public:
    std::uint32_t kernelSize = 5;

    // The node name comes from the caller: one record per smoothing kind.
    void save(const std::string& node, boost::property_tree::ptree& tree) const;
    void load(const std::string& node, const boost::property_tree::ptree& tree);
};

class BackgroundEstimationParameters : public FilterParameterRecord {
public:
    std::uint32_t numFrames = 30;
    std::uint32_t sizeChangedThreshold = 2;   // percent

    void save(boost::property_tree::ptree& tree) const;
    void load(const boost::property_tree::ptree& tree);
};

class FastNlMeansDenoisingParameters : public FilterParameterRecord {
public:
    float filterStrength = 3.0f;
    std::uint32_t templateSize = 7;
    std::uint32_t searchSize = 21;

    void save(boost::property_tree::ptree& tree) const;
    void load(const boost::property_tree::ptree& tree);
};

} // namespace tracking

// The trained-model tracker on the sonar view's 1080-pixel frame with a
// network of the size of a small YOLO detector (the tiny YOLOv3 layout at
// 416 x 416, weights drawn at random: no trained model ships with the
// program), beside OpenCV's own forward pass of the same network.

#include "TrainedModelBench.h"

#include "BenchTiming.h"

#include "tracking/model/DetectorInput.h"
#include "tracking/trackers/TrainedModelTracking.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Writes a network's cfg and random weights to disk, then times three things on one frame:
// OpenCV's forward pass, the detector library called directly, and the whole tracker. tinyYolo
// builds the cfg text and, in the same pass, lists each convolution with its input channels;
// writeModel walks that list to lay out the weights, so the two files agree only while both follow
// the same layer order. The OpenCV timing is the shared reference for both printed pairs.
struct Conv {
    int filters;
    int size;
    bool normalised;
};

// The layers, with each convolution's input channels worked out as the cfg is written.
std::string tinyYolo(std::vector<std::pair<Conv, int>>& convolutions)
{
    std::string cfg = "[net]\nwidth=416\nheight=416\nchannels=3\n\n";
    std::vector<int> channels;   // output channels of each layer
    int current = 3;
    // The input count is recorded before current is overwritten: the first call stores 3 inputs,
    // the second 16. Padding 1 on a 3 x 3 kernel keeps width and height.
    auto conv = [&](int filters, int size, bool normalised) {
        cfg += "[convolutional]\n" + std::string(normalised ? "batch_normalize=1\n" : "") + "filters="
            + std::to_string(filters) + "\nsize=" + std::to_string(size) + "\nstride=1\npad=" + (size > 1 ? "1" : "0")
            + "\nactivation=" + (normalised ? "leaky" : "linear") + "\n\n";
        convolutions.push_back({{filters, size, normalised}, current});
        current = filters;
        channels.push_back(current);
    };
    // Pooling leaves the channel count alone but still adds an entry, since an index into channels
    // must equal the layer's number in the cfg.
    auto pool = [&](int stride) {
        cfg += "[maxpool]\nsize=2\nstride=" + std::to_string(stride) + "\n\n";
        channels.push_back(current);
    };
    const std::string anchors = "anchors=10,14,23,27,37,58,81,82,135,169,344,319\nclasses=1\nnum=6\n\n";
    for (int f : {16, 32, 64, 128, 256}) {
        conv(f, 3, true);
        pool(2);
    }
    conv(512, 3, true);
    pool(1);
    conv(1024, 3, true);
    conv(256, 1, true);
    conv(512, 3, true);
    // 18 filters are 3 anchors times 6 values: four for the box, one objectness, one class.
    conv(18, 1, false);
    cfg += "[yolo]\nmask=3,4,5\n" + anchors;
    channels.push_back(current);
    cfg += "[route]\nlayers=-4\n\n";
    // Must match layers=-4 above: 17 layers exist here, so the index is 13, the 256-channel 1 x 1
    // convolution.
    current = channels[channels.size() - 4];
    channels.push_back(current);
    conv(128, 1, true);
    cfg += "[upsample]\nstride=2\n\n";
    channels.push_back(current);
    cfg += "[route]\nlayers=-1,8\n\n";
    // A route over two layers stacks their channels: 128 upsampled plus 256 from layer 8 gives 384
    // inputs to the next convolution. Both are 26 x 26, as the upsampling doubles 13.
    current = current + channels[8];
    channels.push_back(current);
    conv(256, 3, true);
    conv(18, 1, false);
    cfg += "[yolo]\nmask=0,1,2\n" + anchors;
    return cfg;
}

void writeModel(const std::string& cfgPath, const std::string& weightsPath)
{
    std::vector<std::pair<Conv, int>> convolutions;
    // The temporary stream closes at the end of this statement, so the cfg is complete on disk,
    // and the call has filled convolutions for the loop below.
    std::ofstream(cfgPath) << tinyYolo(convolutions);
    std::ofstream out(weightsPath, std::ios::binary);
    // Darknet's header: with version 0.2 the count of images seen is read as 64 bits, so its width
    // must go with these numbers.
    const std::int32_t version[3] = {0, 2, 0};
    const std::uint64_t seen = 0;
    out.write(reinterpret_cast<const char*>(version), sizeof version);
    out.write(reinterpret_cast<const char*>(&seen), sizeof seen);
    // A fixed seed gives the same weights on every run.
    std::mt19937 random(3);
    std::normal_distribution<float> weight(0.0f, 0.05f);
    auto write = [&out](const std::vector<float>& v) {
        out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(float)));
    };
    for (const auto& [c, inputs] : convolutions) {
        const std::size_t n = std::size_t(c.filters);
        // A detection layer's objectness well below zero: few boxes reach the threshold.
        std::vector<float> biases(n, 0.0f);
        if (!c.normalised)
            for (std::size_t i = 4; i < n; i += 6)
                biases[i] = -4.0f;
        // The reader takes the values by position alone: biases, then the three normalisation
        // arrays if present, then the kernel.
        write(biases);
        if (c.normalised) {
            write(std::vector<float>(n, 1.0f));   // scales
            write(std::vector<float>(n, 0.0f));   // means
            write(std::vector<float>(n, 1.0f));   // variances
        }
        // For the first convolution, 16 x 3 x 9 = 432 floats.
        std::vector<float> kernel(n * std::size_t(inputs) * std::size_t(c.size * c.size));
        for (float& k : kernel)
            k = weight(random);
        write(kernel);
    }
}

} // namespace

void trainedModelBench(const std::string& folder, const std::string& detectorLibrary)
{
    const std::string cfg = folder + "/tiny.cfg";
    const std::string weights = folder + "/tiny.weights";
    writeModel(cfg, weights);
    const std::string archive = folder + "/tiny.zip";
    // Changing into the folder keeps the archive's entry names bare; -0 stores them uncompressed.
    const std::string zip = "cd '" + folder + "' && zip -q -0 tiny.zip tiny.cfg tiny.weights";
    if (std::system(zip.c_str()) != 0) {
        std::printf("trained model: no archive made\n");
        return;
    }
    cv::Mat frame(1080, 1080, CV_8UC1);
    cv::randu(frame, 0, 60);
    const int runs = 20;

    cv::dnn::Net net = cv::dnn::readNetFromDarknet(cfg, weights);
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    const std::vector<std::string> outputs = net.getUnconnectedOutLayersNames();
    cv::Mat colour;
    cv::cvtColor(frame, colour, cv::COLOR_GRAY2BGR);
    // Made once, outside the timing, so the reference is the network alone, while the detector's
    // runs below include converting the frame.
    const cv::Mat blob = cv::dnn::blobFromImage(colour, 1.0 / 255.0, cv::Size(416, 416), cv::Scalar(), true, false);
    std::vector<cv::Mat> result;
    net.setInput(blob);
    net.forward(result, outputs);   // the first pass sets the network up
    const auto forward = bench::timeRuns(runs, [&](int) {
        net.setInput(blob);
        net.forward(result, outputs);
    });

    std::string failure;
    tracking::DetectorPtr detector = tracking::libraryDetectorFactory(detectorLibrary)(cfg, weights, false, failure);
    if (!detector) {
        std::printf("trained model: no detector (%s)\n", failure.c_str());
        return;
    }
    std::size_t boxes = 0;
    const auto detect = bench::timeRuns(runs, [&](int) {
        const auto image = tracking::toDetectorImage(frame, detector->networkWidth(), detector->networkHeight());
        // Overwritten on each run, so the count printed is the last run's.
        boxes = detector->trackIds(detector->detectResized(*image, frame.cols, frame.rows, 0.6f, false), true, 5, 40)
                    .size();
    });

    std::size_t statuses = 0;
    tracking::TrainedModelTracking tracker([&statuses](const auto&) { ++statuses; }, std::string(),
                                           tracking::libraryDetectorFactory(detectorLibrary));
    tracking::TrainedModelTracking::Parameters p;
    p.modelFileName = archive;
    tracker.setParameters(p);
    tracking::TargetTracking::ViewImageFrame view;
    view.image = frame;
    view.pixelsPerMetre = 20.0;
    // The middle of the 1080 columns.
    view.originColumn = 540;
    view.time = 1.7e9;
    // Posted outside timeRuns, so loading stays out of the step's figures.
    tracker.post(view);   // the model loads
    tracker.drain();
    const auto step = bench::timeRuns(runs, [&](int i) {
        // i + 1 keeps each frame later than the warm-up one, at 20 frames a second.
        view.time = 1.7e9 + 0.05 * (i + 1);
        tracker.post(view);
        tracker.drain();
    });
    std::printf("trained model, 1080 x 1080 view frame, 416 x 416 network (%zu boxes a frame):\n", boxes);
    bench::printPair("detector library: convert + detect + track ids", detect, "OpenCV dnn forward of the same network",
                     forward);
    bench::printPair("trained-model tracker frame step", step, "OpenCV dnn forward of the same network", forward);
    // Includes any statuses from the warm-up frame.
    std::printf("  (%zu statuses)\n", statuses);
}

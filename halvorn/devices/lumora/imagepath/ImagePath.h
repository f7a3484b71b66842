#pragma once
// The road of one sonar frame inside the sonar's model, from the node's
// frame to the views' redraw: validation, frame and data rate, the image
// filter and tracker hand-offs, the current image and the display filters.
// The model keeps one ImagePath and calls it from its image slots; what the
// frame then announces (chirp, frequency, geometry, passive adoption) stays
// with the model. GUI thread, except the hand-offs' completions.

#include "devices/lumora/imagepath/DisplayFilters.h"
#include "devices/lumora/imagepath/FrameHandOff.h"
#include "devices/lumora/imagepath/FrameRateMeter.h"
#include "devices/lumora/imagepath/FrameValidation.h"
#include "devices/lumora/imagepath/SuperSampling.h"

#include "ECDLogDataTypes/TgtImg.h"

namespace lumora {

// Slave heads of a group (type 50) are mounted the other way round.
constexpr int kSlaveHeadType = 50;
bool mirrorsRows(int mountingMode, int deviceType);

struct ImageOptions {
    bool frozen = false;
    bool mirrorRows = false;
    bool superSampling = false;
    DisplayFilterLevels levels;
};

class ImagePath {
public:
    struct Acceptance {
        bool valid = false;
        FrameTiming timing;
    };

    // onSetImage's first steps: a frame that fails validation is dropped and
    // counted; a valid one sets the image-received flag and is timed.
    Acceptance acceptFrame(const CTgtImg& frame);
    // With an image filter the accepted frame goes to filterHandOff() and
    // comes back, filtered, to handleImage; without one straight to it.
    FrameHandOff& filterHandOff() { return m_filterHandOff; }
    FrameHandOff& trackerHandOff() { return m_trackerHandOff; }

    // onHandleImage's display steps: the frame becomes the current image
    // (unless frozen), mirrored as mounted, the display filters follow it, and
    // the current image goes to the tracker when there is one. With super
    // sampling on, the frame is registered instead; while a registration runs
    // it is dropped (false: nothing more to announce for it).
    bool handleImage(const CTgtImg& frame, const ImageOptions& options, FrameProcessor* tracker);
    // The registration worker's answer.
    void onRegistrationComplete(bool success, const std::vector<double>& registered, bool mirrorRows);
    // Replay moved back: frames waiting for or at the image filter are forgotten.
    void onSetReplayFrame(int frameIndex);
    int replayFrameIndex() const { return m_lastReplayFrame; }
    // Requests go to the registration worker; until set, every registration fails at once.
    void setRegistrationRequest(SuperSampling::Request request, SuperSampling::Clock clock = std::chrono::steady_clock::now);
    SuperSampling& superSampling() { return m_superSampling; }

    const CTgtImg& currentImage() const { return m_current; }
    CTgtImg& currentImage() { return m_current; }
    const DisplayFilters& displayFilters() const { return m_filters; }
    FrameRateMeter& rateMeter() { return m_rate; }
    const FrameValidator& validator() const { return m_validator; }
    bool imageReceived() const { return m_imageReceived; }

private:
    FrameValidator m_validator;
    FrameRateMeter m_rate;
    FrameHandOff m_filterHandOff;
    FrameHandOff m_trackerHandOff;
    DisplayFilters m_filters;
    CTgtImg m_current;
    bool m_imageReceived = false;
    SuperSampling m_superSampling{nullptr};
    int m_lastReplayFrame = 0;
};

} // namespace lumora

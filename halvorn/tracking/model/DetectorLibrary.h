#pragma once
// Makes detectors through the detector library, loaded at run time from
// one fixed path (beside the program by default), never by a bare name
// through the system's search order. Each library is loaded once for the
// life of the process and checked first: a regular file owned by this user
// or by root that nobody else may write.

#include "tracking/model/ModelDetector.h"

#include <functional>
#include <memory>
#include <string>

namespace tracking {

struct ReleaseDetector {
    void operator()(ModelDetector* detector) const
    {
        if (detector)
            detector->release();
    }
};
using DetectorPtr = std::unique_ptr<ModelDetector, ReleaseDetector>;

// Makes a detector from a model's files; empty with `failure` telling why.
using DetectorFactory =
    std::function<DetectorPtr(const std::string& cfg, const std::string& weights, bool useGpu, std::string& failure)>;

// "libdark_cpu.so" in the program's own folder.
std::string defaultDetectorLibraryPath();

// A factory on the library at `path`. The device index handed to the
// library is always 0, whatever `useGpu` says.
DetectorFactory libraryDetectorFactory(const std::string& path = defaultDetectorLibraryPath());

} // namespace tracking

#pragma once
#include <string>

namespace magrelay {

// The direct path's log: the bare name a scan chose, then the full path of
// the log that startCalibration created.
struct LogName {
    std::string text;
    bool recorded = false;
};

} // namespace magrelay

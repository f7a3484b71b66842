#pragma once
// One head reply, live or replayed, decoded by its reply type and handed to
// a sink: versions, pings, the two user blocks (only from a head node
// 2..9), aux-port text, FPGA version and calibration. A reply that does not
// fit its type is dropped.

#include "devices/mechanical/records/Replies.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mechsonar {

class HeadReplySink {
public:
    virtual ~HeadReplySink() = default;
    virtual void version(const VersionMsg& reply) = 0;
    virtual void scan(SonarDataReplyMsg reply) = 0;
    virtual void sonUserBlock(const SonarBBUserMsg& reply) = 0;
    virtual void digSonUserBlock(const DigSonarBBUserMsg& reply) = 0;
    virtual void auxText(const std::string& text) = 0;
    virtual void fpgaVersion(const FpgaVersionMsg& reply) = 0;
    virtual void fpgaCalibration(const FpgaCalibrationMsg& reply) = 0;
};

// False when the reply was dropped.
bool dispatchHeadReply(const std::uint8_t* record, std::size_t length, HeadReplySink& sink);

} // namespace mechsonar

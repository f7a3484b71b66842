/*
 * Feeds the bytes of one recorded reply through the shared dispatcher into a sink, which calls the
 * matching slot of the model. The calls are direct, so the model has taken the reply by the time
 * the function returns.
 */
#include "devices/profiler/model/ProfilerReplayInput.h"

#include "devices/profiler/model/DeviceSubBottomProfiler.h"

namespace gui {

namespace {

class ModelSink : public sbp::ProfilerReplySink {
public:
    explicit ModelSink(DeviceSubBottomProfiler& model) : m_model(model) {}
    void version(const mechsonar::VersionMsg& reply) override { m_model.onProcessSonarVersionMsg(reply); }
    // The reply is the sink's own copy, so it can be moved on.
    void data(sbp::SonarDataReplyMsg reply) override { m_model.onProcessSonarDataReplyMsg(std::move(reply)); }
    void analogUserBlock(const mechsonar::SonarBBUserMsg& reply) override { m_model.onProcessSonarBBUserMsg(reply); }
    void digitalUserBlock(const sbp::DigSonarPsbpBBUserMsg& reply) override
    {
        m_model.onProcessDigPsbpBBUserMsg(reply);
    }
    void auxText(const std::string& text) override { m_model.onProcessSonarAuxMsg(text); }
    void fpgaVersion(const mechsonar::FpgaVersionMsg& reply) override { m_model.onProcessSonarFpgaVersionMsg(reply); }
    void fpgaCalibration(const mechsonar::FpgaCalibrationMsg& reply) override
    {
        m_model.onProcessSonarFpgaCalibrationMsg(reply);
    }

private:
    // A reference, not an owner: the sink lives on the stack for the length of one dispatch.
    DeviceSubBottomProfiler& m_model;
};

} // namespace

bool takeReplayedReply(DeviceSubBottomProfiler& model, const std::uint8_t* bytes, std::size_t length)
{
    ModelSink sink(model);
    return sbp::dispatchProfilerReply(bytes, length, sink);
}

} // namespace gui

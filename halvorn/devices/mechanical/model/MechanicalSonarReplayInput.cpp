/*
 * Turns the raw bytes of a replayed head reply into a call on the model. The dispatcher decodes
 * the bytes and calls the matching method of a sink, which forwards the message to the model's
 * handler.
 */
#include "devices/mechanical/model/MechanicalSonarReplayInput.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/records/HeadReplyDispatch.h"

namespace gui {

namespace {

// Holds a plain reference, so the model must outlive the sink.
class ModelSink : public mechsonar::HeadReplySink {
public:
    explicit ModelSink(DeviceMechanicalSonar& model) : m_model(model) {}
    void version(const mechsonar::VersionMsg& reply) override { m_model.onProcessSonarVersionMsg(reply); }
    void scan(mechsonar::SonarDataReplyMsg reply) override { m_model.onProcessSonarDataReplyMsg(std::move(reply)); }
    void sonUserBlock(const mechsonar::SonarBBUserMsg& reply) override { m_model.onProcessSonarBBUserMsg(reply); }
    void digSonUserBlock(const mechsonar::DigSonarBBUserMsg& reply) override
    {
        m_model.onProcessDigSonarBBUserMsg(reply);
    }
    void auxText(const std::string& text) override { m_model.onProcessSonarAuxMsg(text); }
    void fpgaVersion(const mechsonar::FpgaVersionMsg& reply) override { m_model.onProcessSonarFpgaVersionMsg(reply); }
    void fpgaCalibration(const mechsonar::FpgaCalibrationMsg& reply) override
    {
        m_model.onProcessSonarFpgaCalibrationMsg(reply);
    }

private:
    DeviceMechanicalSonar& m_model;
};

} // namespace

bool takeReplayedReply(DeviceMechanicalSonar& model, const std::uint8_t* bytes, std::size_t length)
{
    // The sink lives only for this call, well within the model's life. The result is the
    // dispatcher's own and goes back to the replay hook.
    ModelSink sink(model);
    return mechsonar::dispatchHeadReply(bytes, length, sink);
}

} // namespace gui

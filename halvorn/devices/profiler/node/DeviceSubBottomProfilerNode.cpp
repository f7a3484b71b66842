/*
 * Passes commands from the profiler model to its head and decoded replies back. Signals of the
 * model arrive at the slots, which pack the bytes of a command and send it. A raw reply goes
 * through the dispatcher into a small sink that emits a signal for its kind, and attach joins both
 * directions before it announces the connection. The hub flag, set from the digital user block,
 * follows the head's main port mode.
 */
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include "console/devices/mechanical/records/HeadCommands.h"

#include "console/DeviceStatusMessage.h"

#include "logger/Log.h"

#include <cstddef>

namespace gui {

namespace {

// The back end gives a profiler outside its ids the first of them.
constexpr std::uint32_t kFirstProfilerId = 15;

// Command 24 as the profiler head reads it: the firmware file name, then the
// new node number as a byte.
#pragma pack(push, 1)
struct ProfilerNodeChangeBlock {
    char fileName[mechsonar::kTextSlot] = {};
    std::uint8_t node = 0;
    // Zero bytes that bring the block to 28: 24 for the name, 1 for the node and 3 here.
    std::uint8_t reserved[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(ProfilerNodeChangeBlock) == 28, "the head reads 28 bytes");
static_assert(offsetof(ProfilerNodeChangeBlock, node) == 24, "the node number follows the file name");

} // namespace

DeviceSubBottomProfilerNode::DeviceSubBottomProfilerNode(const DeviceBasePtr& model, rdx::UInt16 nodeID)
    : V4HeadNode(model, nodeID, Rules{kStatusCode, kProfilerFamily, true, false, false})
{
    // Qt can queue a signal between threads only when the types of its arguments are registered.
    sbp::registerProfilerMetaTypes();
}

void DeviceSubBottomProfilerNode::onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config)
{
    // The whole block is sent and not just the changed fields, so the caller must pass a complete
    // one.
    sendCommand(commandTarget(), mechsonar::CmdUserConfig, config.bytes.data(), sbp::DigSonPsbpUserCfg::kSize);
}

void DeviceSubBottomProfilerNode::onSetNodeChange(rdx::UInt16 newNode, QString fileName)
{
    ProfilerNodeChangeBlock block;
    mechsonar::putText(block.fileName, fileName.toStdString());
    // The field is one byte, so only the low byte of the number is sent: 271 would go out as 15.
    block.node = static_cast<std::uint8_t>(newNode & 0xFF);
    sendCommand(commandTarget(), mechsonar::CmdNodeChange, &block, sizeof(block));
}

void DeviceSubBottomProfilerNode::onQueryUserCfg(uchar node)
{
    // Goes to this node's own id, not to the command target the other slots use, and carries no
    // data; the node asked about is the last argument.
    sendCommand(nodeID(), mechsonar::CmdQueryUserConfig, nullptr, mechsonar::kQueryUserConfigLength, node);
}

bool DeviceSubBottomProfilerNode::ownsStatus(const console::DeviceStatusMessage& status) const
{
    // A status of another profiler must not take this node: only the device
    // this model opened (its id, or the back end's first profiler id when
    // the model's id is outside the profiler's) is taken.
    const std::uint32_t own = m_deviceID.load();
    const std::uint32_t expected = sbp::isProfilerNode(own) ? own : kFirstProfilerId;
    return status.header.deviceId == expected;
}

void DeviceSubBottomProfilerNode::onHeadReply(const std::uint8_t* record, std::size_t length)
{
    // Each decoded reply goes out as a copy; the record is the publisher's.
    class Emitter : public sbp::ProfilerReplySink {
    public:
        explicit Emitter(DeviceSubBottomProfilerNode& node) : m_node(node) {}
        void version(const mechsonar::VersionMsg& reply) override { emit m_node.processSonarVersionMsg(reply); }
        void data(sbp::SonarDataReplyMsg reply) override { emit m_node.processSonarDataReplyMsg(std::move(reply)); }
        void analogUserBlock(const mechsonar::SonarBBUserMsg& reply) override
        {
            emit m_node.processSonarBBUserMsg(reply);
        }
        void digitalUserBlock(const sbp::DigSonarPsbpBBUserMsg& reply) override
        {
            // The hub's node itself comes from the model, which walks the device list.
            m_node.m_hub = reply.config.mainPortMode() == 2;
            // The hub flag is set before the signal, so a slot that runs directly already finds
            // it.
            emit m_node.processDigSonarBBUserMsg(reply);
        }
        void auxText(const std::string& text) override { emit m_node.processSonarAuxMsg(text); }
        void fpgaVersion(const mechsonar::FpgaVersionMsg& reply) override
        {
            emit m_node.processSonarFpgaVersionMsg(reply);
        }
        void fpgaCalibration(const mechsonar::FpgaCalibrationMsg& reply) override
        {
            emit m_node.processSonarFpgaCalibrationMsg(reply);
        }

    private:
        DeviceSubBottomProfilerNode& m_node;
    } emitter(*this);
    if (!sbp::dispatchProfilerReply(record, length, emitter)) {
        // The type byte is read only if the record reaches that far; a shorter one is logged as
        // type 0.
        const unsigned type = length > mechsonar::kReplyTypeOffset ? record[mechsonar::kReplyTypeOffset] : 0u;
        SYS_LOG(debug) << "Sub-bottom profiler reply of type " << type << " and " << length << " bytes dropped";
    }
}

void DeviceSubBottomProfilerNode::attach()
{
    // With a model of another class the pointer is null: nothing is wired here, yet the node still
    // announces itself as connected.
    auto* model = dynamic_cast<DeviceSubBottomProfiler*>(m_model.get());
    if (model) {
        using Model = DeviceSubBottomProfiler;
        using Node = DeviceSubBottomProfilerNode;
        connectModel(model);
        connect(model, &Model::setDigSonUserConfig, this, &Node::onSetDigSonUserConfig);
        connect(model, &Model::setNodeChange, this, &Node::onSetNodeChange);
        connect(model, &Model::queryUserCfg, this, &Node::onQueryUserCfg);

        connect(this, &Node::processSonarDataReplyMsg, model, &Model::onProcessSonarDataReplyMsg);
        connect(this, &Node::processSonarBBUserMsg, model, &Model::onProcessSonarBBUserMsg);
        connect(this, &Node::processDigSonarBBUserMsg, model, &Model::onProcessDigPsbpBBUserMsg);
        connect(this, &Node::processSonarAuxMsg, model, &Model::onProcessSonarAuxMsg);
        connect(this, &Node::processGPSRecord, model, &Model::onProcessGPSRecord);
        connect(this, &Node::processNavDataMsg, model, &Model::onProcessNavDataMsg);
        connect(this, &Node::processRatDataMsg, model, &Model::onProcessRatDataMsg);
        connect(this, &Node::setV4Status, model, &Model::onSetV4Status);
        connect(this, &ClientNode::nodeConnected, model, &Model::onConnectedToNode);
    }
    // Emitted after the connections are made, or the model's onConnectedToNode would miss it.
    emit nodeConnected();
    // A model that was already transmitting gets its head put online again without the user
    // starting it anew.
    if (model && model->getStatus().isTransmitting())
        sendCommand(commandTarget(), mechsonar::CmdOnline, nullptr, 0);
}

} // namespace gui

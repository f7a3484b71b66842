/*
 * Carries traffic between a scanning-sonar model and its head. Model signals arrive in slots that
 * pack their arguments into byte blocks and send them as commands; raw replies and compass records
 * are decoded and leave as signals that carry values. attach() wires both directions and must run
 * before either flows. Until the node is bound, the device ID decides which status messages belong
 * to this head.
 */
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "console/devices/mechanical/records/HeadCommands.h"
#include "devices/mechanical/records/HeadReplyDispatch.h"

#include "console/DeviceStatusMessage.h"

#include <cstring>

namespace gui {

namespace {

constexpr std::uint32_t kSonarFamily = 2;

// The range includes both ends, 2 and 9.
bool isHeadNode(std::uint32_t id) { return id >= 2 && id <= 9; }

} // namespace

DeviceMechanicalSonarNode::DeviceMechanicalSonarNode(const DeviceBasePtr& model, rdx::UInt16 nodeID)
    : V4HeadNode(model, nodeID, Rules{kStatusCode, kSonarFamily, false, true, true})
{
    // Done before attach() connects anything: Qt can queue a signal's arguments to another thread
    // only when their types are registered.
    mechsonar::registerMechanicalMetaTypes();
}

void DeviceMechanicalSonarNode::onSetDigSonUserConfig(mechsonar::DigSonUserCfg config)
{
    // The block goes out as it stands, with the fixed size as its length.
    sendCommand(commandTarget(), mechsonar::CmdUserConfig, config.bytes.data(), mechsonar::DigSonUserCfg::kSize);
}

void DeviceMechanicalSonarNode::onZoomOn(devset::ZoomParamsInfo zoom)
{
    const mechsonar::ZoomBytes bytes = mechsonar::encodeZoom(zoom);
    sendCommand(commandTarget(), mechsonar::CmdZoomOn, bytes.data(), mechsonar::kZoomParamsInfoSize);
}

void DeviceMechanicalSonarNode::onZoomOff() { sendCommand(commandTarget(), mechsonar::CmdZoomOff, nullptr, 0); }

void DeviceMechanicalSonarNode::onSetNodeChange(rdx::UInt16 newNode, QString fileName)
{
    // The struct itself is the payload, so its layout and size are what the head receives;
    // changing a member changes the command.
    mechsonar::NodeChangeBlock block;
    block.node = newNode;
    mechsonar::putText(block.fileName, fileName.toStdString());
    sendCommand(commandTarget(), mechsonar::CmdNodeChange, &block, sizeof(block));
}

bool DeviceMechanicalSonarNode::ownsStatus(const console::DeviceStatusMessage& status) const
{
    // This back end places a head on a node of its own choosing: the head is
    // known by the device ID the status names, and found at the node it names.
    if (nodeID() != kUnboundNode)
        return true;
    // Read once, so that both tests below judge the same ID even if another thread stores a new
    // one in between.
    const std::uint32_t deviceID = m_deviceID.load();
    // An ID outside 2 to 9 does not name a head yet, so the status is accepted. With ID 5 a status
    // for 5 is taken and one for 6 refused.
    return deviceID == status.header.deviceId || !isHeadNode(deviceID);
}

void DeviceMechanicalSonarNode::onHeadReply(const std::uint8_t* record, std::size_t length)
{
    // Each decoded reply goes out as a copy; the record is the publisher's.
    class Emitter : public mechsonar::HeadReplySink {
    public:
        explicit Emitter(DeviceMechanicalSonarNode& node) : m_node(node) {}
        void version(const mechsonar::VersionMsg& reply) override { emit m_node.processSonarVersionMsg(reply); }
        // The scan comes by value and is moved on into the signal, which spares one copy of the
        // reply.
        void scan(mechsonar::SonarDataReplyMsg reply) override
        {
            emit m_node.processSonarDataReplyMsg(std::move(reply));
        }
        void sonUserBlock(const mechsonar::SonarBBUserMsg& reply) override
        {
            emit m_node.processSonarBBUserMsg(reply);
        }
        void digSonUserBlock(const mechsonar::DigSonarBBUserMsg& reply) override
        {
            emit m_node.processDigSonarBBUserMsg(reply);
            // The hub's node itself comes from the model, which walks the device list.
            m_node.m_hub = reply.config.mainPortMode() == 2 && reply.config.lanMode() == 0;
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
        DeviceMechanicalSonarNode& m_node;
    } emitter(*this);
    mechsonar::dispatchHeadReply(record, length, emitter);
}

void DeviceMechanicalSonarNode::onCompassData(const std::uint8_t* data, std::size_t length)
{
    // A short record is dropped whole; of a longer one only the leading part that fills the struct
    // is used.
    if (length < sizeof(VQF::CompassDataRecord))
        return;
    mechsonar::CompassRecord record;
    // Copied bytewise, because the incoming buffer promises no alignment for the struct.
    std::memcpy(static_cast<void*>(&record.record), data, sizeof(record.record));
    emit processCompassRecord(record);
}

void DeviceMechanicalSonarNode::attach()
{
    // A model of another type, or none, gives null: no connections are made, yet nodeConnected
    // still goes out.
    auto* model = dynamic_cast<DeviceMechanicalSonar*>(m_model.get());
    if (model) {
        using Model = DeviceMechanicalSonar;
        using Node = DeviceMechanicalSonarNode;
        connectModel(model);
        connect(model, &Model::zoomOn, this, &Node::onZoomOn);
        connect(model, &Model::zoomOff, this, &Node::onZoomOff);
        connect(model, &Model::setDigSonUserConfig, this, &Node::onSetDigSonUserConfig);
        connect(model, &Model::setNodeChange, this, &Node::onSetNodeChange);

        connect(this, &Node::processSonarDataReplyMsg, model, &Model::onProcessSonarDataReplyMsg);
        connect(this, &Node::processSonarBBUserMsg, model, &Model::onProcessSonarBBUserMsg);
        connect(this, &Node::processDigSonarBBUserMsg, model, &Model::onProcessDigSonarBBUserMsg);
        connect(this, &Node::processSonarAuxMsg, model, &Model::onProcessSonarAuxMsg);
        connect(this, &Node::processCompassRecord, model, &Model::onProcessCompassRecord);
        connect(this, &Node::processGPSRecord, model, &Model::onProcessGPSRecord);
        connect(this, &Node::processNavDataMsg, model, &Model::onProcessNavDataMsg);
        connect(this, &Node::processRatDataMsg, model, &Model::onProcessRatDataMsg);
        connect(this, &Node::setV4Status, model, &Model::onSetV4Status);
        // Connected before nodeConnected is emitted below; otherwise the model would miss this
        // announcement.
        connect(this, &ClientNode::nodeConnected, model, &Model::onConnectedToNode);
    }
    emit nodeConnected();
    // A sonar that was already transmitting when its node was attached is put online at once. An
    // unbound node is skipped, as there is no node to address yet.
    if (model && model->getStatus().isTransmitting() && isBound())
        sendCommand(commandTarget(), mechsonar::CmdOnline, nullptr, 0);
}

} // namespace gui

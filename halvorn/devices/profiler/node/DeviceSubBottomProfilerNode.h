#pragma once
// The GUI-side proxy of one sub-bottom profiler's node: the V4 head's node
// with the profiler's binding rule, each command sent only while the node is
// bound to a back-end node, the profiler's digital user block, its node
// change block and the query for the head's user block. Every length a reply
// carries is checked against the bytes delivered, and a reply that does not
// fit is dropped with a diagnostics line.
//
// Threads: as the V4 head's node.

#include "devices/mechanical/v4head/V4HeadNode.h"
#include "devices/profiler/records/ProfilerMetaTypes.h"

namespace gui {

class DeviceSubBottomProfiler;

namespace sbpprop = v4prop;

class DeviceSubBottomProfilerNode : public V4HeadNode {
    Q_OBJECT
public:
    static constexpr std::int32_t kStatusCode = 5;   // the back end's type of a profiler
    static constexpr std::uint32_t kProfilerFamily = 15;

    DeviceSubBottomProfilerNode(const DeviceBasePtr& model, rdx::UInt16 nodeID);

    void attach() override;

public slots:
    void onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config);
    void onSetNodeChange(rdx::UInt16 nodeID, QString fileName);
    void onQueryUserCfg(uchar node);

signals:
    void processSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void processDigSonarBBUserMsg(sbp::DigSonarPsbpBBUserMsg reply);

protected:
    bool ownsStatus(const console::DeviceStatusMessage& status) const override;
    void onHeadReply(const std::uint8_t* record, std::size_t length) override;
};

} // namespace gui

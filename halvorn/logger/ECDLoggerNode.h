#pragma once
// The client node of the back end's .ecd recorder (node 243).

#include "logger/LoggerNode.h"

namespace gui {

class ECDLoggerNode : public LoggerNode {
    Q_OBJECT
public:
    explicit ECDLoggerNode(std::shared_ptr<LoggerController> controller);

    void attach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

public slots:
    void onSetRecordStart(ushort nodeID, uint maxFileSize) override;
    void onSetDataLoggingMaxFileSize(uint maxFileSize) override;
};

} // namespace gui

#pragma once
// The client node of the back end's log-set recorder (node 242). At a record
// start it sends the recording's configuration: the project as it was when
// the recording started, the node to record and the file size limit.

#include "logger/LoggerNode.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

class HalvornLoggerNode : public LoggerNode {
    Q_OBJECT
public:
    explicit HalvornLoggerNode(std::shared_ptr<LoggerController> controller);

    void attach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

    // The configuration sent with the last record start (console thread).
    const boost::property_tree::ptree& recordConfiguration() const { return m_recordConfiguration; }

signals:
    void filesRecorded(std::vector<std::string> filesList);

public slots:
    void onSetRecordStart(ushort nodeID, uint maxFileSize) override;
    void onSetDataLoggingMaxFileSize(uint maxFileSize) override;

private:
    boost::property_tree::ptree m_recordConfiguration;
};

} // namespace gui

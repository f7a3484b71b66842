#pragma once
// The client node of the back end's log-set recorder (node 242). At a record
// start it sends the recording's configuration: the project as it was when
// the recording started, the node to record and the file size limit.

#include "logger/LoggerNode.h"

#include "devices/bathy/records/BathyRecords.h"
#include "framework/controller/RawV4Reply.h"
#include "devices/positioning/records/NavRecords.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <boost/property_tree/ptree.hpp>

#include <QString>

#include <cstdint>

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
    void replayConfigurationList(std::vector<std::shared_ptr<boost::property_tree::ptree>> ptreeList);
    void replayDepthData(uint nodeID, uint deviceID, VQF::DepthDataRecord record);
    void replayBathyData(uint nodeID, uint deviceID, VQF::DuskfinBathyRec record);
    void replayASCIIString(uint nodeID, uint deviceID, QString text);
    void replayAHRSRawData(uint deviceID, VQF::AHRSRawDataRecord record);
    void replayNavDataMsg(positioning::ZeRavQXNavDataMsg message);
    void replayDiverStatusRec(uint deviceID, positioning::USBLDiverStatusRec record);
    void replayRawV4Reply(uint deviceID, gui::RawV4Reply reply);
    void replayFrameIndex(int frame);
    void replayFrameTime(double frameTime);
    void replayStatusMessage(ushort nodeID, uint frame, VQF::LumoraStatusRecord gStatus, double timeStamp);

public slots:
    void onSetRecordStart(ushort nodeID, uint maxFileSize) override;
    void onSetDataLoggingMaxFileSize(uint maxFileSize) override;
    // A recorded configuration is being applied: the replay goes on.
    void onReplayConfiguration(boost::property_tree::ptree ptree);

private:
    // Connects the replay signals and slots of the log-set node alone.
    void connectReplay();
    // Messages 9, 10, 19, 33 and 34 of a replay (HalvornLoggerReplay.cpp).
    void decodeReplayMessage(rdx::UInt32 msgType, rdx::UInt32 size, const char* value);
    void emitSensorRecord(bool logged, std::uint32_t nodeIndex, std::uint32_t deviceId, std::uint8_t kind,
                          const std::uint8_t* bytes, std::size_t length);

    boost::property_tree::ptree m_recordConfiguration;
};

} // namespace gui

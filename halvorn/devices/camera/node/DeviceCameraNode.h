#pragma once
// The camera's place on the message bus. The camera has no back-end device:
// the node takes node id 149 + the camera's device ID, so that its frames are
// named in the recordings and it can ask for other nodes' messages. It sends
// every captured frame to the log-set recorder and then to the .ecd recorder
// (property 11), and hands the GPS and compass records of the sensor nodes it
// is attached to the model, queued to the GUI thread as copies.
//
// Threads: the node lives on the console thread; onMessage runs on the
// thread that delivers the bus message.

#include "framework/base/DeviceBase.h"
#include "gui/ClientNode.h"

#include <opencv2/core/mat.hpp>

#include <memory>

namespace gui {

class DeviceCamera;

class DeviceCameraNode : public ClientNode {
    Q_OBJECT
public:
    static constexpr rdx::UInt16 kFirstCameraNode = 149;
    static constexpr rdx::UInt16 kLogSetRecorderNode = 242;
    static constexpr rdx::UInt16 kEcdRecorderNode = 243;
    static constexpr rdx::UInt32 kVideoFrameProperty = 11;
    static constexpr std::uint8_t kGpsKind = 1;
    static constexpr std::uint8_t kCompassKind = 2;
    static constexpr std::uint8_t kVehicleKind = 6;

    DeviceCameraNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;

public slots:
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;
    // One frame record to each recorder; the record holds a reference to the frame until both have taken it.
    void onSendFrame(cv::Mat frame);
    void onAttachToNode(rdx::UInt16 nodeID);

private:
    std::shared_ptr<DeviceCamera> m_camera;
};

} // namespace gui

#pragma once
// The direct path: the bridge talks to the sensor itself over a serial port
// or a pipe, records a log file in the calibration folder of the user's
// documents, and afterwards has the field mapper process it and write the
// result into the sensor. Every operation runs to completion in the caller's
// thread; only live data arrive from the kit's threads.

#include "Magrelay/IMfmXsens.h"
#include "Magrelay/IXsens.h"

namespace magrelay {
namespace kit {
class FieldMapper;
class DeviceControl;
struct DeviceId;
}
class CallbackHandler;
class CallbackHandlerMT;
struct LogName;
}

class MAGRELAY_EXPORT Magrelay : public IXsens {
public:
    explicit Magrelay(IMfmXsens* host);
    // A copy would share the kit objects that each destructor releases.
    Magrelay(const Magrelay&) = delete;
    Magrelay& operator=(const Magrelay&) = delete;
    ~Magrelay() override;

    unsigned int scanForDevice(const char* port, int baudRate) override;
    bool startCalibration() override;
    bool stopCalibration() override;
    bool writeResultsToSensor() override;
    void onReceiveDataFromDevice(unsigned char* data, unsigned int size) override;
    bool isInCalibration() const override;

private:
    void closeDevice();

    magrelay::kit::FieldMapper* m_mapper;
    magrelay::kit::DeviceControl* m_control;
    magrelay::kit::DeviceId* m_device;
    magrelay::CallbackHandler* m_mapperCallbacks;
    magrelay::CallbackHandlerMT* m_deviceCallbacks;
    bool m_inCalibration;
    magrelay::LogName* m_logName;
};

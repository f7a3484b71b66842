#pragma once
// The bridge as a host sees it; the host deletes it through this interface.

#include "Magrelay/MagrelayExport.h"

class MAGRELAY_EXPORT IXsens {
public:
    IXsens() = default;
    IXsens(const IXsens&) = default;
    IXsens& operator=(const IXsens&) = default;

    // 1 when a sensor is ready, 0 otherwise.
    virtual unsigned int scanForDevice(const char* port, int baudRate) = 0;
    virtual bool startCalibration() = 0;
    virtual bool stopCalibration() = 0;
    virtual bool writeResultsToSensor() = 0;
    // The sensor's bytes, on the relayed path; referred to only during the call.
    virtual void onReceiveDataFromDevice(unsigned char* data, unsigned int size) = 0;
    virtual bool isInCalibration() const = 0;
    virtual ~IXsens();
};

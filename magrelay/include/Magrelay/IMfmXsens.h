#pragma once
// What a host implements to run a field mapping through the bridge. The calls
// come from the kit's threads and from the relayed bridge's worker thread as
// well as from inside the host's own calls of the bridge.

#include "Magrelay/MagrelayExport.h"
#include "Magrelay/XsensTypes.h"

class MAGRELAY_EXPORT IMfmXsens {
public:
    IMfmXsens() = default;
    IMfmXsens(const IMfmXsens&) = default;
    IMfmXsens(IMfmXsens&&) = default;
    IMfmXsens& operator=(const IMfmXsens&) = default;
    IMfmXsens& operator=(IMfmXsens&&) = default;

    // `record` is an XsensOrientationRecord; `size` is always 104.
    virtual void onOrientationData(unsigned int deviceNumber, const void* record, int size) = 0;
    // Relayed path only: send these bytes to the sensor.
    virtual void sendDataToDevice(const unsigned char* data, unsigned int size) = 0;
    // Relayed path only: a step of the run was reached or failed.
    virtual void onXsensState(XSENS_STATES state, XSENS_ERROR error) = 0;

protected:
    // Hosts are not deleted through this interface.
    ~IMfmXsens() = default;
};

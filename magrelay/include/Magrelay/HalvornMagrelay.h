#pragma once
// The relayed path: the bridge opens no port. The field mapper talks to the
// sensor over custom channel 1, whose bytes the host carries, and a worker
// thread steps the run and reports every step through onXsensState.
//
// The state word is shared by the host's thread and the worker: it is atomic.
// A run ends in state 0 after its last report (7, 12 or an error), so the same
// object can run again; the notifications of the field mapper are cleared when
// a run starts. Scanning and processing have time limits: a scan that never
// reports ends in (2, 1), a processing that never finishes in (10, 3).
// The host may destroy the bridge from inside onXsensState, on any thread.

#include "Magrelay/IMfmXsens.h"
#include "Magrelay/IXsens.h"

#include <atomic>

namespace magrelay {
namespace kit {
class FieldMapper;
}
class XsCallbackHandler;
class Worker;
}

class MAGRELAY_EXPORT HalvornMagrelay : public IXsens {
public:
    explicit HalvornMagrelay(IMfmXsens* host);
    HalvornMagrelay(const HalvornMagrelay&) = delete;
    HalvornMagrelay& operator=(const HalvornMagrelay&) = delete;
    ~HalvornMagrelay() override;

    unsigned int scanForDevice(const char* port, int baudRate) override;
    bool startCalibration() override;
    bool stopCalibration() override;
    bool writeResultsToSensor() override;
    void onReceiveDataFromDevice(unsigned char* data, unsigned int size) override;
    bool isInCalibration() const override;

private:
    friend class magrelay::Worker;
    void ProcessCommand();
    // False when the bridge was destroyed during the report: the caller must
    // then return without touching the object.
    bool SendXsensState(XSENS_STATES state, XSENS_ERROR error);
    bool requestStop(bool skipProcessing);

    magrelay::kit::FieldMapper* m_mapper;
    magrelay::XsCallbackHandler* m_callbacks;
    std::atomic<int> m_state;
    magrelay::Worker* m_worker;
    std::atomic<bool> m_skipProcessing;
};

#pragma once
// A host of the relayed bridge that carries its custom channel over a serial
// line: what the bridge hands to sendDataToDevice is written to the port, and
// what the port reads is handed back through onReceiveDataFromDevice. Every
// state report is printed and passed to an observer.

#include "Magrelay/IMfmXsens.h"
#include "Magrelay/IXsens.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace magrelaydemo {

class SerialRelayHost : public IMfmXsens {
public:
    using StateObserver = std::function<void(XSENS_STATES, XSENS_ERROR)>;

    // `out` receives one line per report; null prints nothing.
    explicit SerialRelayHost(std::FILE* out = stdout);
    ~SerialRelayHost();
    SerialRelayHost(const SerialRelayHost&) = delete;
    SerialRelayHost& operator=(const SerialRelayHost&) = delete;

    // Opens the port raw at the given rate; false when it cannot be opened.
    bool openPort(const std::string& path, int baudRate);
    void setStateObserver(StateObserver observer);
    // Starts relaying the port's bytes into `bridge`; stop() before the bridge goes.
    void start(IXsens* bridge);
    void stop();
    unsigned int orientationRecords() const { return m_orientationRecords.load(); }

    void onOrientationData(unsigned int deviceNumber, const void* record, int size) override;
    void sendDataToDevice(const unsigned char* data, unsigned int size) override;
    void onXsensState(XSENS_STATES state, XSENS_ERROR error) override;

private:
    void relay();

    std::FILE* m_out;
    int m_port = -1;
    int m_stopEvent = -1;
    IXsens* m_bridge = nullptr;
    std::thread m_reader;
    std::mutex m_observerMutex;
    StateObserver m_observer;
    std::atomic<unsigned int> m_orientationRecords{0};
};

} // namespace magrelaydemo

#pragma once
// The single back-end controller: node table, permanent devices, worker
// thread, run states, sonar-library messages and the message filter.

#include "console/ClientConnection.h"
#include "console/CommonInterfaceHeader.h"
#include "console/DeviceFactories.h"
#include "console/IDevice.h"
#include "console/ListMessages.h"
#include "console/NodeTable.h"
#include "console/SyncPinging.h"
#include "console/Thread.h"
#include "console/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace console {

class LumoraSession;

using MessageCallback = std::function<void(IDevice& sender, CommonInterfaceHeader& header, uint32_t type,
                                           uint32_t length, const uint8_t* data)>;

namespace runstate {
constexpr uint32_t None = 0;
constexpr uint32_t Stop = 1;
constexpr uint32_t Standard = 2;
constexpr uint32_t PauseLive = 3;
constexpr uint32_t ResumeLive = 4;
constexpr uint32_t Reset = 5;
constexpr uint32_t SurfaceDisplay = 6;
constexpr uint32_t DiverDisplay = 7;
constexpr uint32_t SimulatorNavigation = 9;
constexpr uint32_t CombinedSonarTest = 10;
constexpr uint32_t RemoteSlave = 11;
constexpr uint32_t DisplayBroadcast = 12;
} // namespace runstate

class DeviceController : public Thread {
public:
    // The controller, built on the first call; the first callback given becomes the message callback.
    static DeviceController& instance(MessageCallback callback = {});

    ~DeviceController() override;

    // Stops the worker and waits for it to finish its clean-up. The program
    // calls it before main returns: the worker's clean-up reaches other
    // libraries, whose statics end after main; the destructor does it too.
    void shutdown();

    // Brings the controller back to how it was built: stops the worker and
    // waits for it, keeps only new permanent devices, and forgets the
    // reported lists, the synchronisation list, the remembered mode and the
    // installed device kinds. The bus holds messages again until the next
    // client registers; connected clients stay connected. For a clean
    // restart of the back end, and for tests that each need a fresh one.
    void restoreInitialState();

    // A reset pauses for three seconds from the request, on the back end's
    // monotonic time, before it removes the devices.
    void setState(uint32_t state);
    uint32_t state() const { return m_state.load(); }
    bool started() const { return m_started.load(); }

    DevicePtr getOrAddDevice(uint16_t id, uint8_t firstByte);
    void onLumoraMessage(int32_t type, int32_t length, void* data);
    void handleLumoraStatus(int32_t length, const rdx::CommPortMapping& reported);
    void dispatchMessage(IDevice& device, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                         const uint8_t* data);
    void wakeUp();
    bool getHalHandle(void** handle) const;
    void run() override;

    NodeTable& nodeTable() { return m_nodes; }
    ChannelRegistry& channels() { return m_channels; }
    DevicePtr statusDevice() const { return m_nodes.at(kStatusNode); }

    // The last serial-port list the sonar library reported, and the controller's copy of it.
    rdx::CommPortMapping reportedPorts() const;
    rdx::CommPortMapping portList() const;
    std::vector<std::string> adapterList() const;

    void setFactories(DeviceFactories factories);
    DeviceFactories factories() const;

    // Sonar ids that announced themselves as available (type-2 messages of imaging sonars).
    std::vector<uint32_t> synchronisationList() const;
    // A sonar in synchronised mode finished a ping expected to take `expectedMs`.
    void onSyncPingDone(IDevice& device, uint32_t expectedMs);
    SyncPinging& syncPinging() { return m_sync; }
    std::vector<uint16_t> seenSonarIds() const;
    uint32_t rememberedMode() const { return m_rememberedMode.load(); }

private:
    static constexpr std::chrono::seconds kResetPause { 3 };

    explicit DeviceController(MessageCallback callback);

    void createPermanentDevices();
    void startWorker(uint32_t state);
    void runPass(bool resumed);
    void performReset();
    void handleAdapterList(const std::vector<std::string>& adapters);
    void removeAndDelete(uint16_t node);
    void publishAsStatusDevice(CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                               const uint8_t* data);
    void updateSynchronisation(IDevice& device, const uint8_t* data, uint32_t length);
    void runRequestBurst();
    void waitForPass(std::chrono::milliseconds period);
    // The soonest of the recorders' next replay steps, if either replays.
    std::optional<std::chrono::milliseconds> nextReplayStep();
    DevicePtr createSonarDevice(uint16_t id, uint8_t firstByte, uint32_t state);

    MessageCallback m_messageCallback;
    PortListMessage m_portListMessage;
    AdapterListMessage m_adapterListMessage;
    std::unique_ptr<LumoraSession> m_session;
    NodeTable m_nodes;
    ChannelRegistry m_channels;
    std::atomic<bool> m_started { false };
    WakeSignal m_wake;
    DevicePtr m_networkOutput;
    std::atomic<bool> m_resumed { false };
    void* m_hal = nullptr;
    bool m_halOpen = false;
    std::atomic<bool> m_halPaused { false };
    mutable std::recursive_mutex m_deviceTableMutex;
    mutable std::recursive_mutex m_messageMutex;
    SyncPinging m_sync;
    std::atomic<uint32_t> m_state { runstate::None };
    std::atomic<int64_t> m_resetEndsNs { 0 };   // on the back end's monotonic time
    std::atomic<uint32_t> m_rememberedMode { 0 };
    std::vector<uint16_t> m_seenSonarIds;

    mutable std::mutex m_listMutex;
    rdx::CommPortMapping m_reportedPorts;
    std::vector<std::string> m_reportedAdapters;

    mutable std::mutex m_factoryMutex;
    DeviceFactories m_factories;
    // Taken before any other lock of the controller, and held while a worker is joined.
    std::mutex m_startMutex;
};

} // namespace console

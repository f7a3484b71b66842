#pragma once
// The sonar network: the sockets on 52900 (sonars) and 52902 (hubs), one
// object per sonar and hub id, routing, the periodic-job worker and the one
// path to the host's handler.

#include "hub/HubTimings.h"
#include "network/HeldReports.h"
#include "network/LmrPlatform.h"
#include "network/PictureHandOff.h"

#include "LumoraComms/LmrTypes.h"

#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lmr {

class CLmrSonar;
class CLmrHub;
class CSurveyNetwork;
struct DetectionParameters;
namespace survey {
struct SurveySonarValues;
struct ConvertedTime;
} // namespace survey
namespace detection {
struct HostQuestions;
} // namespace detection

class CLumoraNetwork {
public:
    static constexpr uint16_t SonarPort = 52900;
    static constexpr uint16_t SonarCommandPort = 52901;
    static constexpr uint16_t HubPort = 52902;
    static constexpr uint16_t HubCommandPort = 52903;
    static constexpr uint32_t InvalidAddressResult = 10022;

    explicit CLumoraNetwork(LmrPlatform platform = LmrPlatform::system());
    virtual ~CLumoraNetwork();
    CLumoraNetwork(const CLumoraNetwork&) = delete;
    CLumoraNetwork& operator=(const CLumoraNetwork&) = delete;

    bool Init();
    void Stop();
    bool isRunning() const { return m_running; }

    std::shared_ptr<CLmrSonar> GetSonar(uint16_t id);
    std::shared_ptr<CLmrSonar> findSonar(uint16_t id) const;
    std::shared_ptr<CLmrHub> GetHub(uint16_t id);
    std::shared_ptr<CLmrHub> GetFirstHub();
    uint16_t DeleteSonar(uint16_t id);
    uint16_t DeleteHub(uint16_t id);
    uint16_t GetSonarIds(uint16_t* ids) const;
    uint16_t GetHubIds(uint16_t* ids) const;
    std::shared_ptr<CLmrSonar> FindSonarByPortName(const std::string& portName);
    static bool IsSerialSonarPort(const std::string& text);

    void Send(const uint8_t* message, uint32_t length, uint32_t destination, uint32_t secondWord,
              uint32_t localAddress);
    void SendToHub(const uint8_t* message, uint32_t length, uint32_t destination, uint32_t secondWord);
    // 0 when not running; InvalidAddressResult (nothing sent) for a text that
    // is not a dotted IPv4 address.
    uint32_t SendTo(const std::string& destination, const std::string& second, uint16_t port, const uint8_t* data,
                    uint32_t length);

    // The host's handlers, called one at a time under the handler lock and
    // under no other library lock. A record made while the calling thread
    // holds one is copied and handed to the handler on this thread once it
    // has let go of the last (HeldReports.h); the handler then gets the copy.
    // `bytes` is what the handler may read at `record`.
    void CallHandler(int32_t type, int32_t length, const void* record, size_t bytes);
    void CallHandler(int32_t type, const LmrBeamColumnRecord& column);
    void CallHandler(int32_t type, const std::vector<LmrComPortRecord>& ports);
    void CallHandler(int32_t type, const std::vector<std::string>& adapters);
    void CallHubHandler(int32_t type, int32_t length, const void* record, size_t bytes);
    // A held record's turn has come.
    void handOver(HeldReport& report);
    uint32_t SetHandlerFunction(LmrHandlerFunction handler);
    void SetHubHandlerFunction(LmrHandlerFunction handler) { m_hubHandler = handler; }
    LmrHandlerFunction hubHandler() const { return m_hubHandler; }
    // The sequence number of a hub serial command for a port (0..7), shared
    // by all hubs; each call takes the next one.
    uint16_t takeHubSequence(uint8_t port);
    // What hubs created from now on use for their serial commands.
    void setHubTimings(const HubTimings& timings);
    void ResetCounters();

    // Receive paths.
    void OnSonarData(uint32_t sender, const std::vector<uint8_t>& buffer, uint32_t count);
    void OnHubData(uint32_t sender, const std::vector<uint8_t>& buffer, uint32_t count);
    void OnPortData(int32_t portNumber, const uint8_t* message, uint32_t length);
    bool OnUsbDevice(UsbDeviceType type, UsbDeviceStatus status, UsbPortList& ports);

    // Library-wide settings.
    int32_t softwareMode() const { return m_softwareMode; }
    void setSoftwareMode(int32_t mode) { m_softwareMode = mode; }
    uint32_t linkVersion() const { return m_linkVersion; }
    uint32_t socketErrorCount() const { return m_socketErrors; }
    uint32_t receivedMessageCount() const { return m_receivedMessages; }
    // Datagrams too short for the header or for their type's layout.
    uint32_t droppedMessageCount() const { return m_droppedMessages; }
    const std::string& versionNumberText() const { return m_versionNumber; }
    void setActiveRollCorrection(uint8_t flag) { m_activeRollCorrection = flag; }
    LmrProgressFunction setProgressFunction(LmrProgressFunction f) { return m_progress = f; }
    LmrRollSyncFunction setRollSyncFunction(LmrRollSyncFunction f) { return m_rollSync = f; }
    LmrSectorAngleSyncFunction setSectorAngleSyncFunction(LmrSectorAngleSyncFunction f) { return m_sectorSync = f; }
    LmrTimeSyncFunction setTimeSyncFunction(LmrTimeSyncFunction f) { return m_timeSync = f; }
    // The host's sync functions, called with no library lock held at all
    // (the checked builds check it): the host may answer only once a thread
    // of its own that is calling an export (a deletion) has got through.
    // False, or not converted, when the host set none (or roll correction is
    // off).
    bool askRollAndSector(double timeSeconds, uint16_t sonarId, float& roll, float& start, float& end);
    survey::ConvertedTime convertTime(uint64_t microseconds);
    // Finishes a sonar's complete detection record with the host's answers.
    // On a thread that holds a library lock (the receive path) the record
    // waits in the thread's held queue; once the thread has let go of its
    // last lock the host is asked, the receive lock is taken again, and the
    // record is finished if the sonar is still in the list; a sonar removed
    // meanwhile takes the record with it.
    void completeDetectionRecord(CLmrSonar& sonar, std::vector<uint8_t>&& record,
                                 const detection::HostQuestions& questions);
    // What a sonar's pool of H.264 decoders calls, on its own threads, when
    // a picture is ready: the sonar's receive path then takes its ready
    // pictures under the receive lock on the network's hand-off thread, as
    // a datagram would be routed, if the sonar is still in the list. Empty
    // while the network is not running: the frame is then decoded in place.
    std::function<void()> decodedPictureNotifier(std::weak_ptr<CLmrSonar> sonar);
    void SetSurveyNetworkMode(const char* address, uint32_t port, uint32_t mode, uint32_t rangeScale);
    bool hasSurveyNetwork() const;
    void ForwardSurveyTarget(const uint8_t* record, uint32_t beams, const survey::SurveySonarValues& sonar,
                             const DetectionParameters& parameters);
    void ForwardSurveyTarget(const uint8_t* record, uint32_t beams, const survey::SurveySonarValues& sonar,
                             const DetectionParameters& parameters, const survey::ConvertedTime& time);
    // A hub's serial-data message as it came, and one line (or single byte)
    // a hub assembled from it, stamped with the line's first byte.
    void ForwardSurveyHubMessage(const CLmrHub& hub, const uint8_t* message, uint32_t length);
    void ForwardSurveyHubBytes(const CLmrHub& hub, uint8_t port, const uint8_t* bytes, uint32_t length,
                               uint64_t timeUs);
    std::shared_ptr<CSurveyNetwork> surveyNetwork() const;

    // One pass of the periodic jobs whose period has passed on the network's
    // clock. The worker runs it; a caller that drives a network it has not
    // started (a fuzz target) may run it instead.
    void runPeriodicJobs();

    std::vector<std::string> adapterList() const;
    std::vector<LmrComPortRecord> comPortList() const;
    const std::shared_ptr<LmrClock>& clock() const { return m_platform.clock; }

private:
    using SonarList = std::vector<std::shared_ptr<CLmrSonar>>;
    using HubList = std::vector<std::shared_ptr<CLmrHub>>;
    // The sonar list as it stands, shared without copying: the receive path
    // takes one for every datagram. Keep the view in a local while walking
    // it: `for (x : *sonarSnapshot())` drops the view before the loop runs.
    using SonarView = std::shared_ptr<const SonarList>;

    SonarView sonarSnapshot() const;
    // The sonar a weak reference names, when it is still in the view; null
    // otherwise. The weak reference identifies without keeping the sonar, so
    // another sonar can never pass for it.
    static CLmrSonar* listedSonar(const SonarView& sonars, const std::weak_ptr<CLmrSonar>& owner);
    void publishSonars();   // under m_sonarListMutex, after every change of m_sonars

    // Marks the calling thread as routing a message (under m_receiveMutex)
    // or calling the host's handler.
    class RoutingPass {
    public:
        RoutingPass();
        ~RoutingPass();
        RoutingPass(const RoutingPass&) = delete;
        RoutingPass& operator=(const RoutingPass&) = delete;
        static bool active();
    };
    // Returns once every routing pass that took a list from before the last
    // change has let it go. Skipped on a thread that is routing or in the
    // host's handler: a handler that deletes a sonar cannot wait for the
    // receive lock its own pass, or a pass waiting on the handler, holds.
    void waitForRoutingPasses();
    HubList hubSnapshot() const;
    HubTimings hubTimings();
    void RouteMessage(const uint8_t* message, uint32_t length, bool fromNetwork, const SonarList& sonars);
    void routeStatus(std::vector<uint8_t>& status, bool fromNetwork, const SonarList& sonars);
    void deliverToSonars(const uint8_t* message, uint32_t length, bool fromNetwork, const SonarList& sonars);
    void deliverDecodedPictures(const std::weak_ptr<CLmrSonar>& owner);

    // The one call to the host's handlers.
    void callOut(HostHandler which, int32_t type, int32_t length, void* data);
    void holdBytes(HostHandler which, int32_t type, int32_t length, const void* record, size_t bytes);

    void WorkerThread();
    void wakeWorker();

    bool RefreshComPorts();
    void CreateSerialSonars();
    void reportComPorts(int32_t type);

    LmrPlatform m_platform;

    std::atomic<int32_t> m_softwareMode{1};
    std::atomic<uint32_t> m_socketErrors{0};
    std::atomic<uint32_t> m_receivedMessages{0};
    std::atomic<uint32_t> m_droppedMessages{0};
    const uint32_t m_linkVersion = 2;
    std::atomic<LmrHandlerFunction> m_hubHandler{nullptr};
    std::atomic<LmrProgressFunction> m_progress{nullptr};
    std::atomic<LmrTimeSyncFunction> m_timeSync{nullptr};
    std::atomic<LmrRollSyncFunction> m_rollSync{nullptr};
    std::atomic<LmrSectorAngleSyncFunction> m_sectorSync{nullptr};
    std::string m_versionNumber;
    std::atomic<uint8_t> m_activeRollCorrection{0};
    std::atomic<bool> m_halOpen{false};
    std::atomic<bool> m_monitorStarted{false};

    mutable OrderedMutex m_comPortMutex{LockLevel::Leaf};
    std::vector<LmrComPortRecord> m_comPorts;
    mutable OrderedMutex m_adapterMutex{LockLevel::Leaf};
    std::vector<std::string> m_adapters;

    std::atomic<LmrHandlerFunction> m_handler{nullptr};
    mutable OrderedMutex m_surveyMutex{LockLevel::Leaf};
    std::shared_ptr<CSurveyNetwork> m_survey;   // used outside m_surveyMutex through a copy
    std::atomic<bool> m_running{false};

    mutable OrderedMutex m_sonarListMutex{LockLevel::SonarList};
    SonarList m_sonars;
    SonarView m_sonarView = std::make_shared<const SonarList>();
    mutable OrderedMutex m_hubListMutex{LockLevel::HubList};
    HubList m_hubs;

    std::atomic<HalConnection> m_sonarConnection{nullptr};
    std::atomic<HalConnection> m_hubConnection{nullptr};

    std::array<int64_t, 5> m_jobStamps{};
    std::atomic<int64_t> m_hubStamp{0};
    std::array<std::atomic<uint32_t>, 8> m_hubSequence{};
    OrderedMutex m_hubTimingsMutex{LockLevel::Leaf};   // innermost: taken under the hub-list lock, nothing taken under it
    HubTimings m_hubTimings;        // guarded by m_hubTimingsMutex

    std::thread m_worker;
    OrderedMutex m_workerMutex{LockLevel::Signal};   // the worker's wake count
    OrderedConditionVariable m_workerCondition;
    int32_t m_wakeCount = 0;

    OrderedMutex m_lifecycleMutex{LockLevel::Lifecycle};    // Init and Stop, one at a time
    OrderedMutex m_receiveMutex{LockLevel::Receive};
    bool m_acceptInput = true;      // guarded by m_receiveMutex
    // Serialises the host's handler calls. Recursive: a handler may call an
    // export that reports to the handler on the same thread.
    OrderedRecursiveMutex m_handlerMutex{LockLevel::Handler};
    // Last: its thread, which uses the members above, ends first.
    PictureHandOff m_pictureHandOff{[this](const std::weak_ptr<CLmrSonar>& sonar) { deliverDecodedPictures(sonar); }};
};

} // namespace lmr

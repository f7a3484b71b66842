#pragma once
// The back-end device of one imaging sonar on the sonar network: holds the
// sonar's configuration as the GUI last sent it, fills its pool of ping
// buffers from the library's records, publishes an image of every whole
// ping in order (message 32), every status (message 0) and the count of the
// pings that never arrived whole (message 39), paces the ping configuration,
// keeps the sonar alive and programs its firmware (message 17).
//
// Threads: onMessage and the completion of a ping run on the sonar
// library's receive thread, process on the back-end worker, properties on
// the console thread. A device made by its family's factory publishes its
// images on its own strand, so one sonar's image never waits behind
// another's, nor behind a slow consumer of another sonar; a device without
// a strand publishes from process. Lock order: the controller's synchronisation lock (its
// queries only) before the pace mutex before the configuration mutex; the
// status object's mutex and the aux-port manager's are taken alone or last.
// No lock of the device is held while a message is published or an aux
// port is configured (which places aux devices in the node table).

#include "devices/lumora/LmrRxBuffer.h"
#include "devices/lumora/LumoraConfig.h"
#include "devices/lumora/LumoraMessages.h"
#include "devices/lumora/LumoraStatus.h"
#include "devices/lumora/PingBuffer.h"
#include "devices/lumora/PingConfigSequence.h"
#include "devices/lumora/VqfTargetImage.h"

#include "console/CommonDevice.h"
#include "console/PublishStrand.h"
#include "console/devices/remote/LumoraAuxPorts.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace console {

class LumoraLibrary;

class LumoraDevice : public CommonDevice {
public:
    static constexpr int32_t kDeviceType = 12;
    static constexpr std::size_t kPingPoolSize = 10;
    // The enabling word passed for each set flag of the sonar's IP settings.
    static constexpr uint32_t kAddressFlagWord = 0x454E4142;
    // The sonar restarts this long after it was given new IP settings.
    static constexpr std::chrono::seconds kRebootDelay { 5 };

    LumoraDevice(uint16_t sonarId, uint8_t wantedAvailability, LumoraLibrary& library);
    ~LumoraDevice() override;

    void process() override;
    uint32_t setParam(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getParam(uint32_t id, uint32_t size, void* output) override;
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    void onMessage(uint32_t first, uint32_t type, int32_t length, const uint8_t* data) override;
    void setRequestFlag() override;
    void clearRequestFlags() override;
    bool getFlagA() const override { return m_flagA.load(); }
    bool getFlagB() const override { return m_flagB.load(); }
    bool isFreeRunning() const override;
    bool canSynchronise() const override;
    // Applies the aux-port configurations that waited for the serial-port list.
    void onResume() override;
    void touchConfig() override;
    uint32_t sectorIndex() const override;
    uint32_t aliveTimeout() const override;
    bool isSimultaneousPing() const override { return m_simultaneousPing.load(); }

    virtual void sendImage(VQF::GLogTargetImage& image);
    virtual void sendStatus(VQF::LumoraSonarStatusMessage& message);

    // What tests and the worker look at.
    LumoraConfig config() const;
    int32_t pendingAction() const { return m_pendingAction.load(); }
    bool initialised() const { return m_initialised.load(); }
    bool listening() const { return m_listening.load(); }
    int32_t changeCount() const;
    LmrRxBuffer& rxBuffer() { return m_rx; }
    LumoraStatus& status() { return m_status; }
    FirmwareStatusMessage firmwareStatus() const;
    LumoraAuxPorts& auxPorts() { return m_auxPorts; }
    bool auxPending() const { return m_auxPending.load(); }

    // One run of pacing: publishes whether the configuration was sent.
    void pacePing(bool force);
    // Publishes the completed pings (or has the strand do it); answers
    // whether the next ping is to be forced.
    bool sendNextPing();

    // Gives the device its own publishing strand, which holds it only while
    // it publishes. For the families' factories, right after making it.
    static void startOwnPath(const std::shared_ptr<LumoraDevice>& device);
    bool hasOwnPath() const { return m_publisher.started(); }

protected:
    uint16_t sonarId() const { return static_cast<uint16_t>(getDeviceId()); }

private:
    void onPingCompleted();
    // The publishing side: on the strand, or on the worker without one.
    void publishReadyImages();
    void publishOrPoke();
    bool imageTimedOut();
    void applyPingConfig();   // under the pace mutex
    void firstContact();
    // The library sends to the sonar at its reported (or the configured) address.
    void useOwnAddress(uint16_t id, uint32_t address, uint32_t mask);
    void carryOutPendingAction();
    uint32_t setAuxConfig(const LumoraAuxConfig& config);
    void onSonarStatus(const uint8_t* record, int32_t length);
    void onProgrammingStatus(const uint8_t* record, int32_t length);
    void publishFirmwareStatus();
    // Receive thread: the count of lost pings, when it changed or `always`.
    void publishLostPings(bool always);
    uint32_t setIpSettings(const uint8_t* data);
    uint32_t setAltAddress(const uint8_t* data);
    void setHostAddress(const HostAddressRequest& request);
    void reboot();
    void countChange();
    int64_t nowNs() const;

    LumoraLibrary& m_library;
    mutable std::mutex m_configMutex;
    LumoraConfig m_config;
    VQF::GLogTargetImage m_image;   // the publishing side's alone
    std::atomic<bool> m_syncBeamsWanted { false };
    // What the last ping configuration set for the images that follow; set on
    // whichever thread applies the configuration, copied into m_image by the worker.
    std::atomic<uint32_t> m_imageGain { 0 };
    std::atomic<bool> m_imageChirpActive { false };
    LumoraStatus m_status;
    std::vector<std::unique_ptr<PingBuffer>> m_pingPool;
    PingQueue m_fullQueue;
    PingQueue m_freeQueue;
    LmrRxBuffer m_rx;
    VqfTargetImage m_converter;
    LumoraAuxPorts m_auxPorts;

    std::atomic<int64_t> m_lastImageNs;
    std::atomic<int64_t> m_lastConfigNs;
    std::atomic<int64_t> m_lastStayAliveNs;
    std::atomic<int64_t> m_rebootAtNs { 0 };   // 0: no reboot scheduled

    std::array<LumoraAuxConfig, 2> m_auxConfigs {};   // under the configuration mutex
    std::string m_firmwareFile;
    // The option byte of the request: the destination mask the library writes the flash to.
    uint8_t m_firmwareOption = 0;
    mutable std::mutex m_progressMutex;   // m_progress, m_firmwareFile, m_firmwareOption
    FirmwareStatusMessage m_progress;
    uint32_t m_totalPackets = 0;

    std::atomic<int32_t> m_pendingAction { 0 };
    std::atomic<bool> m_initialised { false };
    PingConfigFlags m_flags;              // under the pace mutex
    std::atomic<bool> m_spacingRequested { true };
    std::atomic<bool> m_sectorRequested { true };
    std::atomic<bool> m_auxPending { false };
    std::atomic<int32_t> m_synchronised { 0 };
    std::atomic<bool> m_simultaneousPing { false };
    std::atomic<bool> m_afePowerDownsDisabled { false };
    std::atomic<bool> m_ahrsEnabled { false };
    std::atomic<bool> m_listening { false };
    // Set when the sonar is restarted; the receive thread then counts lost pings afresh.
    std::atomic<bool> m_lossRestartWanted { false };
    std::atomic<uint32_t> m_lostPingsPublished { 0 };
    std::atomic<bool> m_flagA { false };
    std::atomic<bool> m_flagB { false };
    std::array<uint8_t, 8> m_altAddress {};
    int16_t m_txSourceLevel = 0;

    std::mutex m_paceMutex;
    // Last: stopped first. It never runs once the device's last owner let
    // go, so the derived parts are whole whenever it publishes.
    PublishStrand m_publisher;
};

// Installs the imaging sonar as the controller's device kind for sonars on
// the sonar network (keeping the other kinds).
void installLumoraDevices(LumoraLibrary* library = nullptr);

} // namespace console

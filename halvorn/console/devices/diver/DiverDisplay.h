#pragma once
// The imaging-sonar device of the two minified display modes.
//
// Diver side (run state 7): drives the local sonar like any imaging sonar,
// reads the display's keypad (V4 packets decoded by Echowright on "COM6")
// and sends its status, images and aux-port data up an RS-485 link (a RemV4
// slot with token passing) to the surface. Surface side (run state 6):
// drives no sonar; publishes what arrives over the link as if its sonar were
// local and sends the operator's settings down. Both sides relay diver
// messages, targets, texts, status codes and positions between the GUIs.
//
// Properties 40 and 49 are the RemV4 outputs' (RemV4LumoraDevice). Property
// blocks beyond those: 36 and 38 a C text, read no further than `size`
// bytes; 43 a block of `size` bytes that starts with a 16-bit status code
// and holds the code's data after it; 15, 37 and 47 as their layouts.
//
// Threads: process, sendStatus and sendImage on the back-end worker; link
// messages on the slot's receive thread; aux data on the aux devices'
// threads; keypad bytes and decoded keypad items on the keypad channel's
// receive thread; properties on the console thread. m_linkMutex and
// m_auxMutex are leaf locks that guard pointers only; no call goes out
// while either is held. Sends through the link are serialised by the
// channel's packet factory.

#include "console/devices/diver/DiverLink.h"
#include "devices/remv4/RemV4LumoraDevice.h"

#include "Echowright/Echowright.h"
#include "comm/IComm.h"
#include "halfduplex/HalfDuplexProtocol.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace console {

class RemV4Slot;

class DiverDisplay : public RemV4LumoraDevice, public RuzI4Viz::IReceiveData {
public:
    static constexpr uint32_t kDefaultKeypadChannel = 512;
    static constexpr const char* kKeypadPort = "COM6";
    static constexpr uint32_t kKeypadBaud = 9600;
    static constexpr const char* kLinkPortEntry = "RZD";
    // The link waits this long after the last keypad report before it is set up.
    static constexpr std::chrono::seconds kKeypadQuiet { 5 };

    // linkClock: the time of the link's token protocol (the steady clock when empty).
    DiverDisplay(uint16_t deviceId, bool diver, LumoraLibrary& library,
                 RuzI4Viz::HalfDuplexProtocol::Clock linkClock = {});
    ~DiverDisplay() override;

    void process() override;
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    void onSonarData(uint32_t channel, uint32_t type, uint32_t reserved, uint32_t length,
                     const uint8_t* data) override;
    void setRequestFlag() override;
    void clearRequestFlags() override;
    void sendImage(VQF::GLogTargetImage& image) override;
    void sendStatus(VQF::LumoraSonarStatusMessage& message) override;

    // Keypad bytes.
    void onReceiveData(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) override;
    // What the keypad's processor decoded.
    void onKeypadItem(Processor::EProcessorDecodedType type, const uint8_t* data, uint32_t length);

    bool isDiver() const { return m_diver; }
    bool keypadUp() const { return m_keypadUp.load(); }
    ProcessorHandle keypadProcessor() const { return m_processor.load(); }
    uint32_t keypadChannelId() const { return m_keypadChannelId; }
    std::shared_ptr<RemV4Slot> linkSlot() const;
    DevicePtr auxDevice(uint8_t port) const;

private:
    void openKeypad();
    bool linkDue() const;
    void setUpLink();
    void sendToLink(uint32_t type, uint32_t length, const uint8_t* data);
    void sendSettings();
    uint32_t configureAux(const LumoraAuxConfig& config);
    uint32_t sendStatusCode(const uint8_t* data, uint32_t size);
    void sendFullStatusRecord();

    void onLinkAtDiver(uint32_t type, uint32_t length, const uint8_t* data);
    void onLinkAtSurface(uint32_t type, uint32_t length, const uint8_t* data);
    void onAuxData(uint32_t length, const uint8_t* data);
    void onStatusCode(uint32_t length, const uint8_t* data);
    void onSettings(const uint8_t* data);
    void onLinkV4Data(uint32_t length, const uint8_t* data);
    void onLinkImage(uint32_t length, const uint8_t* data);
    // Publishes a copy of a relayed record, which starts with its header.
    void publishCopy(uint32_t type, uint32_t length, const uint8_t* data);
    void publishStatusRecord(diverlink::StatusRecord& record);
    diverlink::StatusRecord statusRecord(uint16_t code) const;
    std::vector<uint8_t> withHeader(uint32_t length) const;

    const bool m_diver;
    const RuzI4Viz::HalfDuplexProtocol::Clock m_linkClock;
    uint32_t m_keypadChannelId = kDefaultKeypadChannel;
    std::unique_ptr<RuzI4Viz::IComm> m_keypad;
    std::atomic<ProcessorHandle> m_processor { 0 };
    std::atomic<bool> m_keypadUp { false };
    std::atomic<int64_t> m_lastKeypadNs;

    mutable std::mutex m_linkMutex;   // m_link
    std::shared_ptr<RemV4Slot> m_link;

    mutable std::mutex m_auxMutex;    // m_auxConfigs, m_aux
    std::array<LumoraAuxConfig, 2> m_auxConfigs {};
    std::array<DevicePtr, 2> m_aux;

    // Surface side, receive thread only.
    std::vector<uint8_t> m_payload;
    VQF::GLogTargetImage m_linkImage;
    // Worker only: the change count the last settings block went out at.
    int32_t m_settingsSentAt = 0;
    // Diver side, worker only.
    std::vector<uint8_t> m_imageBuffer;
};

} // namespace console

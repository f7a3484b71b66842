#pragma once
// One RemV4 data output or input of an imaging sonar: a channel of the RemV4
// stack through which the owner's status and images go out to another
// system, and through which that system's messages come in to the owner.
//
// The owner (not owned) owns the slot; before it goes it calls detach(),
// which closes the channel (waiting for a receive callback in progress) and
// forgets the owner. The channel is shared with senders, so that a
// configuration change on the console thread never frees a channel the
// worker is sending through. m_mutex guards the configuration and the
// channel pointer; it is held across opening and closing the channel on a
// configuration change (console thread), never while sending or calling the
// owner, and the receive path never takes it.

#include "console/CommonDevice.h"
#include "console/devices/remote/RemV4SlotConfig.h"

#include "comm/IComm.h"
#include "halfduplex/HalfDuplexProtocol.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace console {

class RemV4Slot : public CommonDevice, public RuzI4Viz::IReceiveData, public std::enable_shared_from_this<IDevice> {
public:
    static constexpr int32_t kDeviceType = 38;

    // Whom a network slot takes datagrams from: senders inside the network
    // its configuration names, or, for a link whose peer no setting names,
    // senders on the network of any of this computer's adapters.
    enum class Senders { ConfiguredNetwork, AdapterNetworks };

    RemV4Slot(uint32_t index, IDevice* owner, const RemV4SlotConfig& config,
              RuzI4Viz::HalfDuplexProtocol::Clock clock = {}, Senders senders = Senders::ConfiguredNetwork);
    ~RemV4Slot() override;

    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    // Sends a device's message (sender node, type, length, data) through the channel.
    void onMessage(uint32_t senderNode, uint32_t type, int32_t length, const uint8_t* data) override;
    void onReceiveData(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) override;

    void detach();
    RemV4SlotConfig config() const;
    bool channelOpen() const;
    // How often the channel was (re)opened; a repeated identical configuration leaves it alone.
    unsigned opens() const { return m_opens.load(); }

private:
    void apply(RemV4SlotConfig config);
    // Under m_mutex, with an enabled configuration and a channel.
    void openChannel(const RemV4SlotConfig& before, const RemV4SlotConfig& config);
    std::shared_ptr<RuzI4Viz::IComm> makeChannel(const RemV4SlotConfig& config) const;
    void placeInNodeTable();
    uint16_t nodeTableIndex() const;

    const RuzI4Viz::HalfDuplexProtocol::Clock m_clock;
    const Senders m_senders;
    std::atomic<IDevice*> m_owner;
    mutable std::mutex m_mutex;
    RemV4SlotConfig m_config;   // a blank one until the first configuration
    std::shared_ptr<RuzI4Viz::IComm> m_channel;
    bool m_open = false;
    std::atomic<unsigned> m_opens { 0 };
};

} // namespace console

#pragma once
// The imaging-sonar device with RemV4 data outputs: up to four slots through
// which its status messages and images are repeated to other systems, the
// images as flat image records with the main plane optionally H.264
// encoded. Status messages and images that reach it over a link are
// published as its own.
//
// Threads: sendImage and sendStatus run on the worker, onSonarData on the
// slots' receive threads, properties on the console thread. Lock order:
// m_configureMutex before m_slotMutex. m_configureMutex keeps two
// configurations of one slot apart and is held while the slot is created
// or configured; nothing a slot calls back (onSonarData) takes it. No other
// lock of this class is held while a slot or the bus is called: senders
// copy the slot pointers first, and a slot taken out of the table is
// detached and released outside the locks. The serialisation buffer is
// taken out under its own mutex while in use.

#include "devices/lumora/LumoraDevice.h"
#include "devices/remv4/ImagePlaneCodec.h"

#include "console/DeviceFactories.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace console {

class RemV4Slot;
struct RemV4SlotConfig;

class RemV4LumoraDevice : public LumoraDevice {
public:
    static constexpr uint16_t kPlaceholderId = 0xFFFE;
    static constexpr std::size_t kSlotCount = 4;
    static constexpr uint32_t kImageWithH264 = 2;

    RemV4LumoraDevice(uint16_t sonarId, uint8_t activeFlag, LumoraLibrary& library,
                      ImagePlaneCodec& codec = sonarLibraryCodec());
    ~RemV4LumoraDevice() override;

    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    void onSonarData(uint32_t channel, uint32_t type, uint32_t reserved, uint32_t length,
                     const uint8_t* data) override;
    void sendImage(VQF::GLogTargetImage& image) override;
    void sendStatus(VQF::LumoraSonarStatusMessage& message) override;

    uint32_t imageMode() const { return m_imageMode.load(); }
    // The slot at `index`, null when it was never configured.
    std::shared_ptr<RemV4Slot> slot(std::size_t index) const;
    // Whether any slot sends.
    bool outputConnected() const;

protected:
    // Creates slot `index` or gives the existing one `config`. A slot made
    // with `sendersOnAdapterNetworks` takes datagrams from senders on any of
    // this computer's networks instead of only the configured one.
    void configureSlot(std::size_t index, const RemV4SlotConfig& config, bool sendersOnAdapterNetworks = false);
    // Passes a message to every existing slot, slot 0 first.
    void sendThroughSlots(uint32_t type, uint32_t length, const uint8_t* data);
    // A status message from a link: the first one names a placeholder
    // device; false when the message is for another sonar than this one.
    bool adoptLinkStatus(VQF::LumoraSonarStatusMessage& message);
    void publishLinkStatus(VQF::LumoraSonarStatusMessage& message);
    // Reads an image from a link and publishes it as this device's.
    void publishLinkImage(uint32_t length, const uint8_t* data);
    // Detaches every slot and takes it out of the node table.
    void removeSlots();

private:
    std::array<std::shared_ptr<RemV4Slot>, kSlotCount> currentSlots() const;

    ImagePlaneCodec& m_codec;
    std::atomic<uint32_t> m_imageMode { 1 };

    std::mutex m_configureMutex;
    mutable std::mutex m_slotMutex;
    std::array<std::shared_ptr<RemV4Slot>, kSlotCount> m_slots;

    std::mutex m_bufferMutex;   // hands the serialisation buffer to its user
    std::vector<uint8_t> m_buffer;
};

// Installs the RemV4 imaging-sonar device as the controller's device kind
// for sonars on the sonar network.
void installRemV4LumoraDevice(DeviceFactories& factories);
void installRemV4LumoraDevice(DeviceFactories& factories, LumoraLibrary& library, ImagePlaneCodec& codec);

} // namespace console

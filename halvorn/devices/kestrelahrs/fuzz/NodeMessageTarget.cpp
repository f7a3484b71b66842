// Back-end messages of any type and size for the unit's node, decoded as the
// client hands them over and passed on to the model: status (2), data
// records (9), V4 replies (10), V4 status (15), programming status (17) and
// a type the node does not take. Byte 0 picks the type, byte 1 the form: a
// data block over the remaining bytes (its header length right or wrong,
// its kind and length as given), or the remaining bytes themselves. A
// message the size of a data block is never given raw: such a block carries
// an address, which only the back end makes.

#include "console/devices/generic/V4DataMessage.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto model = [] {
        auto unit = std::make_shared<gui::DeviceKestrelAHRS>(gui::DeviceCatalogue().findType(gui::DeviceKestrelAHRS::kTypeId));
        unit->getStatus().onSetEnabled(true);
        return unit;
    }();
    static gui::DeviceKestrelAHRSNode* const node = [] {
        auto* n = new gui::DeviceKestrelAHRSNode(model, 45);
        n->attach();
        return n;
    }();
    if (size < 2)
        return 0;
    static const rdx::UInt32 kTypes[] = {2, 9, 10, 15, 17, 4};
    const rdx::UInt32 type = kTypes[data[0] % 6];
    const std::uint8_t form = data[1];
    // Exact-size copies, so that a read past them is caught.
    std::vector<std::uint8_t> payload(data + 2, data + size);
    if (form & 1) {
        console::V4DataMessage block;
        block.header.length = (form & 2) ? sizeof block : static_cast<std::uint32_t>(payload.size());
        block.dataKind = payload.empty() ? 0 : payload[0];
        block.dataLength = static_cast<std::uint16_t>(std::min<size_t>(payload.size(), 0xFFFF));
        block.data = payload.empty() ? nullptr : payload.data();
        std::vector<char> message(sizeof block);
        std::memcpy(message.data(), &block, sizeof block);
        node->onMessage(45, type, static_cast<rdx::UInt32>(message.size()), message.data());
    } else if (payload.size() != sizeof(console::V4DataMessage)) {
        std::vector<char> raw(payload.begin(), payload.end());
        node->onMessage(form & 4 ? 255 : 45, type, static_cast<rdx::UInt32>(raw.size()), raw.empty() ? nullptr : raw.data());
    }
    return 0;
}

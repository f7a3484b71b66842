// Writes the seed inputs of the packet-decode target from the codecs' own
// encoders: framed serial messages (with and without CRC, split reads,
// noise between frames) and RemV4 datagrams (plain, a target image in three
// pieces, a piece missing).
//
//   remv4_fuzz_write_seeds <corpus folder>

#include "PacketDecodeInput.h"

#include "packet_codec/QMessageParam.h"
#include "packet_codec/RemV4PacketHeader.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace RuzI4Viz;
using Bytes = std::vector<uint8_t>;

class Capture : public IPacketFactory {
public:
    void deliver(uint32_t, uint32_t, const uint8_t*, uint32_t) override {}
    bool sendRaw(uint32_t, const uint8_t* data, uint32_t length, uint32_t) override
    {
        packets.emplace_back(data, data + length);
        return true;
    }
    std::vector<Bytes> packets;
};

// The packets of one message, cut as the packet factory cuts them.
std::vector<Bytes> encode(IPacketCodec& codec, Capture& capture, const QMessageParam& message, uint32_t maxPayload)
{
    capture.packets.clear();
    std::vector<uint8_t> buffer(4137);
    uint32_t sent = 0;
    for (uint32_t sequence = 0; sent < message.length; ++sequence) {
        const uint32_t piece = std::min(message.length - sent, maxPayload);
        sent += codec.encode(message, buffer.data(), buffer.size(), message.data + sent, piece, sequence,
                             message.length - sent <= maxPayload);
    }
    return capture.packets;
}

QMessageParam message(uint32_t kind, const Bytes& payload, bool crc)
{
    QMessageParam m;
    m.node = 1;
    m.packetType = packet_type::Node;
    m.messageKind = kind;
    m.useCrc = crc;
    m.length = static_cast<uint32_t>(payload.size());
    m.data = payload.data();
    return m;
}

Bytes pattern(size_t n)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

void write(const std::filesystem::path& folder, const std::string& name, const Bytes& input)
{
    std::ofstream out(folder / ("seed-" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Capture capture;
    VellmoraSerialPacketHeader serial(&capture);
    RemV4PacketHeader network(&capture);

    const Bytes small = pattern(10), image = pattern(3000);

    // Serial: a reply with CRC, read whole and in small reads.
    const Bytes reply = concat(encode(serial, capture, message(kind::Reply, small, true), 4096));
    Bytes input{remv4fuzz::SerialStream};
    remv4fuzz::appendChunk(input, reply);
    write(folder, "serial-reply", input);

    input = {remv4fuzz::SerialStream};
    for (size_t at = 0; at < reply.size(); at += 5)
        remv4fuzz::appendChunk(input, Bytes(reply.begin() + at, reply.begin() + std::min(reply.size(), at + 5)));
    write(folder, "serial-reply-split", input);

    // Serial: noise, a short sync run, a frame without CRC, then a token.
    const Bytes token = concat(encode(serial, capture, message(kind::Token, {0x1D}, true), 4096));
    const Bytes noCrc = concat(encode(serial, capture, message(kind::Generic, small, false), 4096));
    input = {remv4fuzz::SerialStream};
    remv4fuzz::appendChunk(input, concat({{0x00, 0xA5, 0xA5, 0x13}, noCrc, {0xA5, 0xA5, 0xA5}, token}));
    write(folder, "serial-noise-frames", input);

    // Serial: a target image in pieces of 1400.
    input = {remv4fuzz::SerialStream};
    remv4fuzz::appendChunk(input, concat(encode(serial, capture, message(kind::TargetImage, image, true), 1400)));
    write(folder, "serial-image", input);

    // Network: a plain reply, then a target image in three pieces.
    input = {0};
    remv4fuzz::appendChunk(input, encode(network, capture, message(kind::Reply, small, false), 1400)[0]);
    for (const auto& packet : encode(network, capture, message(kind::TargetImage, image, false), 1400))
        remv4fuzz::appendChunk(input, packet);
    write(folder, "network-image", input);

    // Network: the middle piece lost, then a whole image.
    const auto pieces = encode(network, capture, message(kind::TargetImage, image, false), 1400);
    input = {0};
    remv4fuzz::appendChunk(input, pieces[0]);
    remv4fuzz::appendChunk(input, pieces[2]);
    for (const auto& packet : pieces)
        remv4fuzz::appendChunk(input, packet);
    write(folder, "network-image-gap", input);
    return 0;
}

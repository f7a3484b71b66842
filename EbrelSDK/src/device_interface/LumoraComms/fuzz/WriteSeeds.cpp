// Writes the seed inputs of the fuzz targets: real ping sequences from the
// simulator's encoders for the sonar receive target, and coded frames (the
// sonar's intra frames, the simulator's lossless frames, a stream with
// B-frames) for the H.264 decode target.
//
//   lmr_fuzz_write_seeds <sonar_receive corpus folder> <h264_decode corpus folder>

#include "H264DecodeInput.h"
#include "LumoraComms/ModelGroups.h"
#include "SonarReceiveInput.h"

#include "codec/H264FrameKey.h"
#include "codec/LmrH264Codec.h"

#include "sonarsim/DeviceMessages.h"
#include "sonarsim/PingScript.h"
#include "sonarsim/StatusMessages.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace lmr::fuzz;
using sonarsim::Bytes;
namespace fs = std::filesystem;

constexpr uint16_t Id = sonarinput::SonarId;

// The folder has to exist already; main creates both before the first file is written.
void writeFile(const fs::path& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(folder / ("seed-" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- sonar receive ---------------------------------------------------------

// The transducer bit that the model's starting frequency takes.
bool transducerBitFor(int32_t model) { return !(model == lmr::models::R165 || model == lmr::models::R160); }

// The model sets nothing but the transducer bit. Callers get their own script and change the
// fields their seed is about before building it.
sonarsim::PingScript smallPing(int32_t model, uint8_t pingId)
{
    sonarsim::PingScript script;
    script.deviceId = Id;
    script.pingId = pingId;
    script.beamCount = 32;
    script.endLine = 12;
    script.transducerBit = transducerBitFor(model);
    return script;
}

// Builds one input in the order the target reads it: the constructor puts the header first, and
// the send calls add datagrams behind it and return the object, so that they can be chained.
class SonarSeed {
public:
    SonarSeed(int32_t model, uint8_t mode, uint8_t settings = sonarinput::setting::RetryEnabled)
    {
        // Run mode and start beam keep the default 0, which means retries always asked for, no
        // second sonar and beam columns that start at beam 0.
        sonarinput::Header header;
        // The model has to be one from the Models list: 49 becomes index 6, while an unlisted
        // number becomes index 0, which is model 0.
        header.modelIndex = sonarinput::modelIndexOf(model);
        header.mode = mode;
        header.settings = settings;
        sonarinput::appendHeader(m_bytes, header);
    }
    // The clock moves on by advanceMs before this datagram arrives. With 0 the target leaves the
    // clock alone and runs no periodic jobs.
    SonarSeed& send(const Bytes& datagram, uint8_t advanceMs = 1)
    {
        sonarinput::appendDatagram(m_bytes, advanceMs, datagram);
        return *this;
    }
    SonarSeed& send(const std::vector<Bytes>& datagrams)
    {
        for (const auto& d : datagrams)
            send(d);
        return *this;
    }
    // A reference into the seed. In the one-line uses below the temporary seed lives until
    // writeFile has returned, so the reference stays valid there.
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

Bytes statusFrom(uint8_t source, uint16_t linkWord)
{
    sonarsim::SonarStatus status;
    status.header.deviceId = Id;
    status.header.source = source;
    status.versionWord = 0x2021;
    status.uptimeMicroseconds = 5'000'000;
    status.readiness = 0x105;
    status.linkWord = linkWord;
    status.linkRateWord(96) = 0x2020;
    status.linkRateWord(106) = 0x2020;
    return sonarsim::encodeSonarStatus(status);
}

// The length has to be at least 8, the header's size. headerOnly(0x4F, 10, 0x2A) gives 4F 02 34 12
// 00 00 00 02 2A 00: the id is low byte first, and byte8 is dropped when the message ends with the
// header.
Bytes headerOnly(uint8_t type, size_t length, uint8_t byte8 = 0)
{
    Bytes m(length, 0);
    m[0] = type;
    m[1] = 2;
    m[2] = static_cast<uint8_t>(Id);
    m[3] = static_cast<uint8_t>(Id >> 8);
    m[7] = 2;
    if (length > 8)
        m[8] = byte8;
    return m;
}

// H.264 fragments as a serial-link sonar sends them: the coded frame
// scrambled with the frame key, counted across the fragments.
std::vector<Bytes> scrambledH264Ping(uint32_t frameNumber)
{
    sonarsim::H264PingScript script;
    script.deviceId = Id;
    script.frameNumber = frameNumber;
    script.width = 128;   // the head the library builds for a frame names 128 beams
    script.height = 24;
    script.maxFragmentData = 700;
    script.encoder.lossless = false;
    script.encoder.crf = 30;
    auto built = sonarsim::buildH264Ping(script);
    // The offset runs on across fragments and skips their headers, which stay plain. If the first
    // fragment holds 700 data bytes, the second starts with key byte 700 modulo the key's size;
    // starting again at 0 would not match a frame scrambled as a whole.
    size_t offset = 0;
    for (auto& fragment : built.fragments)
        for (size_t i = sonarsim::kH264FragmentHeaderSize; i < fragment.size(); ++i, ++offset)
            fragment[i] ^= lmr::DefaultH264FrameKey[offset % lmr::DefaultH264FrameKey.size()];
    return built.fragments;
}

void writeSonarSeeds(const fs::path& folder)
{
    // Whole pings for every listed model, in a line mode and a column mode.
    const int32_t models[] = {0, 3, 28, 29, 31, 41, 49};
    // Seven models in three modes make 21 files. Two pings with consecutive ids let each file show
    // the change from one ping to the next as well as a whole ping.
    for (int32_t model : models)
        for (uint8_t mode : {1, 2, 5}) {
            SonarSeed seed(model, mode);
            seed.send(sonarsim::buildPing(smallPing(model, 0)).datagrams);
            seed.send(sonarsim::buildPing(smallPing(model, 1)).datagrams);
            writeFile(folder, "ping-model" + std::to_string(model) + "-mode" + std::to_string(mode), seed.bytes());
        }

    {   // Lost lines asked for, resent, and the tail again.
        auto script = smallPing(0, 7);
        script.dropLines({3, 4, 9});
        const auto ping = sonarsim::buildPing(script);
        SonarSeed seed(0, 1);
        // The dropped lines are missing from the datagrams but can still be had from resentLine.
        // The tail goes out twice: in its normal place, while three lines are lacking, and after
        // the last resent line.
        seed.send(ping.datagrams).send(ping.resentLine(3)).send(ping.resentLine(4)).send(ping.resentLine(9));
        seed.send(ping.tailBytes);
        writeFile(folder, "ping-lost-lines-resent", seed.bytes());
    }
    {   // A ping whose lines stop: the stall check asks for the whole ping.
        auto script = smallPing(31, 3);
        const auto ping = sonarsim::buildPing(script);
        SonarSeed seed(31, 3);
        seed.send(ping.headBytes);
        for (uint16_t line = 0; line < 6; ++line)
            seed.send(ping.lines[line]);
        seed.send(ping.lines[6], 60);
        for (uint16_t line = 7; line < ping.lineCount(); ++line)
            seed.send(ping.lines[line]);
        seed.send(ping.tailBytes);
        writeFile(folder, "ping-stalled", seed.bytes());
    }
    {   // Run-length lines, 16-bit lines, range compression, the zoom stream.
        auto runLength = smallPing(0, 0);
        runLength.runLength = true;
        runLength.samples = sonarsim::samplepattern::sparse();
        writeFile(folder, "ping-run-length", SonarSeed(0, 1).send(sonarsim::buildPing(runLength).datagrams).bytes());
        writeFile(folder, "ping-run-length-mode2",
                  SonarSeed(0, 2).send(sonarsim::buildPing(runLength).datagrams).bytes());

        auto wide = smallPing(3, 0);
        wide.depth = sonarsim::SampleDepth::Bits16;
        writeFile(folder, "ping-16bit", SonarSeed(3, 4).send(sonarsim::buildPing(wide).datagrams).bytes());

        auto compressed = smallPing(0, 0);
        compressed.rangeCompression = 1;
        writeFile(folder, "ping-range-compression",
                  SonarSeed(0, 1).send(sonarsim::buildPing(compressed).datagrams).bytes());

        for (uint8_t mode : {1, 2}) {
            auto zoom = smallPing(0, 0);
            zoom.stream = sonarsim::PingStream::Zoom;
            writeFile(folder, "zoom-ping-mode" + std::to_string(mode),
                      SonarSeed(0, mode).send(sonarsim::buildPing(zoom).datagrams).bytes());
        }
    }
    {   // A head lost: the first line rebuilds it. Ids wrapping from 254 to 0.
        auto headless = smallPing(0, 0);
        headless.sendHead = false;
        writeFile(folder, "ping-without-head", SonarSeed(0, 1).send(sonarsim::buildPing(headless).datagrams).bytes());
        SonarSeed wrap(0, 1);
        wrap.send(sonarsim::buildPing(smallPing(0, 254)).datagrams);
        wrap.send(sonarsim::buildPing(smallPing(0, 0)).datagrams);
        writeFile(folder, "ping-id-wrap", wrap.bytes());
    }
    // Split sectors: the two halves of a fan as two pings with rows 1 and 3.
    for (int32_t model : {29, 49, 41}) {
        auto fan = smallPing(model, 10);
        fan.beamCount = 64;
        SonarSeed seed(model, 1);
        for (const auto& half : sonarsim::splitSectorPings(fan))
            seed.send(sonarsim::buildPing(half).datagrams);
        writeFile(folder, "split-sector-model" + std::to_string(model), seed.bytes());
    }
    // H.264 frames of a serial-link sonar.
    for (uint8_t mode : {1, 2}) {
        SonarSeed seed(0, mode);
        seed.send(scrambledH264Ping(0x105)).send(scrambledH264Ping(0x106));
        writeFile(folder, "h264-ping-mode" + std::to_string(mode), seed.bytes());
    }
    // Status from the main node and a sub-node, and the device's answers.
    for (uint8_t mode : {1, 3}) {
        SonarSeed seed(29, mode, sonarinput::setting::RetryEnabled | sonarinput::setting::TaggedMode);
        // The main node's second status comes 60 ms later with a different link word, so the seed
        // holds a change of link state and not just a first report.
        seed.send(statusFrom(2, 0x0003)).send(statusFrom(4, 0x0003)).send(statusFrom(2, 0x0109), 60);
        sonarsim::Ack ack;
        ack.header.deviceId = Id;
        seed.send(sonarsim::encode(ack));
        sonarsim::FlashBlock block;
        block.header.deviceId = Id;
        seed.send(sonarsim::encode(block));
        sonarsim::DeviceStatus status;
        status.header.deviceId = Id;
        seed.send(sonarsim::encode(status));
        seed.send(headerOnly(0x4F, 10, 0x2A)).send(headerOnly(0x54, 10)).send(headerOnly(0x57, 9, 1));
        seed.send(headerOnly(0xD9, 9, 1)).send(headerOnly(0xDA, 9, 1)).send(headerOnly(0x47, 8));
        seed.send(headerOnly(0x49, 8)).send(headerOnly(0x7E, 8));
        writeFile(folder, "device-messages-mode" + std::to_string(mode), seed.bytes());
    }
}

// ---- H.264 decode ------------------------------------------------------------

std::vector<uint8_t> sonarFrame(int width, uint8_t seed)
{
    std::vector<uint8_t> image(static_cast<size_t>(width) * 64);
    // Values run from seed to seed + 96, so the seeds used here, up to 90, never wrap. Pixel 8
    // gives 104 % 97, which is 7 above the seed.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(seed + (i * 13) % 97);
    lmr::LmrH264Codec codec;
    std::vector<uint8_t> packet(1 << 20);
    // Goes in as the room in the buffer and comes back as the packet's size, to which the buffer
    // is then cut. A failed encode gives an empty packet.
    size_t length = packet.size();
    if (!codec.Encode(image.data(), &length, packet.data(), 64, width))
        return {};
    packet.resize(length);
    return packet;
}

// Packets in decoding order of a stream with B-frames in a pyramid: its
// parameters let a decoder hold pictures back.
std::vector<std::vector<uint8_t>> reorderingStream(int width, int height, int frames)
{
    std::vector<std::vector<uint8_t>> packets;
    // libx264 is optional in an FFmpeg build; without it the list comes back empty.
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    AVCodecContext* c = x264 ? avcodec_alloc_context3(x264) : nullptr;
    if (!c)
        return packets;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 25};
    c->max_b_frames = 3;
    // x264's output depends on its thread count, so a fixed count keeps the stream from varying
    // with the machine's processors.
    c->thread_count = 1;
    // Keeps the picture types from depending on the content: B-frame runs are not adapted, no key
    // frame is put in at a scene change, and one comes at the latest every 8 pictures. Private
    // options have to be set before the codec is opened.
    av_opt_set(c->priv_data, "x264-params", "bframes=3:b-adapt=0:b-pyramid=normal:keyint=8:scenecut=0", 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (avcodec_open2(c, x264, nullptr) >= 0 && frame && packet) {
        frame->format = c->pix_fmt;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 0);
        auto collect = [&] {
            // One picture sent can yield no packet or several, since the encoder holds pictures
            // back to reorder them; the loop takes what is ready and stops at the first refusal.
            while (avcodec_receive_packet(c, packet) >= 0) {
                packets.emplace_back(packet->data, packet->data + packet->size);
                av_packet_unref(packet);
            }
        };
        for (int i = 0; i < frames; ++i) {
            // The encoder may still refer to the last picture's buffer. In that case this gives
            // the frame its own copy, so drawing the next picture cannot change one still waiting.
            av_frame_make_writable(frame);
            for (int plane = 0; plane < 3; ++plane) {
                // Chroma planes in 4:2:0 have half the rows. They stay at the neutral 128, while
                // the brightness ramp shifts by 9 columns per picture, which gives the encoder
                // motion to predict.
                const int rows = plane == 0 ? height : height / 2;
                for (int r = 0; r < rows; ++r)
                    for (int x = 0; x < frame->linesize[plane]; ++x)
                        frame->data[plane][r * frame->linesize[plane] + x] =
                            static_cast<uint8_t>(plane == 0 ? (x + r + 9 * i) * 3 : 128);
            }
            frame->pts = i;
            avcodec_send_frame(c, frame);
            collect();
        }
        // A null frame ends the stream; without it the pictures still held back would be missing
        // from the list.
        avcodec_send_frame(c, nullptr);
        collect();
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return packets;
}

std::vector<uint8_t> h264Seed(const h264input::Header& header, const std::vector<std::vector<uint8_t>>& packets)
{
    std::vector<uint8_t> input;
    h264input::appendHeader(input, header);
    for (const auto& packet : packets)
        h264input::appendPacket(input, packet);
    return input;
}

void writeH264Seeds(const fs::path& folder)
{
    namespace flag = h264input::flag;
    const auto frame = sonarFrame(16, 10);
    auto scrambled = frame;
    for (size_t i = 0; i < scrambled.size(); ++i)
        scrambled[i] ^= lmr::DefaultH264FrameKey[i % lmr::DefaultH264FrameKey.size()];
    writeFile(folder, "sonar-frame", h264Seed({}, {frame}));
    writeFile(folder, "sonar-frame-caller-buffer", h264Seed({flag::CallerBuffer, 20, 7}, {frame}));
    writeFile(folder, "sonar-frame-scrambled",
              h264Seed({flag::Scrambled | flag::GoodFrameScrambled, 0, 0}, {scrambled}));
    // The first half of a whole packet, so the data runs out inside the picture.
    writeFile(folder, "sonar-frame-cut", h264Seed({}, {std::vector<uint8_t>(frame.begin(), frame.begin() + frame.size() / 2)}));
    auto joined = frame;
    const auto second = sonarFrame(16, 90);
    joined.insert(joined.end(), second.begin(), second.end());
    writeFile(folder, "two-frames-one-packet", h264Seed({}, {joined}));
    // The first packet is 16 wide and the second 24, so the picture size changes within one input.
    writeFile(folder, "frames-of-two-widths", h264Seed({flag::CallerBuffer, 255, 255}, {frame, sonarFrame(24, 40)}));

    sonarsim::H264ImageEncoder lossless;
    std::vector<uint8_t> image(64 * 32);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 5);
    writeFile(folder, "lossless-frame", h264Seed({}, {lossless.encode(image, 64, 32)}));

    // Ten pictures are more than the key interval of 8, so a second key frame falls inside the
    // stream.
    const auto stream = reorderingStream(32, 32, 10);
    writeFile(folder, "reordering-stream", h264Seed({}, stream));
    writeFile(folder, "reordering-stream-caller-buffer", h264Seed({flag::CallerBuffer, 31, 7}, stream));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sonar_receive corpus folder> <h264_decode corpus folder>\n", argv[0]);
        return 2;
    }
    fs::create_directories(argv[1]);
    fs::create_directories(argv[2]);
    writeSonarSeeds(argv[1]);
    writeH264Seeds(argv[2]);
    return 0;
}

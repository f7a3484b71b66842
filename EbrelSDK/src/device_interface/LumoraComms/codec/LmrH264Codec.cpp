/*
 * Wraps one libavcodec H.264 encoder and one decoder, each opened on first use and kept between
 * calls. The public calls take the mutex and hand over to private methods that do not lock. A unit
 * to decode is tagged with a number, and only the picture that comes back with that number is
 * accepted into m_decoderFrame, from which the luma rows are copied out. Encoding fills one reused
 * frame, sends it and takes one packet. A change of the encoded width closes both encoder and
 * decoder.
 */
#include "codec/LmrH264Codec.h"

#include "codec/CodecLogging.h"

#include "common/UsableProcessors.h"

#include "logger/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <string>
#include <cstring>

namespace lmr {

namespace {
// Slices of one picture decode in parallel up to this many threads.
constexpr unsigned MaxDecoderThreads = 16;

int decoderThreadCount()
{
    // A reported count of 0 becomes 1, and 64 becomes 16.
    return static_cast<int>(std::clamp(rdx::usableProcessors(), 1u, MaxDecoderThreads));
}

// The codec's messages carry their own line ends; the log adds its own.
void report(const char* text)
{
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    SYS_LOG(error) << "H.264: " << line;
}
} // namespace

// No codec is opened here; that waits for the first call that needs one. A requested thread count
// above the limit is cut to it.
LmrH264Codec::LmrH264Codec(H264FrameKey key, int decoderThreads)
    : m_key(key),
      m_decoderThreads(decoderThreads > 0 ? std::min(decoderThreads, static_cast<int>(MaxDecoderThreads))
                                          : decoderThreadCount())
{
    routeCodecLogging();
}

LmrH264Codec::~LmrH264Codec() { reset(); }

// encode calls reset() with the mutex already held, so the locking stays out here.
void LmrH264Codec::Reset()
{
    std::lock_guard lock(m_mutex);
    reset();
}

bool LmrH264Codec::Decode(uint8_t* data, size_t length, uint8_t** output, int* height, int* width, bool scrambled)
{
    std::lock_guard lock(m_mutex);
    return decode(data, length, output, height, width, scrambled);
}

bool LmrH264Codec::Encode(const uint8_t* image, size_t* length, uint8_t* output, int rows, int width)
{
    std::lock_guard lock(m_mutex);
    return encode(image, length, output, rows, width);
}

// Works on a half-built codec too: the libavcodec free functions accept null and leave their
// pointers null. The kept parameter sets, the packet tag and the frame counter survive, so a
// decoder opened later can still be given the stream's sets.
void LmrH264Codec::reset()
{
    if (m_parser) {
        av_parser_close(m_parser);
        m_parser = nullptr;
    }
    avcodec_free_context(&m_encoder);
    avcodec_free_context(&m_decoder);
    av_frame_free(&m_encoderFrame);
    av_frame_free(&m_decoderFrame);
    av_frame_free(&m_spareFrame);
    av_packet_free(&m_packet);
    m_encoderReady = m_decoderReady = m_pictureReady = false;
    m_picture = nullptr;
}

// Failures are only logged, and the ready flag is set regardless. A decoder that could not be
// opened is left null, which sendPacket turns into a refusal; decodePacket then restarts, and so
// tries to open it again.
void LmrH264Codec::setUpDecoder()
{
    if (m_decoderReady)
        return;
    if (!m_packet && !(m_packet = av_packet_alloc()))
        report("error alloc avpacket \r\n");
    m_decoderCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!m_decoderCodec) {
        report("Cannot find codec!\r\n");
    } else if (!m_parser && !(m_parser = av_parser_init(m_decoderCodec->id))) {
        report("parser not found \r\n");
    }
    m_decoder = avcodec_alloc_context3(m_decoderCodec);
    if (!m_decoder) {
        report("Cannot alloc video codec context!\r\n");
    } else {
        // One packet must give its picture at once: no frame threads, no
        // reordering delay, and no picture decoded from missing references.
        // Slice threads add no delay; libavcodec's default count is one
        // thread, which would leave them unused.
        m_decoder->thread_type = FF_THREAD_SLICE;
        m_decoder->thread_count = m_decoderThreads;
        m_decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
        m_decoder->flags &= ~AV_CODEC_FLAG_OUTPUT_CORRUPT;
        m_decoder->flags2 &= ~AV_CODEC_FLAG2_SHOW_ALL;
        // The thread and flag settings above must be in place before this call, since the decoder
        // is set up from them.
        if (avcodec_open2(m_decoder, m_decoderCodec, nullptr) < 0) {
            report("Cannot open codec \r\n");
            avcodec_free_context(&m_decoder);
        }
    }
    // Tells sendPacket to put the kept parameter sets before the next unit if it needs them.
    m_decoderFresh = true;
    if (!m_decoderFrame && !(m_decoderFrame = av_frame_alloc()))
        report("Cannot alloc vid frame\r\n");
    if (!m_spareFrame && !(m_spareFrame = av_frame_alloc()))
        report("Cannot alloc vid frame\r\n");
    m_decoderReady = true;
}

// A new decoder context: nothing of the old stream (held pictures, the
// reordering depth its parameters asked for, references) reaches the next
// packet. The picture already handed back stays valid.
void LmrH264Codec::restartDecoder()
{
    avcodec_free_context(&m_decoder);
    m_decoderReady = false;
    setUpDecoder();
}

bool LmrH264Codec::sendPacket(const uint8_t* data, size_t length, int64_t tag)
{
    if (!m_packet || !m_decoder)
        return false;
    // A decoder just opened has not seen the stream's parameter sets when
    // the unit does not bring its own: the last ones kept go first.
    const std::vector<uint8_t> sets =
        m_decoderFresh && !m_unitCarriesSets ? m_parameterSets.prefix() : std::vector<uint8_t>();
    // The decoder reads past the end of its input; it gets a padded copy.
    std::vector<uint8_t> input(sets.size() + length + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::copy(sets.begin(), sets.end(), input.begin());
    std::memcpy(input.data() + sets.size(), data, length);
    av_packet_unref(m_packet);
    m_packet->data = input.data();
    // The callers refuse units above MaxUnitBytes, so with two sets of at most 4096 bytes and 8
    // bytes of start codes the sum fits an int.
    m_packet->size = static_cast<int>(sets.size() + length);
    // The decoder copies a packet's pts to the picture it yields, which is how collectPictures
    // knows whose picture it has.
    m_packet->pts = tag;
    m_decoderFresh = false;
    const int result = avcodec_send_packet(m_decoder, m_packet);
    // `input` ends with this call, so the packet must not go on pointing into it. The decoder is
    // unaffected: a packet without a buffer reference is copied when it is sent.
    m_packet->data = nullptr;
    m_packet->size = 0;
    return result >= 0;
}

// Takes every picture the decoder has ready; the one carrying `tag` and
// decoded whole is kept in m_decoderFrame, any other is a stray.
void LmrH264Codec::collectPictures(int64_t tag, bool& found, bool& stray)
{
    // Any negative result ends the loop, whether the decoder wants more input, is fully drained or
    // has failed.
    while (avcodec_receive_frame(m_decoder, m_spareFrame) >= 0) {
        const bool intact = !(m_spareFrame->flags & AV_FRAME_FLAG_CORRUPT) && m_spareFrame->decode_error_flags == 0;
        if (!found && intact && m_spareFrame->pts == tag) {
            // av_frame_move_ref overwrites its target without releasing it, so the old picture
            // goes first. The move leaves the spare frame empty for the next round.
            av_frame_unref(m_decoderFrame);
            av_frame_move_ref(m_decoderFrame, m_spareFrame);
            found = true;
        } else {
            av_frame_unref(m_spareFrame);
            stray = true;
        }
    }
}

// Say packet 7 goes in and the decoder holds its picture for reordering. The first collection
// finds nothing, the null packet makes the decoder give up what it holds, and the second
// collection takes the picture whose pts is 7.
bool LmrH264Codec::receivePicture(int64_t tag)
{
    if (!m_decoderFrame || !m_spareFrame)
        return false;
    av_frame_unref(m_decoderFrame);
    bool found = false, stray = false;
    collectPictures(tag, found, stray);
    if (found && !stray) {
        // A decoder that the stream told to hold pictures back would hold
        // the next packet's.
        if (m_decoder->has_b_frames > 0)
            restartDecoder();
        return true;
    }
    // The decoder holds pictures back or gave another packet's: drain it for
    // this packet's picture, then start afresh.
    if (!found && avcodec_send_packet(m_decoder, nullptr) >= 0)
        collectPictures(tag, found, stray);
    // A drained decoder takes no further packets, and one that gave a stray is out of step with
    // its input, so neither is kept.
    restartDecoder();
    return found;
}

LmrH264Codec::DecodeOutcome LmrH264Codec::decodePacket(const uint8_t* data, size_t length)
{
    // Each attempt gets its own tag, so a second try cannot be answered by a picture of the first.
    const int64_t tag = ++m_packetTag;
    if (!sendPacket(data, length, tag)) {
        restartDecoder();
        return DecodeOutcome::NotTaken;
    }
    return receivePicture(tag) ? DecodeOutcome::Picture : DecodeOutcome::NoPicture;
}

bool LmrH264Codec::decodeToFrame(const uint8_t* data, size_t length)
{
    // Comes before the decoding so that a new decoder gets this unit's sets too. If the unit
    // brings only a picture set, the prefix pairs it with the sequence set kept from before.
    m_parameterSets.observe(data, length);
    m_unitCarriesSets = scanH264Unit(data, length).carriesParameterSets();
    setUpDecoder();

    // What earlier packets left in the decoder may keep this one from its
    // picture; a self-contained frame then decodes on a new decoder.
    const bool fresh = m_decoderFresh;
    // sendPacket clears m_decoderFresh, hence the copy taken beforehand. A unit that fails on a
    // decoder that was already fresh is not tried again, as a new one would start from the same
    // state.
    DecodeOutcome outcome = decodePacket(data, length);
    if (outcome != DecodeOutcome::Picture && !fresh)
        outcome = decodePacket(data, length);
    if (outcome == DecodeOutcome::NotTaken) {
        report("Error feeding packet for decode\r\n");
        return false;
    }
    if (outcome == DecodeOutcome::NoPicture) {
        report("Error during decoding\r\n");
        return false;
    }
    return true;
}

bool LmrH264Codec::DecodePicture(const uint8_t* data, size_t length, int maxRows, int maxWidth,
                                 std::vector<uint8_t>& pixels, int& height, int& width)
{
    std::lock_guard lock(m_mutex);
    // Cleared before the checks, so a refused or failed call leaves no pixels and zero sizes.
    pixels.clear();
    height = width = 0;
    if (!data || length == 0 || length > MaxUnitBytes || maxRows <= 0 || maxWidth <= 0 || !decodeToFrame(data, length))
        return false;
    const AVFrame* picture = m_decoderFrame;
    if (picture->height <= 0 || picture->width <= 0)
        return false;
    // With limits of 1000 x 512 and a picture of 2048 x 256, the result is 1000 rows of 256 bytes.
    const int rows = std::min(maxRows, picture->height), columns = std::min(maxWidth, picture->width);
    pixels.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    // Only plane 0, the luma, is taken. It goes row by row because linesize may exceed the
    // picture's width.
    for (int row = 0; row < rows; ++row)
        std::memcpy(pixels.data() + static_cast<size_t>(row) * columns,
                    picture->data[0] + static_cast<ptrdiff_t>(row) * picture->linesize[0], static_cast<size_t>(columns));
    height = rows;
    width = columns;
    return true;
}

bool LmrH264Codec::decode(uint8_t* data, size_t length, uint8_t** output, int* height, int* width, bool scrambled)
{
    if (!data || !output || !height || !width || length == 0 || length > MaxUnitBytes)
        return false;
    // The key starts over at its first byte for each unit, so byte 5 is combined with key byte 0
    // again. The input stays descrambled even if the decode then fails; passing the same buffer
    // again as scrambled would undo it.
    if (scrambled)
        for (size_t i = 0; i < length; ++i)
            data[i] ^= m_key[i % m_key.size()];
    if (!decodeToFrame(data, length))
        return false;
    const AVFrame* picture = m_decoderFrame;

    const int pictureHeight = picture->height, pictureWidth = picture->width;
    if (scrambled || !*output) {
        // A picture of 2048 x 128 is exactly 262144 bytes and fits; 2048 x 129 is refused.
        const size_t bytes = static_cast<size_t>(pictureHeight) * static_cast<size_t>(pictureWidth);
        if (pictureHeight <= 0 || pictureWidth <= 0 || bytes > DecodedImageBytes)
            return false;
        // Taking the full size at once means later calls do not move the buffer. A pointer handed
        // out earlier stays valid, but its rows are overwritten by the next decode that lands
        // here.
        m_decodedImage.resize(DecodedImageBytes);
        for (int row = 0; row < pictureHeight; ++row)
            std::memcpy(m_decodedImage.data() + static_cast<size_t>(row) * pictureWidth,
                        picture->data[0] + static_cast<ptrdiff_t>(row) * picture->linesize[0],
                        static_cast<size_t>(pictureWidth));
        *output = m_decodedImage.data();
        *height = pictureHeight;
        *width = pictureWidth;
        return true;
    }
    // Rows are packed at the cut width, not the caller's: a 512-wide buffer given a 256-wide
    // picture has its rows 256 bytes apart, so the caller must step by the returned *width.
    const int rows = std::min(*height, pictureHeight), columns = std::min(*width, pictureWidth);
    if (rows < 0 || columns < 0)
        return false;
    for (int row = 0; row < rows; ++row)
        std::memcpy(*output + static_cast<size_t>(row) * columns,
                    picture->data[0] + static_cast<ptrdiff_t>(row) * picture->linesize[0],
                    static_cast<size_t>(columns));
    *height = rows;
    *width = columns;
    return true;
}

bool LmrH264Codec::setUpEncoder(int width)
{
    if (m_encoderReady)
        return true;
    if (!m_packet && !(m_packet = av_packet_alloc()))
        report("error alloc avpacket \r\n");
    // libx264 comes first because the preset, tune and x264-params options below are its own.
    m_encoderCodec = avcodec_find_encoder_by_name("libx264");
    if (!m_encoderCodec)
        m_encoderCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!m_encoderCodec) {
        report("Cannot find codec!\r\n");
        return false;
    }
    m_encoder = avcodec_alloc_context3(m_encoderCodec);
    if (!m_encoder) {
        report("Cannot alloc video codec context!\r\n");
        return false;
    }
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    m_encoder->codec_type = AVMEDIA_TYPE_VIDEO;
    m_encoder->codec_id = AV_CODEC_ID_H264;
    // A group of one picture makes each picture decodable alone. Without B-frames, and with the
    // zerolatency tune below, the packet is due as soon as its frame is sent, which encode relies
    // on when it asks just once.
    m_encoder->gop_size = 1;
    m_encoder->max_b_frames = 0;
    m_encoder->bit_rate = 5000000;
    m_encoder->width = width;
    m_encoder->height = EncodedHeight;
    m_encoder->time_base = AVRational{1, 25};
    av_opt_set(m_encoder->priv_data, "preset", "slow", 0);
    av_opt_set(m_encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(m_encoder->priv_data, "x264-params", "keyint=1:crf=13", 0);
    if (avcodec_open2(m_encoder, m_encoderCodec, nullptr) < 0) {
        report("Cannot open codec \r\n");
        avcodec_free_context(&m_encoder);
        return false;
    }
    m_encoderFrame = av_frame_alloc();
    if (!m_encoderFrame) {
        report("Cannot alloc vid frame\r\n");
        return false;
    }
    m_encoderFrame->format = m_encoder->pix_fmt;
    m_encoderFrame->width = m_encoder->width;
    m_encoderFrame->height = m_encoder->height;
    m_encoderFrame->pict_type = AV_PICTURE_TYPE_NONE;
    // The buffer sizes follow from the format, width and height, so those are set first.
    if (av_frame_get_buffer(m_encoderFrame, 0) < 0) {
        report("Could not allocate frame data.\n");
        return false;
    }
    m_encoderReady = true;
    return true;
}

bool LmrH264Codec::encode(const uint8_t* image, size_t* length, uint8_t* output, int rows, int width)
{
    if (!image || !length || !output || rows <= 0 || width <= 0)
        return false;
    m_rows = rows;
    if (m_encoderFrame && m_encoderFrame->width != width) {
        if (m_encoder && avcodec_send_frame(m_encoder, nullptr) < 0)
            return false;
        // This closes the decoder as well; the next decode opens a new one.
        reset();
    }
    if (!setUpEncoder(width)) {
        if (!m_encoder)
            report("Could not allocate video codec context\n");
        return false;
    }
    // The encoder may still refer to the buffers of the frame sent last. This gives the frame its
    // own copy in that case, so that writing the new image does not alter the old one.
    if (av_frame_make_writable(m_encoderFrame) < 0) {
        report("Could not make the frame writable\n");
        return false;
    }
    m_pictureReady = true;
    m_encoderFrame->pts = m_frameCounter;

    // The image is rows of `width` bytes; rows beyond it are black.
    const int usedRows = std::min(rows, EncodedHeight);
    uint8_t* luma = m_encoderFrame->data[0];
    const int lumaStride = m_encoderFrame->linesize[0];
    for (int row = 0; row < EncodedHeight; ++row) {
        uint8_t* target = luma + static_cast<ptrdiff_t>(row) * lumaStride;
        if (row < usedRows)
            std::memcpy(target, image + static_cast<size_t>(row) * width, static_cast<size_t>(width));
        else
            std::memset(target, 0, static_cast<size_t>(width));
    }
    // 128 is neutral chroma, which keeps the picture grey. In 4:2:0 the two chroma planes have
    // half the rows, here 1024.
    for (int plane = 1; plane <= 2; ++plane)
        std::memset(m_encoderFrame->data[plane], 128,
                    static_cast<size_t>(m_encoderFrame->linesize[plane]) * (EncodedHeight / 2));

    const int sent = avcodec_send_frame(m_encoder, m_encoderFrame);
    // Counts failed sends too, so no two frames share a pts.
    ++m_frameCounter;
    if (sent == AVERROR(EINVAL)) {
        report("Could not send frame, Invalid Argument.\n");
        return false;
    }
    if (sent < 0)
        return false;
    av_packet_unref(m_packet);
    const int received = avcodec_receive_packet(m_encoder, m_packet);
    if (received < 0 || m_packet->size <= 0)
        return false;
    const auto size = static_cast<size_t>(m_packet->size);
    // A packet larger than the caller's buffer is dropped whole: nothing is copied, *length keeps
    // the capacity and the call returns false.
    const bool fits = size <= *length;
    if (fits) {
        std::memcpy(output, m_packet->data, size);
        *length = size;
    }
    av_packet_unref(m_packet);
    return fits;
}

} // namespace lmr

/*
 * Turns 8-bit grey images into H.264 access units with libavcodec, and decodes one access unit
 * back to grey samples. The encoder keeps its codec context and frame between calls and opens them
 * again only when the image size changes. It is set up so that each image gives one packet at once
 * and can be decoded without the others, which decodeH264Image relies on, as it starts a new
 * decoder for each call. The encoder reports failures by exception, the decoder by nullopt.
 */
#include "sonarsim/H264Messages.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <cstring>
#include <stdexcept>

namespace sonarsim {

namespace {

// The libav free functions take the address of a pointer and set it to null. In these deleters
// that is the local parameter, which is why they are function objects and not the library
// functions themselves.
struct ContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using ContextPtr = std::unique_ptr<AVCodecContext, ContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// The buffer has the size libavutil defines for its error texts and starts zeroed, so it can be
// returned as a string.
std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

class H264ImageEncoder::Impl {
public:
    explicit Impl(Options o) : options(o) {}

    void open(int width, int height)
    {
        // The old context goes first, and the new one is stored only once codec and frame buffers
        // are ready. If either fails, context stays null and the next encode tries to open again.
        context.reset();
        frame.reset();
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            throw std::runtime_error("no H.264 encoder in libavcodec");
        ContextPtr c(avcodec_alloc_context3(codec));
        if (!c)
            throw std::runtime_error("cannot allocate an H.264 encoder context");
        c->width = width;
        c->height = height;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational { 1, 25 };
        // A GOP of one picture, no B-frames, one thread and zerolatency keep the encoder from
        // holding pictures back. encode needs this, since it asks for the packet right after
        // sending a single frame.
        c->gop_size = 1;
        c->max_b_frames = 0;
        c->thread_count = 1;
        av_opt_set(c->priv_data, "preset", "ultrafast", 0);
        av_opt_set(c->priv_data, "tune", "zerolatency", 0);
        // keyint=1 makes each picture a key frame. With qp=0 x264 codes without loss, so the
        // decoded luma equals the input; otherwise crf sets the quality.
        const std::string params = options.lossless ? "keyint=1:qp=0" : "keyint=1:crf=" + std::to_string(options.crf);
        av_opt_set(c->priv_data, "x264-params", params.c_str(), 0);
        // The options above must be set before this call, because the encoder reads them when it
        // opens.
        if (const int r = avcodec_open2(c.get(), codec, nullptr); r < 0)
            throw std::runtime_error("cannot open the H.264 encoder: " + avError(r));
        FramePtr f(av_frame_alloc());
        if (!f)
            throw std::runtime_error("cannot allocate a frame");
        f->format = c->pix_fmt;
        f->width = width;
        f->height = height;
        if (const int r = av_frame_get_buffer(f.get(), 0); r < 0)
            throw std::runtime_error("cannot allocate frame data: " + avError(r));
        context = std::move(c);
        frame = std::move(f);
        if (!packet)
            packet.reset(av_packet_alloc());
        if (!packet)
            throw std::runtime_error("cannot allocate a packet");
    }

    Bytes encode(const std::vector<uint8_t>& image, int width, int height)
    {
        // In 4:2:0 the chroma planes have half the width and height, so both must be even: 640 ×
        // 480 luma goes with 320 × 240 chroma.
        if (width <= 0 || height <= 0 || width % 2 || height % 2)
            throw std::invalid_argument("H.264 images need an even, nonzero width and height");
        if (image.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
            throw std::invalid_argument("the image does not hold width × height samples");
        if (!context || context->width != width || context->height != height)
            open(width, height);
        // The encoder may still hold a reference to the buffer of the previous image. This gives
        // the frame a buffer of its own in that case, so the old picture is not overwritten.
        if (const int r = av_frame_make_writable(frame.get()); r < 0)
            throw std::runtime_error("cannot write the frame: " + avError(r));
        // Rows are copied one at a time because linesize may be larger than the width, while the
        // image has no gaps between rows.
        for (int y = 0; y < height; ++y)
            std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                        image.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                        static_cast<std::size_t>(width));
        // 128 is the neutral chroma value, so the picture is pure grey.
        for (int plane = 1; plane <= 2; ++plane)
            for (int y = 0; y < height / 2; ++y)
                std::memset(frame->data[plane] + static_cast<std::ptrdiff_t>(y) * frame->linesize[plane], 128,
                            static_cast<std::size_t>(width / 2));
        // Time stamps must keep rising within a context. The counter also runs on when the size
        // changes and the context is opened again.
        frame->pts = nextPts++;
        if (const int r = avcodec_send_frame(context.get(), frame.get()); r < 0)
            throw std::runtime_error("the encoder refused the frame: " + avError(r));
        Bytes out;
        // One frame in must give one packet out, so even a request for more input counts as an
        // error here.
        const int r = avcodec_receive_packet(context.get(), packet.get());
        if (r < 0)
            throw std::runtime_error("the encoder gave no packet: " + avError(r));
        out.assign(packet->data, packet->data + packet->size);
        // The bytes were copied to out, so the packet can drop its data and serve the next call.
        av_packet_unref(packet.get());
        return out;
    }

    Options options;
    ContextPtr context;
    FramePtr frame;
    PacketPtr packet;
    int64_t nextPts = 0;
};

H264ImageEncoder::H264ImageEncoder() : H264ImageEncoder(Options {}) {}
H264ImageEncoder::H264ImageEncoder(Options options) : m_impl(std::make_unique<Impl>(options)) {}
H264ImageEncoder::~H264ImageEncoder() = default;

Bytes H264ImageEncoder::encode(const std::vector<uint8_t>& image, int width, int height)
{
    return m_impl->encode(image, width, height);
}

std::optional<DecodedImage> decodeH264Image(const Bytes& accessUnit)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec || accessUnit.empty())
        return std::nullopt;
    ContextPtr c(avcodec_alloc_context3(codec));
    FramePtr f(av_frame_alloc());
    PacketPtr p(av_packet_alloc());
    if (!c || !f || !p || avcodec_open2(c.get(), codec, nullptr) < 0)
        return std::nullopt;
    // The decoder reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the data.
    Bytes padded(accessUnit);
    padded.resize(accessUnit.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    // The packet only borrows this memory: its buf stays null, so freeing the packet does not free
    // the vector. The size leaves out the padding.
    p->data = padded.data();
    p->size = static_cast<int>(accessUnit.size());
    if (avcodec_send_packet(c.get(), p.get()) < 0)
        return std::nullopt;
    // A null packet starts draining, so the decoder hands out the picture without waiting for more
    // input.
    avcodec_send_packet(c.get(), nullptr);
    if (avcodec_receive_frame(c.get(), f.get()) < 0)
        return std::nullopt;
    DecodedImage image;
    image.width = f->width;
    image.height = f->height;
    image.luma.resize(static_cast<std::size_t>(f->width) * static_cast<std::size_t>(f->height));
    // Only the luma plane is taken, again row by row to drop the padding that linesize may
    // include.
    for (int y = 0; y < f->height; ++y)
        std::memcpy(image.luma.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f->width),
                    f->data[0] + static_cast<std::ptrdiff_t>(y) * f->linesize[0], static_cast<std::size_t>(f->width));
    return image;
}

} // namespace sonarsim

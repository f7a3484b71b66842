#pragma once
// Encodes 8-bit sonar images into H.264 access units and decodes them back
// (FFmpeg's libavcodec; libx264 encodes). Failures, and the messages of
// libavcodec and libx264, go to the log (codec/CodecLogging.h).
// Calls from several threads are taken one at a time.
//
// Decode gives the picture of the packet it was handed or none, never an
// earlier packet's: a stream whose parameters let the decoder hold pictures
// back for reordering would otherwise shift every later picture by the
// reordering depth. A call that cannot give its own picture starts the
// decoder afresh and tries the packet once more on it, so a self-contained
// frame decodes at once whatever came before it. The last parameter sets
// the stream carried go before the first unit a new decoder is given when
// that unit brings none of its own.

#include "codec/H264FrameKey.h"
#include "codec/H264ParameterSets.h"

#include "transport/LockOrder.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

namespace lmr {

class LmrH264Codec {
public:
    static constexpr size_t DecodedImageBytes = 262144;
    static constexpr int EncodedHeight = 2048;
    // A coded unit longer than this is refused.
    static constexpr size_t MaxUnitBytes = 64u << 20;

    // decoderThreads: slice threads of the decoder; zero takes the machine's
    // cores (at most 16).
    explicit LmrH264Codec(H264FrameKey key = h264FrameKeyFromEnvironment(), int decoderThreads = 0);
    ~LmrH264Codec();
    LmrH264Codec(const LmrH264Codec&) = delete;
    LmrH264Codec& operator=(const LmrH264Codec&) = delete;

    // Plain path: *output is the caller's buffer of *height rows of *width
    // bytes; both are cut to the picture. Scrambled path (or a null
    // *output): the rows land in the codec's own buffer, *output points at
    // it and *height, *width give the picture. A scrambled input is
    // descrambled in place.
    bool Decode(uint8_t* data, size_t length, uint8_t** output, int* height, int* width, bool scrambled);
    // Plain input; the picture's rows, cut to maxRows x maxWidth, packed
    // into `pixels` (resized to them), with their count and width.
    bool DecodePicture(const uint8_t* data, size_t length, int maxRows, int maxWidth, std::vector<uint8_t>& pixels,
                       int& height, int& width);
    // *length holds the output capacity on entry and the packet size on return.
    bool Encode(const uint8_t* image, size_t* length, uint8_t* output, int rows, int width);
    void Reset();

    const H264FrameKey& key() const { return m_key; }

private:
    enum class DecodeOutcome { Picture, NoPicture, NotTaken };

    bool decode(uint8_t* data, size_t length, uint8_t** output, int* height, int* width, bool scrambled);
    // The unit's picture into m_decoderFrame.
    bool decodeToFrame(const uint8_t* data, size_t length);
    DecodeOutcome decodePacket(const uint8_t* data, size_t length);
    bool sendPacket(const uint8_t* data, size_t length, int64_t tag);
    bool receivePicture(int64_t tag);
    void collectPictures(int64_t tag, bool& found, bool& stray);
    void restartDecoder();
    bool encode(const uint8_t* image, size_t* length, uint8_t* output, int rows, int width);
    void reset();
    void setUpDecoder();
    bool setUpEncoder(int width);

    const AVCodec* m_encoderCodec = nullptr;
    const AVCodec* m_decoderCodec = nullptr;
    AVCodecParserContext* m_parser = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVFrame* m_encoderFrame = nullptr;
    AVFrame* m_decoderFrame = nullptr;   // the picture handed back
    AVFrame* m_spareFrame = nullptr;     // whatever else the decoder gives
    AVPacket* m_packet = nullptr;
    bool m_encoderReady = false;
    bool m_decoderReady = false;
    bool m_decoderFresh = false;   // no packet sent since the decoder was opened
    H264ParameterSets m_parameterSets;
    bool m_unitCarriesSets = false;   // the unit being decoded brings both sets
    std::vector<uint8_t> m_decodedImage;
    int64_t m_frameCounter = 0;
    int64_t m_packetTag = 0;   // the decoder carries it from packet to picture
    uint8_t* m_picture = nullptr;
    bool m_pictureReady = false;
    int m_rows = 0;
    H264FrameKey m_key;
    int m_decoderThreads = 0;
    // The receive thread and the host's threads share one codec.
    OrderedMutex m_mutex{LockLevel::Leaf};
};

} // namespace lmr

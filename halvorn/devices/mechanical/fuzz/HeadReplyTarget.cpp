// Any bytes as one scanning sonar head's reply, live or replayed, handed
// over as an exact-size copy. What is decoded must fit in the reply: a
// ping's samples are as many as its head says and no more than are
// believed, zoom samples likewise, and the aux-port text lies inside it.

#include "devices/mechanical/records/HeadReplyDispatch.h"

#include <cstdlib>
#include <vector>

namespace {

volatile unsigned g_sum = 0;

class CheckingSink : public mechsonar::HeadReplySink {
public:
    explicit CheckingSink(std::size_t length) : m_length(length) {}
    void version(const mechsonar::VersionMsg& reply) override { g_sum = g_sum + reply.build() + reply.headNode(); }
    void scan(mechsonar::SonarDataReplyMsg reply) override
    {
        if (reply.samples.size() != reply.binCount() || reply.samples.size() > mechsonar::kMaxScanBins ||
            mechsonar::kScanReplyHeadSize + reply.samples.size() > m_length)
            std::abort();
        if (reply.zoomSamples.size() > mechsonar::kMaxZoomBins ||
            (!reply.zoomSamples.empty() &&
             (!reply.zoomPresent || reply.zoomSamples.size() != reply.zoomHeader.binCount() ||
              mechsonar::kScanReplyHeadSize + reply.samples.size() + mechsonar::kZoomHeaderSize +
                      reply.zoomSamples.size() > m_length)))
            std::abort();
        for (std::uint8_t sample : reply.samples)
            g_sum = g_sum + sample;
        for (std::uint8_t sample : reply.zoomSamples)
            g_sum = g_sum + sample;
    }
    void sonUserBlock(const mechsonar::SonarBBUserMsg& reply) override { g_sum = g_sum + reply.head[7]; }
    void digSonUserBlock(const mechsonar::DigSonarBBUserMsg& reply) override { g_sum = g_sum + reply.head[7]; }
    void auxText(const std::string& text) override
    {
        if (text.size() + 10 > m_length)
            std::abort();
        for (char c : text)
            g_sum = g_sum + static_cast<unsigned char>(c);
    }
    void fpgaVersion(const mechsonar::FpgaVersionMsg& reply) override { g_sum = g_sum + reply.node(); }
    void fpgaCalibration(const mechsonar::FpgaCalibrationMsg& reply) override { g_sum = g_sum + reply.node(); }

private:
    std::size_t m_length;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> reply(data, data + size);
    CheckingSink sink(size);
    mechsonar::dispatchHeadReply(reply.empty() ? nullptr : reply.data(), reply.size(), sink);
    return 0;
}

#pragma once
// One received ping of an imaging sonar: its head, up to 2,500 range lines
// and, for the acoustic zoom, one child buffer that holds the secondary ping.
// Pool members are allocated once with the device and reused ping after ping.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace console {

class PingBuffer {
public:
    static constexpr std::size_t kHeadBytes = 48;
    static constexpr std::size_t kSecondaryHeadBytes = 56;
    static constexpr std::size_t kLineSlots = 2500;
    static constexpr std::size_t kLineHeaderBytes = 16;
    static constexpr std::size_t kLineDataBytes = 2048;
    // The line word counts the data in 4-byte units in 9 bits.
    static constexpr std::size_t kMaxLineData = 511 * 4;
    static constexpr std::size_t kMaxBeamAngles = 2048;

    enum State : int32_t { Idle = 0, Expecting = 1, HeadReceived = 2, ReceivingLines = 3, Complete = 4 };

    struct LineSlot {
        std::array<uint8_t, kLineHeaderBytes> header;
        std::array<uint8_t, kLineDataBytes> data;
    };

    // The bytes a line header announces, when it announces its data as
    // present and error-free.
    static bool lineHoldsData(const uint8_t* lineHeader, std::size_t& bytes);

    // The main image's rows of one ping side by side, as they arrive. A ping
    // whose every row arrived whole, each of one width, is handed to its
    // image without a copy; any other is built from the line slots, which
    // gives the same image for such a ping.
    class Rows {
    public:
        // At the ping's head.
        void start();
        // A row as the slots would place it; `whole` when the line carried
        // every byte its header announced and announced its data as present.
        void put(uint16_t row, const uint8_t* data, std::size_t bytes, bool whole);
        // Swaps the rows into `pixels` when they are `rows` whole rows of
        // `width` bytes; once per ping either way. A ping of more rows than
        // there are line slots is swapped in when each of the slots' rows is
        // whole, its other rows holding what `pixels` held.
        bool take(std::vector<uint8_t>& pixels, std::size_t width, std::size_t rows);

    private:
        std::vector<uint8_t> m_pixels;     // row i at i * m_width
        std::vector<uint32_t> m_stampOf;   // the ping that filled row i
        uint32_t m_stamp = 0;              // this ping's
        std::size_t m_width = 0;
        std::size_t m_filled = 0;          // rows of this ping, each counted once
        std::size_t m_highest = 0;         // one past the highest row filled
        bool m_usable = false;
    };

    PingBuffer();
    virtual ~PingBuffer() = default;
    PingBuffer(const PingBuffer&) = delete;
    PingBuffer& operator=(const PingBuffer&) = delete;

    // Only index 0 exists; created when absent and `create` is set.
    PingBuffer* child(std::size_t index, bool create);
    bool hasChild() const { return !m_children.empty(); }
    // Scope 0 also idles every child; scopes 1 and 2 also give child `index` the value.
    void setState(int scope, int32_t value, std::size_t index = 0);
    // Complete and no child still under way; completed children go back to idle.
    bool isComplete();
    void clearChildren();

    std::array<uint8_t, kHeadBytes> head;
    std::vector<LineSlot> lines;   // kLineSlots, indexed by range line
    Rows rows;                     // the main image's rows, for a buffer's own lines
    std::array<uint8_t, kSecondaryHeadBytes> secondaryHead;

    int32_t sonarType = 0;
    int32_t headsReceived = 0;
    int32_t linesReceived = 0;
    int32_t completesReceived = 0;
    int32_t modulationFrequency = 0;

    uint8_t pingId = 0;
    uint8_t subIndex = 0;
    uint16_t expectedLines = 0;
    bool headReceived = false;

    uint16_t beamCount = 512;
    float aperture = 120.0f;
    std::array<float, kMaxBeamAngles> beamAngles {};

    double receiveTime = 0.0;   // seconds since 1970
    int32_t state = Idle;
    uint8_t r165SectorIndex = 0;

private:
    std::vector<std::unique_ptr<PingBuffer>> m_children;
};

} // namespace console

#pragma once
// What an H.264 access unit holds (found by its start codes), and the last
// sequence and picture parameter sets a stream carried. An encoder may send
// its parameter sets only once, before its first picture: a decoder opened
// later (a restart, another decoder of a pool) cannot decode a picture until
// it is given them again.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr {

struct H264UnitContents {
    bool idrSlice = false;
    bool otherSlice = false;   // a slice of a picture that refers to others
    bool sequenceSet = false;
    bool pictureSet = false;

    bool carriesParameterSets() const { return sequenceSet && pictureSet; }
    // Decodable without an earlier picture (given the parameter sets).
    bool independentPicture() const { return idrSlice && !otherSlice; }
};

H264UnitContents scanH264Unit(const uint8_t* data, size_t length);

class H264ParameterSets {
public:
    // A parameter set longer than this is not kept.
    static constexpr size_t MaxSetBytes = 4096;

    // Keeps the last sequence and the last picture parameter set the unit holds.
    void observe(const uint8_t* data, size_t length);
    bool known() const { return !m_sequence.empty() && !m_picture.empty(); }
    // Both kept sets, each behind its start code, ready to go before a unit.
    std::vector<uint8_t> prefix() const;

private:
    std::vector<uint8_t> m_sequence;   // the NAL unit without its start code
    std::vector<uint8_t> m_picture;
};

} // namespace lmr

#pragma once
// Runs a record's data-file save or load over an in-memory header-less
// binary archive.

#include "LoadLimit.h"
#include "RecordDecoder.h"

#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace vqftest {

template <typename Record>
std::vector<uint8_t> saveToBytes(Record record)   // a copy: saving compresses in place
{
    std::stringbuf buf;
    {
        boost::archive::binary_oarchive ar(buf, boost::archive::no_header);
        record.save(ar);
    }
    std::string s = buf.str();
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Decodes one record (header and body) the way the readers do.
struct DecodedRecord {
    VQF::RecordDecoder decoder;
    void* record = nullptr;
    VQF::GCiHeader header;
    size_t consumed = 0;
};

inline void decodeBytes(const std::vector<uint8_t>& bytes, DecodedRecord& out,
                        VQF::RecordDecoder::Upgrade upgrade = VQF::RecordDecoder::Upgrade::lenient)
{
    std::stringbuf buf(std::string(bytes.begin(), bytes.end()), std::ios::in);
    boost::archive::binary_iarchive ar(buf, boost::archive::no_header);
    VQF::LoadLimit limit(buf, bytes.size());
    out.header.load(ar);
    out.record = out.decoder.decodeBody(out.header, ar, limit, upgrade);
    out.consumed = limit.position();
}

} // namespace vqftest

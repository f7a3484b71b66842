// Fuzz target: data-file bytes decoded record after record the way the
// readers do, and the same bytes taken as a flat target image.
#include "LoadLimit.h"
#include "RecordDecoder.h"

#include <boost/archive/binary_iarchive.hpp>

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in);
    try {
        boost::archive::binary_iarchive ar(buf, boost::archive::no_header);
        VQF::LoadLimit limit(buf, size);
        VQF::RecordDecoder decoder;
        for (int records = 0; records < 64 && limit.remaining() > 2; ++records) {
            VQF::GCiHeader header;
            header.load(ar);
            if (!decoder.decodeBody(header, ar, limit, VQF::RecordDecoder::Upgrade::lenient))
                break;
        }
    } catch (const std::exception&) {
        // damaged input ends the walk, as in the readers
    }
    VQF::GLogTargetImage flat;
    flat.CopyFrom(data, size);
    return 0;
}

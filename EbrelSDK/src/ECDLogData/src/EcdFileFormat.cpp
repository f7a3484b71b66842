/*
 * Writes the header that opens an .ecd file and the four bytes that open a record, and pairs
 * record types with the tags that readers check.
 */
#include "ECDLogData/EcdFileFormat.h"

#include "ECDLogDataTypes/MfcString.h"

#include <stdexcept>

namespace ecd {

uint16_t versionTagOf(uint16_t type)
{
    switch (type) {
    case 1: return 0xEFEF;
    case 2: return 0xDFDF;
    case 3: return 0xCFCF;
    case 4: return 0xBFBF;
    case 5: return 0xAFAF;
    default: return 0;
    }
}

void writeFileHeader(ByteWriter& out)
{
    out.u16(kFileHeaderWord);
    out.u16(kFileHeaderWord);
    CMFC_CString(kFileHeaderName).save(out);
}

void writeRecordHeader(ByteWriter& out, RecordType type)
{
    const uint16_t t = static_cast<uint16_t>(type);
    const uint16_t tag = versionTagOf(t);
    // Checked before either word goes out, so a refused type leaves the output untouched.
    if (tag == 0)
        throw std::runtime_error("Record header type and version don't match");
    out.u16(t);
    out.u16(tag);
}

} // namespace ecd

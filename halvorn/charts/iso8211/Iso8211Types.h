#pragma once
// The small records of the ISO/IEC 8211 layer: subfield definitions, directory
// entries, code tables and the two S-57 name records fetched through it.

#include <cstdint>
#include <string>

enum class Iso8211SubfieldType : int {
    Text = 0,
    Integer = 5,
    Real = 6,
    SignedBinary = 8,
    UnsignedBinary = 9,
    BitString = 11,
};

struct Iso8211SubfieldDefn {
    std::string label;                                 // 4 characters
    Iso8211SubfieldType type = Iso8211SubfieldType::Text;
    size_t width = 0;                                  // bytes; 0 = variable, ended by 0x1F
    size_t bitCount = 0;                               // bit strings only
    bool repeating = false;
};

struct Iso8211DirEntry {
    std::string tag;                                   // 4 characters
    size_t length = 0;
};

// One entry of a code table; a table ends with an entry of code 0.
struct S57CodeEntry {
    int code;
    const char* mnemonic;
    const char* description;
};

// Looks a code up in a table closed by code 0; null when it is not listed.
const S57CodeEntry* findCode(const S57CodeEntry* table, int code);
// The description of a code, empty when it is not listed.
std::string codeDescription(const S57CodeEntry* table, int code);

struct S57LongName {
    uint32_t FIDN = 0;
    uint16_t FIDS = 0;
    uint16_t AGEN = 0;

    uint64_t key() const
    {
        return uint64_t(FIDN) | (uint64_t(FIDS) << 32) | (uint64_t(AGEN) << 48);
    }
    bool operator<(const S57LongName& other) const { return key() < other.key(); }
    bool operator==(const S57LongName& other) const { return key() == other.key(); }
};

struct S57RecordName {
    uint32_t RCID = 0;
    uint32_t RCNM = 0;
};

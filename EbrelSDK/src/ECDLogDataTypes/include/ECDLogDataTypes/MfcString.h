#pragma once
// Narrow text held as 16-bit code units, stored in the Unicode string form of
// MFC archives: FF FE FF, a length (1, 3 or 7 bytes), then the code units.

#include "ECDLogDataTypes/ByteArchive.h"

#include <string>

class CMFC_CString {
public:
    CMFC_CString() = default;
    // Each byte widened with sign extension: 0x80..0xFF become 0xFF80..0xFFFF.
    CMFC_CString(const char* text);
    CMFC_CString(const std::string& text) : CMFC_CString(text.c_str()) {}

    bool operator==(const CMFC_CString& other) const { return m_text == other.m_text; }
    bool operator!=(const CMFC_CString& other) const { return !(*this == other); }
    bool operator==(const char* text) const { return *this == CMFC_CString(text); }

    const std::u16string& text() const { return m_text; }

    void save(ecd::ByteWriter& out) const;
    // Throws std::runtime_error "Not unicode" without the FF FE FF mark and
    // TruncatedRecord when the announced length is not present.
    void load(ecd::ByteReader& in);

private:
    std::u16string m_text;
};

/*
 * Stores a UTF-16 string behind a marker and a length field that widens as needed, and reads it
 * back.
 */
#include "ECDLogDataTypes/MfcString.h"

#include <stdexcept>

CMFC_CString::CMFC_CString(const char* text)
{
    // Each byte is sign-extended, so 0xE9 becomes 0xFFE9; null text gives an empty string.
    for (const char* p = text; p && *p; ++p)
        m_text.push_back(char16_t(int16_t(static_cast<signed char>(*p))));
}

void CMFC_CString::save(ecd::ByteWriter& out) const
{
    out.u8(0xFF);
    out.u16(0xFFFE);
    const size_t n = m_text.size();
    // 255 characters are announced as 0xFF then 0x00FF, because 0xFF and 0xFFFF mean that a wider
    // field follows.
    if (n <= 254) {
        out.u8(uint8_t(n));
    } else if (n <= 65533) {
        out.u8(0xFF);
        out.u16(uint16_t(n));
    } else {
        out.u8(0xFF);
        out.u16(0xFFFF);
        out.u32(uint32_t(n));
    }
    for (char16_t c : m_text)
        out.u16(uint16_t(c));
}

void CMFC_CString::load(ecd::ByteReader& in)
{
    if (in.u8() != 0xFF || in.u16() != 0xFFFE)
        throw std::runtime_error("Not unicode");
    uint32_t n = in.u8();
    if (n == 0xFF) {
        n = in.u16();
        if (n == 0xFFFF)
            n = in.u32();
    }
    in.requireItems(n, 2);
    // Filled aside and swapped in last, so a read that throws keeps the old text.
    std::u16string text(n, u'\0');
    for (char16_t& c : text)
        c = char16_t(in.u16());
    m_text.swap(text);
}

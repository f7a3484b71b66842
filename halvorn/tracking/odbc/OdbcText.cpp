/*
 * Converts text between UTF-8 and UTF-16 and quotes the values and names that are put into
 * connection strings and statements. Both converters work one code point at a time and throw at
 * the first malformed sequence, so a caller gets either the whole text or none of it. The quoting
 * functions work on UTF-8 bytes; this is sound because their special characters are ASCII and
 * never occur inside a multi-byte sequence.
 */
#include "tracking/odbc/OdbcText.h"

namespace tracking::odbc {

WideText toWide(const std::string& utf8)
{
    WideText out;
    // UTF-16 never needs more units than UTF-8 needs bytes, so this one reservation is enough.
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        // The unsigned cast keeps bytes from 0x80 up from turning negative where char is signed,
        // which would break the range test below.
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else {
            throw OdbcConversionError();
        }
        // The last continuation byte sits at i + extra and must lie inside the text; checking it
        // here keeps the loop below within bounds. E2 82 at the very end throws.
        if (i + extra >= n && extra > 0)
            throw OdbcConversionError();
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80)
                throw OdbcConversionError();
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point.
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // The minimum is indexed by the number of continuation bytes. C0 80 decodes to 0, below
        // the 0x80 that a two-byte form must reach, and is refused.
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            throw OdbcConversionError();
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, giving
            // D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<SQLWCHAR>(0xD800 + (code >> 10)));
            out.push_back(static_cast<SQLWCHAR>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<SQLWCHAR>(code));
        }
        i += extra + 1;
    }
    return out;
}

std::string fromWide(const SQLWCHAR* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF) {
            // The length test comes first, so a high surrogate in the last place throws without
            // reading past the end.
            if (i + 1 >= length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                throw OdbcConversionError();
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half has been used up with the high one; without this step the next round
            // would meet it alone and throw.
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            throw OdbcConversionError();
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // 0x20AC becomes E2 82 AC: four bits in the lead byte, then six in each that follows.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

std::string fromWide(const WideText& text) { return fromWide(text.data(), text.size()); }

std::string connectionAttribute(const std::string& key, const std::string& value)
{
    // An empty value needs no braces and gives "key=". The value a}b is written as key={a}}b}. The
    // key itself is written as given.
    const bool needsBraces = value.find_first_of(";={}") != std::string::npos
        || (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!needsBraces)
        return key + "=" + value;
    std::string quoted = key + "={";
    for (char c : value) {
        quoted.push_back(c);
        if (c == '}')
            quoted.push_back('}');
    }
    quoted.push_back('}');
    return quoted;
}

std::string quotedIdentifier(const std::string& name, IdentifierQuote quote)
{
    const char open = quote == IdentifierQuote::BackQuote ? '`' : '[';
    // Only the closing character is doubled, since it alone could end the name early: a]b in
    // brackets becomes [a]]b].
    const char close = quote == IdentifierQuote::BackQuote ? '`' : ']';
    std::string out(1, open);
    for (char c : name) {
        out.push_back(c);
        if (c == close)
            out.push_back(close);
    }
    out.push_back(close);
    return out;
}

} // namespace tracking::odbc

/*
 * Turns an array descriptor and its format controls into an ordered subfield list. The controls
 * are split at commas into items; the descriptor is then walked one label at a time, each label
 * using the current item until its repeat count is spent. decodeFormat() interprets a single item
 * and reports trouble as the tail of a message. A new parse first drops the earlier subfields, and
 * a failure can leave a partial list, so the return value must be checked.
 */
#include "charts/iso8211/Iso8211FieldDefn.h"

#include <cctype>

namespace {

// A whole positive decimal of at most 9 digits, or -1.
long smallNumber(const std::string& text)
{
    // Nine digits keep the value within 999999999, which fits a 32-bit long. Zero is returned as
    // 0, so callers that need a positive number must test for it.
    if (text.empty() || text.size() > 9)
        return -1;
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Empty items are kept: "A,,I" gives three, and an empty string gives one empty item. The parser
// refuses an empty item when a label needs it.
std::vector<std::string> splitItems(const std::string& inner)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = inner.find(',', start);
        items.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

struct Format {
    bool skip = false;     // the at sign: the label is consumed, nothing defined
    Iso8211SubfieldType type = Iso8211SubfieldType::Text;
    // Width is in bytes, and 0 means that the format fixes no width.
    size_t width = 0;
    size_t bitCount = 0;
};

// Decodes one format item (without its repeat count); an empty result means
// success, otherwise the ending of the item message.
std::string decodeFormat(const std::string& spec, Format& format)
{
    // The caller must not pass an empty spec.
    const char kind = spec[0];
    if (kind == '@') {
        format.skip = true;
        return {};
    }
    if (kind == 'A' || kind == 'I' || kind == 'R' || kind == 'B') {
        format.type = kind == 'A'   ? Iso8211SubfieldType::Text
                      : kind == 'I' ? Iso8211SubfieldType::Integer
                      : kind == 'R' ? Iso8211SubfieldType::Real
                                    : Iso8211SubfieldType::BitString;
        if (spec.size() == 1 && kind != 'B')
            return {};
        if (spec.size() < 3 || spec[1] != '(' || spec.back() != ')')
            return " (missing brackets)";
        const std::string inside = spec.substr(2, spec.size() - 3);
        // Empty or blank brackets mean the same as no width, also for B.
        if (inside.empty() || inside == " ")
            return {};
        const long number = smallNumber(inside);
        if (number <= 0)
            return " (invalid length)";
        if (kind == 'B') {
            format.bitCount = static_cast<size_t>(number);
            // Bits are rounded up to whole bytes: B(40) is 5 bytes wide, B(12) is 2.
            format.width = (format.bitCount + 7) / 8;
        } else {
            format.width = static_cast<size_t>(number);
        }
        return {};
    }
    // The first digit selects the sign and the second the byte count: b12 is an unsigned value of
    // 2 bytes, b24 a signed one of 4.
    if (kind == 'b') {
        if (spec.size() != 3 || (spec[1] != '1' && spec[1] != '2') || !std::isdigit(static_cast<unsigned char>(spec[2])))
            return " (invalid binary indicator)";
        if (spec[2] == '0')
            return " (invalid length)";
        format.type = spec[1] == '1' ? Iso8211SubfieldType::UnsignedBinary : Iso8211SubfieldType::SignedBinary;
        format.width = static_cast<size_t>(spec[2] - '0');
        return {};
    }
    return " (unknown format)";
}

} // namespace

int Iso8211FieldDefn::indexOf(std::string_view label) const
{
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto found = labels.find(label);
    return found == labels.end() ? -1 : static_cast<int>(found->second);
}

bool Iso8211FieldDefn::parseDescriptors(const std::string& arrayDescriptor, const std::string& formatControls,
                                        std::string& message)
{
    subfields.clear();
    labels.clear();
    repeatStart = 0;
    repeatSize = 0;

    const std::string& f = formatControls;
    // Checked before the empty descriptor below, so the controls need their brackets even when
    // there are no labels.
    if (f.size() < 3 || f.front() != '(' || f.back() != ')') {
        message = "Error reading sub-field format descriptor (bracket missing)";
        return false;
    }
    // A field without labels is valid and simply has no subfields.
    if (arrayDescriptor.empty())
        return true;
    const std::vector<std::string> items = splitItems(f.substr(1, f.size() - 2));

    const std::string& d = arrayDescriptor;
    size_t pos = 0;
    size_t nextItem = 0;
    long repeatLeft = 0;
    Format format;
    bool repeating = false;
    bool variableRepeat = false;
    while (pos < d.size()) {
        // The first asterisk opens the repeating group, which runs to the end of the descriptor.
        if (d[pos] == '*' && !repeating) {
            repeating = true;
            repeatStart = subfields.size();
            ++pos;
        }
        // Labels are exactly four characters, so a shorter remainder is an error. The check also
        // keeps the substr below whole.
        if (d.size() - pos < 4) {
            message = "Error reading sub-field label descriptor";
            return false;
        }
        const std::string label = d.substr(pos, 4);
        pos += 4;
        if (pos < d.size() && d[pos] == '!')
            ++pos;

        if (repeatLeft > 0) {
            --repeatLeft; // the previous item serves this label as well
        } else {
            if (nextItem >= items.size() || items[nextItem].empty()) {
                message = "Error reading sub-field format descriptor (missing format)";
                return false;
            }
            // For "*YCOO!XCOO" with "(2b24)", YCOO fetches the item with count 2 and XCOO reuses
            // it. Both are signed 4-byte values, so repeatSize ends at 8.
            const std::string& item = items[nextItem++];
            size_t digits = 0;
            while (digits < item.size() && std::isdigit(static_cast<unsigned char>(item[digits])))
                ++digits;
            long count = 1;
            if (digits > 0) {
                // A count beyond the labels left only needs to be "enough".
                count = digits > 6 ? 999999 : smallNumber(item.substr(0, digits));
            }
            const std::string spec = item.substr(digits);
            format = Format();
            const std::string ending = spec.empty() ? std::string(" (unknown format)") : decodeFormat(spec, format);
            if (!ending.empty()) {
                message = "Error reading sub-field format descriptor \"" + item + "\"" + ending;
                return false;
            }
            // The label that fetched the item has used one repeat already; a count of 0 therefore
            // acts like 1.
            repeatLeft = count > 0 ? count - 1 : 0;
        }
        // The label and one repeat are already consumed here, so "2@" passes over two labels.
        if (format.skip)
            continue;

        Iso8211SubfieldDefn sub;
        sub.label = label;
        sub.type = format.type;
        sub.width = format.width;
        sub.bitCount = format.bitCount;
        sub.repeating = repeating;
        if (repeating) {
            // One subfield without a fixed width makes the size of the whole group unknown. The
            // flag stays set, so widths 4, 0, 4 leave repeatSize at 0 rather than 4.
            if (sub.width == 0)
                variableRepeat = true;
            repeatSize = variableRepeat ? 0 : repeatSize + sub.width;
        }
        // Must come before the push_back, while the size is still the index of the new subfield.
        labels[label] = subfields.size();
        subfields.push_back(sub);
    }
    return true;
}

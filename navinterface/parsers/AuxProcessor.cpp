/*
 * Turns one text line from a serial sensor into readings with validity flags. processMessage
 * unpacks the counted characters and hands them to processText, which rejects lines with
 * unexpected characters, clears the flags, splits the upper-cased text and passes it to oneField
 * or manyFields. Those recognise the sentence by its prefix, suffix or field count and write
 * through store into the one record, or feed the CTD processor. Values outlive a line while flags
 * do not, so a reading belongs to the latest accepted line only if its flag is set.
 */
#include "parsers/AuxProcessor.h"

#include "parsers/CompassProcessor.h"
#include "parsers/KeyLetterPairs.h"
#include "parsers/TextFields.h"

#include <cctype>
#include <cmath>

namespace zephalnav {

namespace {

// The order is the bit number in TAuxDataRec::Flags: DepthR is bit 0 and PcitR bit 7. Reordering
// changes the flags callers see, and a ninth entry would not fit the 8-bit field.
enum Reading { DepthR, SounderR, HeadingR, PitchR, RollR, PressureR, AltitudeR, PcitR };

struct Slot {
    double* value;
    bool* valid;
};

Slot slot(TAuxDataRec& r, Reading which)
{
    switch (which) {
    case DepthR: return {&r.Depth, &r.DepthValid};
    case SounderR: return {&r.SounderRange, &r.SounderRangeValid};
    case HeadingR: return {&r.Heading, &r.HeadingValid};
    case PitchR: return {&r.Pitch, &r.PitchValid};
    case RollR: return {&r.Roll, &r.RollValid};
    case PressureR: return {&r.Pressure, &r.PressureValid};
    case AltitudeR: return {&r.Altitude, &r.AltitudeValid};
    case PcitR: return {&r.PCITValue, &r.PCITValid};
    }
    return {&r.Depth, &r.DepthValid};
}

// Empty: unchanged (except pressure and altitude, where empty is not a
// number); not a number: 0 with the flag clear; a number: stored and flagged.
bool store(TAuxDataRec& r, Reading which, const std::string& text, double scale = 1.0)
{
    // The valid flag is not cleared here on failure; processText has already cleared all of them
    // for the line.
    Slot s = slot(r, which);
    if (text.empty() && which != PressureR && which != AltitudeR)
        return false;
    double v;
    if (!parseNumber(text, v)) {
        *s.value = 0;
        return false;
    }
    *s.value = v * scale;
    *s.valid = true;
    r.Flags |= static_cast<uint8_t>(1u << which);
    return true;
}

bool allowedChar(char c)
{
    // isalnum is undefined for negative values, so the character is made unsigned first.
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    switch (c) {
    case '\n': case '\r': case ' ': case '$': case '*': case '+': case ',': case '-': case '.': case ';': case '?':
    case '@':
        return true;
    default:
        return false;
    }
}

std::vector<std::string> splitAuxFields(const std::string& text)
{
    // Commas separate fields; blanks and line ends also end a field.
    std::vector<std::string> fields;
    std::string current;
    // True while the latest field was ended by a blank or line end and nothing has followed it. It
    // tells a finished field from an empty one after a comma.
    bool pending = false;
    for (char c : text) {
        if (c == ',') {
            fields.push_back(current);
            current.clear();
            pending = false;
        } else if (c == ' ' || c == '\r' || c == '\n') {
            if (!current.empty()) {
                fields.push_back(current);
                current.clear();
                pending = true;
            }
        } else {
            if (pending) pending = false;
            current += c;
        }
    }
    // "A,B\r\n" gives two fields because the line end already closed B. "A,B,\r\n" gives three,
    // the last one empty, and empty text gives a single empty field.
    if (!current.empty() || fields.empty() || !pending)
        fields.push_back(current);
    return fields;
}

} // namespace

AuxProcessor::AuxProcessor() : m_ctd(std::make_unique<CtdProcessor>()) {}

// Takes ownership. The pointer must not be null, because ctd() and manyFields use it without
// checking.
AuxProcessor::AuxProcessor(std::unique_ptr<CtdProcessor> ctd) : m_ctd(std::move(ctd)) {}

void AuxProcessor::processMessage(const uint8_t* payload, std::size_t size, double timeStamp)
{
    m_time = timeStamp;
    // A payload too short for the count changes only the time stamp. The check also keeps size - 2
    // below from wrapping.
    if (!payload || size < 2)
        return;
    // The count is sent low byte first. A count of 300 in a 10-byte payload is cut to the 8
    // characters present.
    const std::size_t declared = static_cast<std::size_t>(payload[0] | (payload[1] << 8));
    const std::size_t count = std::min(declared, size - 2);
    processText(std::string(reinterpret_cast<const char*>(payload + 2), count), timeStamp);
}

void AuxProcessor::processText(const std::string& textIn, double timeStamp)
{
    // Set before the character check, so a rejected line still moves the time stamp while the
    // record keeps the previous line.
    m_time = timeStamp;
    for (char c : textIn)
        if (!allowedChar(c))
            return;
    // The text is kept in its original case, since the $POSII checksum is computed over the
    // characters as received.
    m_rec.Text = textIn;
    m_rec.DepthValid = m_rec.SounderRangeValid = m_rec.HeadingValid = m_rec.PitchValid = false;
    m_rec.RollValid = m_rec.PressureValid = m_rec.AltitudeValid = m_rec.PCITValid = false;
    m_rec.Flags = 0;
    const std::string text = upperCase(textIn);
    std::vector<std::string> fields = splitAuxFields(text);
    // Trailing empty fields made by a final line end are not fields of their own.
    while (fields.size() > 1 && fields.back().empty() && text.find(',') == std::string::npos)
        fields.pop_back();
    if (fields.size() == 1)
        oneField(text, fields[0]);
    else if (fields.size() >= 2 && !fields[0].empty())
        manyFields(text, fields);
}

void AuxProcessor::oneField(const std::string& text, const std::string& field)
{
    bool done = false;
    // The length limit applies to the whole text, line ends included. "12.5M" stores 12.5 as the
    // sounder range; "1M" has too little before the M and stores nothing, but still counts as
    // handled.
    if (text.size() < 11 && !field.empty() && field.back() == 'M') {
        const auto m = field.find('M');
        if (m != std::string::npos && m >= 2)
            store(m_rec, SounderR, field.substr(0, m));
        done = true;
    }
    if (!done) {
        if (field.rfind("*00", 0) == 0 && text.size() > 4) {
            std::string value = field;
            // Cuts the unit off behind the last digit or dot, then skips the five leading
            // characters: "*000114.7PSI" becomes "*000114.7" and then "14.7". A BAR suffix
            // converts to psi, so 1.5 becomes about 21.76.
            const auto last = value.find_last_of("0123456789.");
            value = last == std::string::npos ? std::string() : value.substr(0, last + 1);
            value = value.size() > 5 ? value.substr(5) : std::string();
            const bool bar = endsWithNoCase(field, "BAR");
            if (store(m_rec, PressureR, value) && bar)
                m_rec.Pressure *= 14.5037681;
        } else if (field[0] == 'H' || field.rfind("AH", 0) == 0 || field.rfind("$C", 0) == 0 || field[0] == 'P') {
            const KeyLetterPairs pairs = keyLetterPairs(text);
            const bool ah = field.rfind("AH", 0) == 0;
            const bool h = field[0] == 'H';
            const bool dollarC = field.rfind("$C", 0) == 0;
            // An H line without a dot anywhere is in tenths: a pair H with 1234 gives 123.4. One
            // dot turns this off for all its pairs, and AH, $C and P lines are not scaled.
            const double scale = (h && text.find('.') == std::string::npos) ? 0.1 : 1.0;
            auto take = [&](char key, Reading which) {
                auto it = pairs.values.find(key);
                if (it != pairs.values.end())
                    store(m_rec, which, it->second, scale);
            };
            if (h || ah)
                take('H', HeadingR);
            if (dollarC)
                take('C', HeadingR);
            take('P', PitchR);
            take('R', RollR);
        }
    }
    if (!field.empty() && field[0] == 'L') {
        double v;
        // Up to seven characters after the L are read as thousandths and rounded to two decimals:
        // "L0012347" gives 12.347 and then 12.35.
        if (field.size() > 1 && parseNumber(field.substr(1, 7), v)) {
            m_rec.Altitude = std::nearbyint(v / 1000.0 * 100.0) / 100.0;
            m_rec.AltitudeValid = true;
            m_rec.Flags |= 1u << AltitudeR;
        } else {
            m_rec.Altitude = 0;
        }
    }
    // Tested on the whole text, because splitting has already removed the blanks from the field.
    if (text.rfind("   ", 0) == 0)
        store(m_rec, AltitudeR, field);
}

// The tests are independent of each other and mostly look at the end of the name, so any talker
// prefix is accepted. f[0] is the name and values start at f[1].
void AuxProcessor::manyFields(const std::string& text, const std::vector<std::string>& f)
{
    const std::size_t n = f.size();
    const std::string& name = f[0];
    if (endsWithNoCase(name, "DBT")) {
        for (std::size_t i = 1; i < n; ++i)
            if (f[i] == "M") {
                store(m_rec, SounderR, f[i - 1]);
                break;
            }
    }
    if (endsWithNoCase(name, "DBS")) {
        // 0 means not found, which works because index 0 is the name. Metres win over feet, and 10
        // feet are stored as 3.048. The later branches handle a unit glued to the number, or a
        // third field that merely begins with M.
        std::size_t m = 0, ft = 0;
        for (std::size_t i = 1; i < n; ++i) {
            if (!m && f[i] == "M") m = i;
            if (!ft && f[i] == "F") ft = i;
        }
        if (m)
            store(m_rec, DepthR, f[m - 1]);
        else if (ft)
            store(m_rec, DepthR, f[ft - 1], 1.0 / 3.2808399);
        else if (n > 1 && !f[1].empty() && f[1].back() == 'M')
            store(m_rec, DepthR, f[1].substr(0, f[1].size() - 1));
        else if (n > 1 && !f[1].empty() && f[1].back() == 'F')
            store(m_rec, DepthR, f[1].substr(0, f[1].size() - 1), 1.0 / 3.2808399);
        else if (n > 2 && !f[2].empty() && f[2][0] == 'M')
            store(m_rec, DepthR, f[1]);
    }
    if (endsWithNoCase(name, "RMC") && n == 12)
        store(m_rec, HeadingR, f[8]);
    if (endsWithNoCase(name, "HDG") && n >= 6) {
        double h;
        if (hdgHeading(f[1], f[2], f[3], f[4], f[5], h)) {
            m_rec.Heading = h;
            m_rec.HeadingValid = true;
            m_rec.Flags |= 1u << HeadingR;
        }
    }
    // Checking before storing keeps the earlier heading when the field is no number or is -1;
    // store alone would set it to 0 for unreadable text.
    if ((endsWithNoCase(name, "HDT") || endsWithNoCase(name, "HDM")) && n >= 2) {
        double v;
        if (parseNumber(f[1], v) && v != -1)
            store(m_rec, HeadingR, f[1]);
    }
    if (endsWithNoCase(name, "STA") && text.size() == 41 && n == 12 && m_ctd->HasCoefficients && !f[2].empty() &&
        !f[3].empty() && !f[4].empty())
        m_ctd->processRawLine(f[2], f[3], f[4]);
    if (endsWithNoCase(name, "YSI") && n >= 4) {
        // Fields come as code and value pairs. The first pair that cannot be read ends the walk,
        // while unknown codes are passed over.
        for (std::size_t i = 1; i + 1 < n; i += 2) {
            long code;
            double value;
            if (!parseInteger(f[i], code) || !parseNumber(f[i + 1], value))
                break;
            switch (code) {
            case 1: m_ctd->setTemperature(value); break;
            case 6: m_ctd->setConductivity(value); break;
            case 12: m_ctd->setSalinity(value); break;
            case 20: m_ctd->setPressurePsi(value); break;
            case 22: m_ctd->setDepth(value); break;
            case 32: m_ctd->setDensity(value / 1000.0); break;
            default: break;
            }
        }
    }
    if (startsWithNoCase(name, "CTA") || (n > 1 && startsWithNoCase(f[1], "CTA"))) {
        // Two layouts: "CTA 01 12.5@7" takes the third field up to the last @, and "01 CTA 12.5"
        // has CTA as characters 4 to 6 and takes the third field whole.
        const std::string head = text.substr(0, 6);
        if (head.rfind("CTA", 0) == 0 && n > 2) {
            const auto at = f[2].rfind('@');
            store(m_rec, AltitudeR, at == std::string::npos ? f[2] : f[2].substr(0, at));
        } else if (endsWithNoCase(head, "CTA") && n > 2) {
            store(m_rec, AltitudeR, f[2]);
        }
    }
    // The number starts at the fifth character of the field, hence the minimum size of 5.
    if (startsWithNoCase(name, "$PITCH") && n > 2 && f[2].size() >= 5) {
        double v;
        if (parseNumber(f[2].substr(4, 8), v))
            store(m_rec, AltitudeR, f[2].substr(4, 8));
    }
    if (startsWithNoCase(name, "$POSII") && n >= 9) {
        // The last field holds a two-character pitch, the star and the checksum digits. Nothing is
        // stored unless the checksum matches.
        const std::string& last = f[8];
        if (last.size() >= 5 && last[2] == '*' && last.substr(3, 2) == CompassProcessor::checksum(m_rec.Text)) {
            store(m_rec, DepthR, f[2]);
            store(m_rec, RollR, f[6]);
            store(m_rec, PitchR, last.substr(0, last.rfind('*')));
            store(m_rec, HeadingR, f[4]);
        }
    }
    if (startsWithNoCase(name, "$HCC") && n >= 2)
        store(m_rec, HeadingR, f[1]);
    if (startsWithNoCase(name, "$PCIT") && n >= 2)
        store(m_rec, PcitR, f[1]);
    if (startsWithNoCase(name, "$PCIPR") && n >= 3) {
        store(m_rec, PitchR, f[1]);
        store(m_rec, RollR, f[2]);
    }
}

} // namespace zephalnav

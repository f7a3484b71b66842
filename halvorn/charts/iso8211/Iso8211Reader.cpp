/*
 * Walks a file as a run of pieces: readPiece fills m_buffer, and the cursor reads parse a leader,
 * directory or field definition out of it. readDDR stores field definitions by tag; readNextRecord
 * loads a record's directory, which readNextField uses to find the length and tag of the field at
 * the current offset. selectField ties the buffered field to its definition, and the getters
 * decode spans of that buffer. Loading another piece drops the selection, so values must be
 * fetched before the walk moves on. A missing label or undecodable value makes a getter return
 * false without recording an error.
 */
#include "charts/iso8211/Iso8211Reader.h"

#include "charts/iso8211/Iso8211Values.h"

#include <algorithm>
#include <cctype>

namespace {
// Binary data can hold these same byte values, so data fields are read by their directory length
// and fixed-width subfields are cut by width.
constexpr char FieldTerminator = 0x1E;
constexpr char UnitTerminator = 0x1F;
// A record length has five digits.
constexpr size_t MaxRecordLength = 99999;
} // namespace

Iso8211Reader::Iso8211Reader(const std::string& fileName) : m_fileName(fileName) {}

// Calling this again replaces the stored text. The offset reported is where the piece begins, not
// where the bad byte lies.
void Iso8211Reader::setError(const std::string& message, const std::string& detail)
{
    const std::string context = m_inDataRecords ? "DR " + std::to_string(m_recordCount) : std::string("DDR");
    m_error = m_fileName + ": " + message + detail + " (reading " + context + " " + m_section + " at file offset " +
              std::to_string(m_pieceStart) + ")";
    // An empty rest() makes readUnit, which does not test failed(), return empty strings, and it
    // ends the directory loop.
    m_cursor = m_buffer.size();
}

// Reads `length` bytes, or with length 0 up to and including the next field
// terminator, never more than `limit` bytes. A last field terminator is dropped.
bool Iso8211Reader::readPiece(size_t length, size_t limit)
{
    if (failed() || !m_stream.is_open())
        return false;
    // m_firstGroup holds offsets into the buffer about to be replaced, so the selection goes
    // before the bytes do.
    m_selected = nullptr;
    m_pieceStart = m_offset;
    m_buffer.clear();
    std::streambuf* in = m_stream.rdbuf();
    if (length > 0) {
        m_buffer.resize(length);
        const std::streamsize got = in->sgetn(&m_buffer[0], static_cast<std::streamsize>(length));
        m_buffer.resize(got > 0 ? static_cast<size_t>(got) : 0);
    } else if (limit > 0) {
        // getline scans the stream's own buffer for the terminator; it takes
        // the terminator without storing it and stores at most limit - 1
        // bytes, so the limit's last byte, when it is not the terminator, is
        // read on its own.
        if (m_scan.size() < limit)
            m_scan.resize(limit);
        // With limit 5 and the bytes "abcde", getline stores "abcd" and sets failbit, and the
        // fifth byte is fetched below. With "abcd" and a terminator it extracts five bytes and
        // stores four.
        m_stream.getline(m_scan.data(), static_cast<std::streamsize>(limit), FieldTerminator);
        const std::streamsize extracted = m_stream.gcount();
        const bool full = m_stream.fail() && !m_stream.eof();
        const bool terminated = !m_stream.fail() && !m_stream.eof() && extracted > 0;
        m_stream.clear();
        const size_t stored = static_cast<size_t>(extracted) - (terminated ? 1 : 0);
        m_buffer.assign(m_scan.data(), stored);
        // The terminator is put back so that m_offset advances by every byte taken from the file;
        // it is dropped after that count.
        if (terminated) {
            m_buffer.push_back(FieldTerminator);
        } else if (full) {
            const int c = in->sbumpc();
            if (c != std::char_traits<char>::eof())
                m_buffer.push_back(static_cast<char>(c));
        }
    }
    // No bytes at all is the plain end of the file, which sets m_atEnd and records no error. The
    // test comes before the terminator is dropped, so a piece made of a lone terminator still
    // counts as read.
    if (m_buffer.empty()) {
        m_atEnd = true;
        return false;
    }
    m_offset += m_buffer.size();
    const bool complete = length == 0 || m_buffer.size() == length;
    if (m_buffer.back() == FieldTerminator)
        m_buffer.pop_back();
    m_cursor = 0;
    if (!complete) {
        setError("Unexpected end of file", "");
        return false;
    }
    return true;
}

// The cursor reads fail quietly once an error is recorded, so that the first
// message is the one kept.
long long Iso8211Reader::readNumber(size_t n)
{
    if (failed())
        return -1;
    if (rest().size() < n) {
        setError("Unexpected end of file", "");
        return -1;
    }
    const std::string_view text = rest().substr(0, n);
    m_cursor += n;
    // A width of zero is refused, so a leader giving zero digits for lengths or positions fails on
    // its first directory entry. "00150" gives 150; a space or sign among the digits is an error.
    bool whole = n > 0 && n < 40;
    long long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            whole = false;
            break;
        }
        value = value * 10 + (c - '0');
    }
    if (!whole) {
        setError("Invalid number found", "");
        return -1;
    }
    return value;
}

std::string Iso8211Reader::readChars(size_t n)
{
    if (failed())
        return {};
    if (rest().size() < n) {
        setError("Unexpected end of file", "");
        return {};
    }
    std::string text(rest().substr(0, n));
    m_cursor += n;
    return text;
}

// When no terminator is left this takes the rest, so "A", terminator, "B" yields "A", then "B",
// then empty strings without an error.
std::string Iso8211Reader::readUnit()
{
    const std::string_view r = rest();
    const size_t end = r.find(UnitTerminator);
    std::string unit(r.substr(0, end));
    m_cursor += unit.size() + (end == std::string_view::npos ? 0 : 1);
    return unit;
}

bool Iso8211Reader::expect(const std::string& literal)
{
    if (failed())
        return false;
    if (rest().size() < literal.size()) {
        setError("Unexpected end of file", "");
        return false;
    }
    const std::string_view actual = rest().substr(0, literal.size());
    if (actual != literal) {
        setError("Invalid characters found (actual \"" + std::string(actual) + "\", expected \"" + literal + "\")", "");
        return false;
    }
    m_cursor += literal.size();
    return true;
}

// Leader and directory come as one piece, because the first field terminator closes the directory.
// The fixed reads take 5 + 7 + 5 + 3 + 1 + 1 + 2 = 24 bytes, and what follows is directory
// entries. Most single results go untested here, since the reads after a failure do nothing.
bool Iso8211Reader::readLeader(bool ddr)
{
    m_section = "Leader";
    if (!readPiece(0, MaxRecordLength))
        return false;
    const long long recordLength = readNumber(5);
    // The length counts from the first byte of the leader: a record starting at 1000 with "00150"
    // ends at 1150. A failed read gives -1, taken as 0 so that the cast does not yield a huge end.
    m_recordEnd = m_pieceStart + static_cast<uint64_t>(recordLength < 0 ? 0 : recordLength);
    expect(ddr ? "3LE1 09" : " D     ");
    readNumber(5); // field area base address: fields are found from the end of the directory instead
    const std::string charset = readChars(3);
    if (!failed() && (ddr ? (charset != "   " && charset != " ! ") : charset != "   ")) {
        setError("Invalid extended character set indicator", "");
        return false;
    }
    const long long sizeOfLength = readNumber(1);
    const long long sizeOfPosition = readNumber(1);
    expect("04");

    m_section = "Directory";
    m_directory.clear();
    // With sizes 3 and 4 an entry takes 11 bytes: "FRID0120040" is tag FRID, length 12, position
    // 40. A partial entry at the end is an error.
    while (m_cursor < m_buffer.size()) {
        Iso8211DirEntry entry;
        entry.tag = readChars(4);
        const long long length = readNumber(static_cast<size_t>(sizeOfLength < 0 ? 0 : sizeOfLength));
        const long long position = readNumber(static_cast<size_t>(sizeOfPosition < 0 ? 0 : sizeOfPosition));
        if (failed())
            break;
        entry.length = static_cast<size_t>(length);
        addDirectoryEntry(static_cast<uint64_t>(position), std::move(entry));
    }
    if (!ddr) {
        m_section = "Fields";
        m_currentTag.clear();
        m_fieldAreaStart = m_offset;
    }
    return true;
}

// Writers list a record's fields in file order, so an entry is appended;
// one out of order is put in its place, and a second entry for the same
// position replaces the first, as a keyed table would.
void Iso8211Reader::addDirectoryEntry(uint64_t position, Iso8211DirEntry entry)
{
    // Positions stay strictly increasing, which the binary searches rely on. With 0, 12 and 30
    // stored, 40 is appended, 20 goes between 12 and 30, and a second 12 replaces the old entry.
    if (m_directory.empty() || m_directory.back().first < position) {
        m_directory.emplace_back(position, std::move(entry));
        return;
    }
    auto at = std::lower_bound(m_directory.begin(), m_directory.end(), position,
                               [](const std::pair<uint64_t, Iso8211DirEntry>& e, uint64_t p) { return e.first < p; });
    if (at != m_directory.end() && at->first == position)
        at->second = std::move(entry);
    else
        m_directory.emplace(at, position, std::move(entry));
}

// Matches an exact position only: with entries at 0 and 12, asking for 5 gives null. The pointer
// holds until the next leader clears the directory.
const Iso8211DirEntry* Iso8211Reader::directoryEntry(uint64_t position) const
{
    auto at = std::lower_bound(m_directory.begin(), m_directory.end(), position,
                               [](const std::pair<uint64_t, Iso8211DirEntry>& e, uint64_t p) { return e.first < p; });
    return at != m_directory.end() && at->first == position ? &at->second : nullptr;
}

// Has to succeed before data records are read, since it opens the stream and fills m_definitions.
// errorText() can be empty after a false return, as when the file cannot be opened or holds no
// bytes.
bool Iso8211Reader::readDDR()
{
    // The offset test keeps a stream closed after reading from being reopened, which would start
    // at byte 0 while m_offset stands further on.
    if (!m_stream.is_open() && m_offset == 0) {
        // A larger stream buffer than the default: a cell is read once, front
        // to back, in pieces of a few bytes to a few kilobytes.
        m_streamBuffer.resize(64 * 1024);
        m_stream.rdbuf()->pubsetbuf(m_streamBuffer.data(), static_cast<std::streamsize>(m_streamBuffer.size()));
        m_stream.open(m_fileName, std::ios::in | std::ios::binary);
    }
    m_inDataRecords = false;
    if (!readLeader(true) || failed())
        return false;
    m_fieldAreaStart = m_offset;

    m_section = "Field Control Field";
    if (m_recordEnd <= m_offset) {
        setError("Unexpected end of file", "");
        return false;
    }
    if (!readPiece(0, static_cast<size_t>(m_recordEnd > m_offset ? m_recordEnd - m_offset : 0)))
        return false;
    if (!expect("0000;&   "))
        return false;
    // The tag pairs of the field control field are not kept.
    m_cursor = m_buffer.size();

    m_section = "Data Descriptive Fields";
    // Each pass takes at least one byte or returns false, so the loop ends.
    while (m_offset < m_recordEnd) {
        if (!readFieldDefinition())
            return false;
    }
    return !failed();
}

// A definition is a run of fixed-width codes followed by three units: name, array descriptor and
// format controls. It does not carry its tag, so its distance from the start of the field area
// picks the directory entry that does.
bool Iso8211Reader::readFieldDefinition()
{
    if (!readPiece(0, static_cast<size_t>(m_recordEnd - m_offset)))
        return false;
    const long long structure = readNumber(1);
    if (failed())
        return false;
    if (structure == 0)
        return true; // an elementary field gets no definition
    const Iso8211DirEntry* entry = directoryEntry(m_pieceStart - m_fieldAreaStart);
    if (entry == nullptr) {
        setError("Field directory entry not found", "");
        return false;
    }
    Iso8211FieldDefn defn;
    defn.tag = entry->tag;
    defn.isVector = structure == 1;
    const long long typeCode = readNumber(1);
    if (failed())
        return false;
    switch (typeCode) {
    case 0: defn.dataType = 0; break;
    case 1: defn.dataType = 1; break;
    case 5: defn.dataType = 2; break;
    case 6: defn.dataType = 3; break;
    default: setError("Invalid data type code", ""); return false;
    }
    if (!expect("00;&"))
        return false;
    const std::string level = readChars(3);
    if (failed())
        return false;
    if (level == "   ")
        defn.lexicalLevel = 0;
    else if (level == "-A ")
        defn.lexicalLevel = 1;
    else if (level == "%/A")
        defn.lexicalLevel = 2;
    else {
        setError("Invalid lexical level type", "");
        return false;
    }
    defn.name = readUnit();
    const std::string arrayDescriptor = readUnit();
    const std::string formatControls = readUnit();
    std::string message;
    if (!defn.parseDescriptors(arrayDescriptor, formatControls, message)) {
        setError(message, "");
        return false;
    }
    // A tag defined twice keeps the later definition. The map copies the key before the move
    // assignment empties defn.
    m_definitions[defn.tag] = std::move(defn);
    return true;
}

// Starts at the current offset without skipping what is left of the record before, so callers read
// fields until hasMoreFields is false. At the end of the file it returns false with atEnd() true
// and errorText() empty.
bool Iso8211Reader::readNextRecord()
{
    if (failed())
        return false;
    ++m_recordCount;
    m_inDataRecords = true;
    return readLeader(false);
}

// Can stay true after a failed readNextField, so a loop on it must also stop when that call
// returns false.
bool Iso8211Reader::hasMoreFields() const
{
    return m_offset < m_recordEnd;
}

// Each field must begin where the last one ended, because the lookup needs a directory entry at
// exactly this position. With the field area at 1080 and the offset at 1120, the key is 40.
bool Iso8211Reader::readNextField()
{
    if (failed())
        return false;
    // Set here as well as in readPiece, so that the error below reports this field's offset and
    // not the previous piece's.
    m_pieceStart = m_offset;
    const Iso8211DirEntry* entry = directoryEntry(m_offset - m_fieldAreaStart);
    // A field must lie inside its record and take at least one byte, so that
    // the walk always moves on.
    if (entry == nullptr || entry->length == 0 || m_offset + entry->length > m_recordEnd) {
        setError("Field data corrupted", "");
        return false;
    }
    if (!readPiece(entry->length, 0))
        return false;
    m_currentTag = entry->tag;
    return true;
}

// Cuts one group into spans from firstSubfield on; earlier spans keep what they held. For a 2-byte
// subfield and a variable one, "ABcd", 0x1F, "ef" gives (0, 2) and (2, 2) with groupEnd 5. A
// fixed-width subfield that does not fit makes the result false, while a variable one at the end
// of the data comes out empty.
bool Iso8211Reader::split(size_t start, size_t firstSubfield, std::vector<Span>& spans, size_t& groupEnd) const
{
    const std::vector<Iso8211SubfieldDefn>& subs = m_selected->subfields;
    spans.resize(subs.size());
    size_t offset = start;
    for (size_t i = firstSubfield; i < subs.size(); ++i) {
        Span span;
        span.offset = offset;
        if (subs[i].width > 0) {
            if (subs[i].width > m_buffer.size() - offset)
                return false;
            span.length = subs[i].width;
            offset += span.length;
        } else {
            const size_t end = m_buffer.find(UnitTerminator, offset);
            span.length = (end == std::string::npos ? m_buffer.size() : end) - offset;
            offset += span.length + (end == std::string::npos ? 0 : 1);
        }
        spans[i] = span;
    }
    groupEnd = offset;
    return true;
}

// Returns false without an error when the tag has no definition, as for elementary fields, or when
// the field is too short for its first group.
bool Iso8211Reader::selectField()
{
    m_selected = nullptr;
    if (failed())
        return false;
    const auto found = m_definitions.find(m_currentTag);
    if (found == m_definitions.end())
        return false;
    m_selected = &found->second;
    if (!split(0, 0, m_firstGroup, m_firstGroupEnd)) {
        m_selected = nullptr;
        return false;
    }
    return true;
}

// Looks only at the first group, so the single-value getters do not see later repetitions. span is
// written only when the label is found.
const Iso8211SubfieldDefn* Iso8211Reader::subfield(const std::string& label, Span& span) const
{
    if (m_selected == nullptr)
        return nullptr;
    const int index = m_selected->indexOf(label);
    if (index < 0)
        return nullptr;
    span = m_firstGroup[static_cast<size_t>(index)];
    return &m_selected->subfields[static_cast<size_t>(index)];
}

namespace {

// The subtraction follows the offset test, so it cannot wrap, and a large length cannot overflow a
// sum.
bool numberFits(size_t offset, size_t length, size_t fieldSize)
{
    return length <= iso8211::MaxNumberBytes && offset <= fieldSize && length <= fieldSize - offset;
}

bool decodeInt(const Iso8211SubfieldDefn& sub, std::string_view bytes, int32_t& value)
{
    if (sub.type == Iso8211SubfieldType::SignedBinary) {
        value = iso8211::signedBinary(bytes);
        return true;
    }
    return sub.type == Iso8211SubfieldType::Integer && iso8211::parseInt(bytes, value);
}

bool decodeUInt(const Iso8211SubfieldDefn& sub, std::string_view bytes, uint32_t& value)
{
    if (sub.type == Iso8211SubfieldType::UnsignedBinary) {
        value = iso8211::unsignedBinary(bytes);
        return true;
    }
    return sub.type == Iso8211SubfieldType::Integer && iso8211::parseUInt(bytes, value);
}

// factor scales binary values only: 1234567 with factor 1e-7 gives 0.1234567, while real text is
// stored as parsed.
bool decodeDouble(const Iso8211SubfieldDefn& sub, std::string_view bytes, double factor, double& value)
{
    if (sub.type == Iso8211SubfieldType::SignedBinary) {
        value = iso8211::signedBinary(bytes) * factor;
        return true;
    }
    return sub.type == Iso8211SubfieldType::Real && iso8211::parseReal(bytes, value);
}

bool decodeEnum(const Iso8211SubfieldDefn& sub, std::string_view bytes, int& value)
{
    if (sub.type != Iso8211SubfieldType::UnsignedBinary)
        return false; // text forms of codes are not decoded
    value = static_cast<int>(iso8211::unsignedBinary(bytes));
    return true;
}

} // namespace

// The numeric getters share this shape: value is 0 on every false return, whether the label is
// missing, the span is too long or the bytes do not decode.
bool Iso8211Reader::getInt(const std::string& label, int32_t& value) const
{
    value = 0;
    Span span;
    const Iso8211SubfieldDefn* sub = subfield(label, span);
    if (!sub || !numberFits(span.offset, span.length, m_buffer.size()) || !decodeInt(*sub, bytes(span), value)) {
        value = 0;
        return false;
    }
    return true;
}

bool Iso8211Reader::getUInt(const std::string& label, uint32_t& value) const
{
    value = 0;
    Span span;
    const Iso8211SubfieldDefn* sub = subfield(label, span);
    if (!sub || !numberFits(span.offset, span.length, m_buffer.size()) || !decodeUInt(*sub, bytes(span), value)) {
        value = 0;
        return false;
    }
    return true;
}

// The code table is not consulted, so a code it does not list is returned as read.
bool Iso8211Reader::getEnum(const std::string& label, const S57CodeEntry*, int& value) const
{
    value = 0;
    Span span;
    const Iso8211SubfieldDefn* sub = subfield(label, span);
    if (!sub || !numberFits(span.offset, span.length, m_buffer.size()) || !decodeEnum(*sub, bytes(span), value)) {
        value = 0;
        return false;
    }
    return true;
}

bool Iso8211Reader::getDouble(const std::string& label, double factor, double& value) const
{
    value = 0.0;
    Span span;
    const Iso8211SubfieldDefn* sub = subfield(label, span);
    if (!sub || !numberFits(span.offset, span.length, m_buffer.size()) ||
        !decodeDouble(*sub, bytes(span), factor, value)) {
        value = 0.0;
        return false;
    }
    return true;
}

// Hands out the raw bytes whatever the subfield's type, padding included; getStrings accepts text
// subfields only.
bool Iso8211Reader::getString(const std::string& label, std::string& value) const
{
    value.clear();
    Span span;
    if (!subfield(label, span))
        return false;
    value.assign(bytes(span));
    return true;
}

// Visits the first group's span, then the same subfield in each later group, and stops with false
// as soon as visit does. A subfield not marked repeating is visited once.
template <typename Visit>
bool Iso8211Reader::forEachOccurrence(const std::string& label, Visit visit) const
{
    if (m_selected == nullptr)
        return false;
    const int found = m_selected->indexOf(label);
    if (found < 0)
        return false;
    const size_t index = static_cast<size_t>(found);
    const Iso8211SubfieldDefn& sub = m_selected->subfields[index];
    const size_t size = m_buffer.size();
    if (!visit(sub, m_firstGroup[index]))
        return false;
    if (!sub.repeating)
        return true;
    if (m_selected->repeatSize != 0) {
        // Groups of constant size need no splitting: a subfield first at offset 4 with repeatSize
        // 8 in 28 bytes is visited at 4, 12 and 20. One cut off by the end of the data gives
        // false.
        for (size_t at = m_firstGroup[index].offset + m_selected->repeatSize; at < size; at += m_selected->repeatSize) {
            Span span{at, sub.width};
            if (sub.width > size - at)
                return false;
            if (!visit(sub, span))
                return false;
        }
        return true;
    }
    std::vector<Span> spans;
    size_t groupEnd = m_firstGroupEnd;
    for (;;) {
        // An incomplete trailing group ends the walk with true. The groupEnd test stops a group
        // that took no bytes from repeating for ever.
        const size_t start = groupEnd;
        if (start >= size || !split(start, m_selected->repeatStart, spans, groupEnd) || groupEnd <= start)
            return true;
        if (!visit(sub, spans[index]))
            return false;
    }
}

// Visits several labels side by side: A and B over two groups come as A1, B1, A2, B2. A label
// before repeatStart keeps its first-group span, so its value comes again with every group. More
// than three labels, the size of indices, freezes the reader.
template <typename Visit>
bool Iso8211Reader::forEachGroup(int count, const char* const* labels, Visit visit)
{
    if (count > 3) {
        setError("GetSubField(): label count exceeded", "");
        return false;
    }
    if (m_selected == nullptr || count <= 0)
        return false;
    size_t indices[3];
    for (int i = 0; i < count; ++i) {
        const int index = m_selected->indexOf(labels[i]);
        if (index < 0)
            return false;
        indices[i] = static_cast<size_t>(index);
    }
    const size_t size = m_buffer.size();
    const size_t repeatSize = m_selected->repeatSize;
    std::vector<Span> spans = m_firstGroup;
    size_t groupEnd = m_firstGroupEnd;
    for (;;) {
        for (int i = 0; i < count; ++i) {
            const Iso8211SubfieldDefn& sub = m_selected->subfields[indices[i]];
            if (!visit(i, sub, spans[indices[i]]))
                return false;
        }
        if (repeatSize != 0) {
            // Fixed-width groups: the next one is read only when it ends inside the field.
            if (groupEnd + repeatSize > size)
                return true;
            for (size_t i = m_selected->repeatStart; i < spans.size(); ++i)
                spans[i].offset += repeatSize;
            groupEnd += repeatSize;
        } else {
            const size_t start = groupEnd;
            if (start >= size || !split(start, m_selected->repeatStart, spans, groupEnd) || groupEnd <= start)
                return true;
        }
    }
}

// On a false return values keeps what was decoded before the failure, so the result must be
// checked before the list is used. The same holds for the list getters below.
bool Iso8211Reader::getUIntGroups(int count, const char* const* labels, std::vector<uint32_t>& values)
{
    values.clear();
    return forEachGroup(count, labels, [&](int, const Iso8211SubfieldDefn& sub, const Span& span) {
        uint32_t value = 0;
        if (!numberFits(span.offset, span.length, m_buffer.size()) || !decodeUInt(sub, bytes(span), value))
            return false;
        values.push_back(value);
        return true;
    });
}

bool Iso8211Reader::getDoubleGroups(int count, const char* const* labels, const double* factors,
                                    std::vector<double>& values)
{
    values.clear();
    // Makes room for the first group and those behind it: 2 labels, a first group ending at 8, 80
    // bytes and repeatSize 8 give 2 * (72 / 8 + 1) = 20 values.
    if (m_selected != nullptr && m_selected->repeatSize != 0 && m_buffer.size() > m_firstGroupEnd)
        values.reserve(static_cast<size_t>(count) * ((m_buffer.size() - m_firstGroupEnd) / m_selected->repeatSize + 1));
    return forEachGroup(count, labels, [&](int i, const Iso8211SubfieldDefn& sub, const Span& span) {
        double value = 0;
        if (!numberFits(span.offset, span.length, m_buffer.size()) || !decodeDouble(sub, bytes(span), factors[i], value))
            return false;
        values.push_back(value);
        return true;
    });
}

bool Iso8211Reader::getEnumList(const std::string& label, const S57CodeEntry*, std::vector<int>& values) const
{
    values.clear();
    return forEachOccurrence(label, [&](const Iso8211SubfieldDefn& sub, const Span& span) {
        int value = 0;
        if (!numberFits(span.offset, span.length, m_buffer.size()) || !decodeEnum(sub, bytes(span), value))
            return false;
        values.push_back(value);
        return true;
    });
}

// The decoder needs the subfield type as well as the bytes, since a long name can be a bit string
// or text.
bool Iso8211Reader::getLongNames(const std::string& label, std::vector<S57LongName>& names) const
{
    names.clear();
    return forEachOccurrence(label, [&](const Iso8211SubfieldDefn& sub, const Span& span) {
        S57LongName name;
        if (!iso8211::decodeLongName(bytes(span), sub.type, name))
            return false;
        names.push_back(name);
        return true;
    });
}

// Only bit strings decode as record names, so a subfield of another type ends the walk at its
// first entry.
bool Iso8211Reader::getRecordNames(const std::string& label, std::vector<S57RecordName>& names) const
{
    names.clear();
    return forEachOccurrence(label, [&](const Iso8211SubfieldDefn& sub, const Span& span) {
        S57RecordName name;
        if (!iso8211::decodeRecordName(bytes(span), sub.type, name))
            return false;
        names.push_back(name);
        return true;
    });
}

bool Iso8211Reader::getStrings(const std::string& label, std::vector<std::string>& values) const
{
    values.clear();
    return forEachOccurrence(label, [&](const Iso8211SubfieldDefn& sub, const Span& span) {
        if (sub.type != Iso8211SubfieldType::Text)
            return false;
        values.emplace_back(bytes(span));
        return true;
    });
}

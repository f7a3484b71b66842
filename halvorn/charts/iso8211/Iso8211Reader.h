#pragma once
// Forward-only ISO/IEC 8211 reader: the data descriptive record first, then
// data records one at a time, field by field, with subfield values handed out
// by label from the selected field.
//
// The buffer holds one piece at a time (a leader with its directory, or one
// field), so memory does not grow with the file. Every length read from the
// file is bounded by the record it belongs to before it is used. The first
// error freezes the reader; its text names the file, the record and the
// section being read and the file offset of the piece.

#include "charts/iso8211/Iso8211FieldDefn.h"
#include "charts/iso8211/Iso8211Types.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Iso8211Reader {
public:
    // The file is opened by readDDR, so that a reader made long before it is
    // used holds no descriptor.
    explicit Iso8211Reader(const std::string& fileName);

    // Closes the file; every later read fails as at the end of the file.
    void close() { m_stream.close(); }

    bool readDDR();
    bool readNextRecord();
    bool hasMoreFields() const;
    bool readNextField();
    const std::string& currentTag() const { return m_currentTag; }
    bool selectField();
    bool atEnd() const { return m_atEnd; }
    const std::string& fileName() const { return m_fileName; }
    const std::string& errorText() const { return m_error; }
    void setError(const std::string& message, const std::string& detail);

    bool getInt(const std::string& label, int32_t& value) const;
    bool getUInt(const std::string& label, uint32_t& value) const;
    bool getEnum(const std::string& label, const S57CodeEntry* table, int& value) const;
    bool getDouble(const std::string& label, double factor, double& value) const;
    bool getString(const std::string& label, std::string& value) const;

    bool getUIntGroups(int count, const char* const* labels, std::vector<uint32_t>& values);
    bool getDoubleGroups(int count, const char* const* labels, const double* factors, std::vector<double>& values);
    bool getEnumList(const std::string& label, const S57CodeEntry* table, std::vector<int>& values) const;
    bool getLongNames(const std::string& label, std::vector<S57LongName>& names) const;
    bool getRecordNames(const std::string& label, std::vector<S57RecordName>& names) const;
    bool getStrings(const std::string& label, std::vector<std::string>& values) const;

    const std::map<std::string, Iso8211FieldDefn>& fieldDefinitions() const { return m_definitions; }

private:
    struct Span {
        size_t offset = 0;
        size_t length = 0;
    };

    // Pieces and the cursor inside the buffer.
    bool readPiece(size_t length, size_t limit);
    std::string_view rest() const { return std::string_view(m_buffer).substr(m_cursor); }
    long long readNumber(size_t n);
    std::string readChars(size_t n);
    std::string readUnit();
    bool expect(const std::string& literal);
    bool failed() const { return !m_error.empty(); }

    bool readLeader(bool ddr);
    void addDirectoryEntry(uint64_t position, Iso8211DirEntry entry);
    const Iso8211DirEntry* directoryEntry(uint64_t position) const;
    bool readFieldDefinition();

    // Splitting the selected field into subfields.
    bool split(size_t start, size_t firstSubfield, std::vector<Span>& spans, size_t& groupEnd) const;
    const Iso8211SubfieldDefn* subfield(const std::string& label, Span& span) const;
    std::string_view bytes(const Span& span) const { return std::string_view(m_buffer).substr(span.offset, span.length); }
    // Every occurrence of one label, in group order; false when the walk was cut short.
    template <typename Visit>
    bool forEachOccurrence(const std::string& label, Visit visit) const;
    template <typename Visit>
    bool forEachGroup(int count, const char* const* labels, Visit visit);

    std::vector<char> m_streamBuffer;   // given to the stream before it opens; outlives it
    std::ifstream m_stream;
    std::string m_fileName;
    bool m_inDataRecords = false;
    std::string m_section = "Leader";
    unsigned m_recordCount = 0;

    std::string m_buffer;
    std::vector<char> m_scan;   // where a terminated piece is read
    size_t m_cursor = 0;
    uint64_t m_pieceStart = 0;
    uint64_t m_offset = 0;       // where the stream stands
    uint64_t m_recordEnd = 0;
    uint64_t m_fieldAreaStart = 0;

    std::map<std::string, Iso8211FieldDefn> m_definitions;
    // The current record's directory, by field position, in position order.
    std::vector<std::pair<uint64_t, Iso8211DirEntry>> m_directory;
    std::string m_currentTag;

    const Iso8211FieldDefn* m_selected = nullptr;
    std::vector<Span> m_firstGroup;
    size_t m_firstGroupEnd = 0;

    std::string m_error;
    bool m_atEnd = false;
};

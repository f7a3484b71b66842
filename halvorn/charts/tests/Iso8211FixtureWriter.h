#pragma once
// Writes ISO/IEC 8211 bytes for the tests: a data descriptive record from field
// descriptions and data records from tagged field bytes, with knobs to spoil
// single parts of the leader or the directory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chartstest {

struct FieldDescription {
    std::string tag;
    std::string arrayDescriptor;
    std::string formatControls;
    char structureCode = '1';
    char typeCode = '6';
    std::string lexicalLevel = "   ";
    std::string name = "field";
};

struct LeaderOptions {
    std::string identifier;          // positions 5-11; empty: the standard text
    std::string charset = "   ";
    int positionShift = 0;           // added to every directory position
};

std::string ddrBytes(const std::vector<FieldDescription>& fields, const LeaderOptions& options = {});
std::string recordBytes(const std::vector<std::pair<std::string, std::string>>& fields,
                        const LeaderOptions& options = {});

// Field contents.
std::string le(uint64_t value, int bytes);
std::string unit(const std::string& text);    // text followed by the unit terminator

// A temporary file removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes, const std::string& name = "cell.000");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_path;
};

// A fresh folder removed with all its content when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_path;
};

} // namespace chartstest

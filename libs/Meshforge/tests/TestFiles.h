#pragma once
// What the converter's tests share: a scratch folder, the fixture files in
// it, the programs under test and the independent ".vlm" reader.

#include <QJsonObject>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace meshforge_test {

namespace fs = std::filesystem;

// A new empty folder, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    // The names of the files in it, sorted.
    std::vector<std::string> names() const;

private:
    fs::path m_path;
};

// Writes cube.stp, cylinder.stp, assembly.stp and faceless.stp into the folder.
void writeFixtures(const ScratchFolder& folder);

struct ProgramRun {
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments);
ProgramRun runMeshforge(const std::vector<std::string>& arguments);

// The file as the reader written from the byte layout read it; an empty
// object (and a test failure) when it refused the file.
QJsonObject readVlm(const std::string& path);

// The triangles OpenCASCADE alone makes of the file, from the checker program.
long checkerTriangles(const std::string& path, double deflection);

} // namespace meshforge_test

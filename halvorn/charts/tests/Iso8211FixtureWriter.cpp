#include "Iso8211FixtureWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace chartstest {

namespace {
constexpr char FT = 0x1E;
constexpr char UT = 0x1F;

std::string digits(uint64_t value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(value));
    return text;
}

std::string record(const std::vector<std::pair<std::string, std::string>>& fields, bool ddr,
                   const LeaderOptions& options)
{
    constexpr int SizeOfLength = 3;
    constexpr int SizeOfPosition = 4;
    std::string directory;
    std::string area;
    for (const auto& [tag, content] : fields) {
        const std::string field = content + FT;
        directory += tag + digits(field.size(), SizeOfLength) +
                     digits(static_cast<uint64_t>(static_cast<int64_t>(area.size()) + options.positionShift),
                            SizeOfPosition);
        area += field;
    }
    directory += FT;
    const size_t leaderSize = 24;
    const size_t base = leaderSize + directory.size();
    const std::string identifier = options.identifier.empty() ? (ddr ? "3LE1 09" : " D     ") : options.identifier;
    std::string leader = digits(base + area.size(), 5) + identifier + digits(base, 5) + options.charset +
                         std::to_string(SizeOfLength) + std::to_string(SizeOfPosition) + "04";
    return leader + directory + area;
}
} // namespace

std::string ddrBytes(const std::vector<FieldDescription>& fields, const LeaderOptions& options)
{
    std::vector<std::pair<std::string, std::string>> contents;
    std::string pairs;
    for (const FieldDescription& f : fields)
        pairs += "0001" + f.tag;
    contents.emplace_back("0000", "0000;&   " + pairs);
    for (const FieldDescription& f : fields) {
        std::string content;
        content += f.structureCode;
        content += f.typeCode;
        content += "00;&" + f.lexicalLevel + f.name + UT + f.arrayDescriptor + UT + f.formatControls;
        contents.emplace_back(f.tag, content);
    }
    return record(contents, true, options);
}

std::string recordBytes(const std::vector<std::pair<std::string, std::string>>& fields, const LeaderOptions& options)
{
    return record(fields, false, options);
}

std::string le(uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string unit(const std::string& text)
{
    return text + UT;
}

TempFolder::TempFolder()
{
    char pattern[] = "/tmp/halvorn-charts-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path.string();
}

TempFile::TempFile(const std::string& bytes, const std::string& name)
{
    char pattern[] = "/tmp/halvorn-8211-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    m_path = m_folder + "/" + name;
    std::ofstream out(m_path, std::ios::binary);
    out << bytes;
}

TempFile::~TempFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace chartstest

#pragma once
// What the writer and the readers share: archive flags, end tag, a path.

#include <boost/archive/basic_archive.hpp>

#include <cstdint>
#include <string>

namespace VQF {

class GLogFile {
public:
    explicit GLogFile(std::string path) : m_path(std::move(path)) {}
    virtual ~GLogFile() = default;
    GLogFile(const GLogFile&) = delete;
    GLogFile& operator=(const GLogFile&) = delete;

    const std::string& path() const { return m_path; }

protected:
    const unsigned m_archiveFlags = boost::archive::no_header;
    const uint16_t m_endTagConstant = 0xDEDE;
    const uint16_t m_endTag = m_endTagConstant;
    std::string m_path;
};

} // namespace VQF

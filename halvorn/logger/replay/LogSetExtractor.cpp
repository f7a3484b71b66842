#include "logger/replay/LogSetExtractor.h"

#include <minizip/unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace gui::replay {

namespace {

constexpr int kMaxNameBytes = 1024;
constexpr unsigned kHostUnix = 3;

struct Entry {
    std::string name;
    std::uint64_t size = 0;
    bool folder = false;
};

class Archive {
public:
    explicit Archive(const std::string& path) : m_zip(unzOpen64(path.c_str())) {}
    ~Archive()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile get() const { return m_zip; }

private:
    unzFile m_zip;
};

bool isLink(const unz_file_info64& info)
{
    const unsigned host = static_cast<unsigned>(info.version >> 8);
    const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
    return host == kHostUnix && S_ISLNK(mode);
}

// The directory of the archive, checked whole before anything is written.
bool readDirectory(unzFile zip, std::vector<Entry>& entries, std::string& error)
{
    unz_global_info64 global {};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        error = "The archive's directory cannot be read";
        return false;
    }
    int status = unzGoToFirstFile(zip);
    for (std::uint64_t n = 0; n < global.number_entry; ++n) {
        if (status != UNZ_OK) {
            error = "The archive's directory is damaged";
            return false;
        }
        unz_file_info64 info {};
        char name[kMaxNameBytes + 1] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, kMaxNameBytes, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename > kMaxNameBytes) {
            error = "An entry name of the archive cannot be read";
            return false;
        }
        const std::string entry(name, info.size_filename);
        if (!safeEntryName(entry) || isLink(info)) {
            error = "The archive holds an entry that would leave its folder: " + entry;
            return false;
        }
        entries.push_back({entry, info.uncompressed_size, entry.back() == '/'});
        status = unzGoToNextFile(zip);
    }
    return true;
}

bool extractCurrent(unzFile zip, const Entry& entry, const QString& target, std::uint64_t maxEntryBytes,
                    std::string& error)
{
    if (entry.size > maxEntryBytes) {
        error = "An entry of the archive is too large: " + entry.name;
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        error = "An entry of the archive cannot be opened: " + entry.name;
        return false;
    }
    QFile out(target);
    // A name already present (a second entry of the same name) is not overwritten.
    bool ok = !QFileInfo::exists(target) && out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    std::uint64_t written = 0;
    char buffer[1 << 16];
    while (ok) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read == 0)
            break;
        written += read > 0 ? static_cast<std::uint64_t>(read) : 0;
        ok = read > 0 && written <= entry.size && out.write(buffer, read) == read;
    }
    // The checksum is compared on close.
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    ok = ok && closed && written == entry.size;
    if (!ok) {
        error = "An entry of the archive is damaged or cannot be written: " + entry.name;
        out.remove();
    }
    return ok;
}

bool replayable(const std::string& name)
{
    const QString suffix = QFileInfo(QString::fromStdString(name)).suffix();
    return suffix == QLatin1String("dat") || suffix == QLatin1String("cfg");
}

} // namespace

bool safeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // A drive letter ("C:") makes a name absolute elsewhere.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

Extraction extractLogSet(const std::string& archive, const std::string& folder, std::uint64_t maxEntryBytes)
{
    Extraction result;
    Archive zip(archive);
    if (!zip.get()) {
        result.error = "Not a readable archive: " + archive;
        return result;
    }
    std::vector<Entry> entries;
    if (!readDirectory(zip.get(), entries, result.error))
        return result;
    const QDir root(QString::fromStdString(folder));
    int status = unzGoToFirstFile(zip.get());
    std::vector<std::string> extracted;
    for (const Entry& entry : entries) {
        if (status != UNZ_OK) {
            result.error = "The archive's directory is damaged";
            break;
        }
        const QString target = root.filePath(QString::fromStdString(entry.name));
        if (entry.folder) {
            root.mkpath(QString::fromStdString(entry.name));
        } else {
            root.mkpath(QFileInfo(target).path());
            if (!extractCurrent(zip.get(), entry, target, maxEntryBytes, result.error))
                break;
            if (replayable(entry.name))
                extracted.push_back(target.toStdString());
        }
        status = unzGoToNextFile(zip.get());
    }
    // A partly taken-out log set is not played: what it gave is removed.
    if (!result.error.empty()) {
        for (const std::string& path : extracted)
            QFile::remove(QString::fromStdString(path));
        return result;
    }
    result.replayFiles = std::move(extracted);
    return result;
}

} // namespace gui::replay

// Fuzz target: a web-map tile cache folder of files, folders and links of any
// names, ages and sizes (the layout is in CacheIndexInput.h), indexed as the
// first service on the folder indexes it, then made room in for a save.
// Only tiles (".png" files below the folder) unused for six months or to
// make room are deleted: nothing outside the folder and nothing that is not a
// tile, whatever the links say; the index counts the tiles it kept (but for
// those whose names are no UTF-8, which it leaves alone), and a room it
// grants fits under the limit.

#include "CacheIndexInput.h"

#include "devices/chart/webmap/WebMapCacheIndex.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr qint64 kNow = 1798675200000;   // 2027-01-01 UTC
constexpr qint64 kDayMs = 86400000;

const std::string& runFolder()
{
    // Never destroyed: the removal at exit still needs it.
    static const std::string* const folder = new std::string([] {
        char name[] = "/tmp/halvorn-fuzz-webmap-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(runFolder(), ignored);
        });
        return std::string(name);
    }());
    return *folder;
}

std::string cleanName(const std::string& name)
{
    std::string out;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, end - start);
        for (char& c : part)
            if (c == '\0')
                c = '_';
        if (part.empty() || part == "." || part == "..")
            part = "_";
        out += (out.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return out;
}

void setAge(const std::string& path, qint64 ageMs)
{
    const qint64 ms = kNow - ageMs;
    const timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool isTile(const std::string& path)
{
    if (path.size() < 4)
        return false;
    const QString suffix = QString::fromLatin1(path.c_str() + path.size() - 4);
    return suffix.compare(QLatin1String(".png"), Qt::CaseInsensitive) == 0;
}

// Whether every folder above the name is a folder of its own or not there yet.
bool plainFolders(const std::string& cache, const std::string& name)
{
    std::error_code ignored;
    std::string prefix = cache;
    size_t start = 0;
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
        prefix += "/" + name.substr(start, slash - start);
        const fs::file_type type = fs::symlink_status(prefix, ignored).type();
        if (type != fs::file_type::not_found && type != fs::file_type::directory)
            return false;
        start = slash + 1;
    }
    return true;
}

struct Planted {
    std::string path;
    qint64 ageMs;
    uint16_t size;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const qint64 limit = qint64(data[0] | (data[1] << 8)) * 16;
    const qint64 need = data[2] | (data[3] << 8);
    const std::string root = runFolder();
    const std::string cache = root + "/cache";
    const std::string outside = root + "/outside";
    std::error_code ignored;
    fs::remove_all(cache, ignored);
    fs::remove_all(outside, ignored);
    fs::create_directories(outside + "/folder");
    std::ofstream(outside + "/kept.png") << "outside";
    std::ofstream(outside + "/folder/inner.png") << "outside";
    setAge(outside + "/kept.png", 400 * kDayMs);
    setAge(outside + "/folder/inner.png", 400 * kDayMs);
    fs::create_directory(cache);

    std::vector<Planted> files;
    size_t at = 4;
    for (int n = 0; n < webmapfuzz::kMaxEntries && at + 2 <= size; ++n) {
        const uint8_t kind = data[at] % 4;
        const size_t nameLength = std::min<size_t>(data[at + 1], size - at - 2);
        const std::string name = cleanName(std::string(reinterpret_cast<const char*>(data + at + 2), nameLength));
        at += 2 + nameLength;
        const qint64 ageMs = at < size ? qint64(data[at]) * 2 * kDayMs + 3600000 : 0;
        at += 1;
        const uint16_t bytes = at + 2 <= size ? static_cast<uint16_t>(data[at] | (data[at + 1] << 8)) : 0;
        at += 2;
        const std::string path = cache + "/" + name;
        if (!plainFolders(cache, name))
            continue;   // planting through a link would plant outside the cache
        fs::create_directories(fs::path(path).parent_path(), ignored);
        if (fs::symlink_status(path, ignored).type() != fs::file_type::not_found)
            continue;   // a name given twice keeps its first
        if (kind == webmapfuzz::File) {
            std::ofstream(path, std::ios::binary) << std::string(bytes, '\0');
            if (!fs::is_regular_file(fs::symlink_status(path, ignored)))
                continue;   // a file stands where its folder would be
            setAge(path, ageMs);
            files.push_back({path, ageMs, bytes});
        } else if (kind == webmapfuzz::Folder) {
            fs::create_directories(path, ignored);
        } else {
            fs::create_symlink(kind == webmapfuzz::LinkToFile ? outside + "/kept.png" : outside + "/folder", path,
                               ignored);
        }
    }

    gui::WebMapCacheIndex index(QString::fromStdString(cache), [] { return kNow; });
    qint64 kept = 0;
    size_t keptCount = 0;
    for (const Planted& f : files) {
        const bool there = fs::exists(fs::symlink_status(f.path, ignored));
        const bool tile = isTile(f.path);
        if (!tile && !there)
            std::abort();   // only tiles are ever deleted
        if (tile && f.ageMs < 170 * kDayMs && !there)
            std::abort();   // a tile in use is kept
        if (tile && f.ageMs > 190 * kDayMs && there)
            std::abort();   // one unused for six months is not
        // A name that is no UTF-8 the index cannot name again: it neither counts nor is ever removed.
        const QByteArray name = QByteArray::fromStdString(f.path);
        const bool nameable = QString::fromUtf8(name).toUtf8() == name;
        if (tile && there && nameable) {
            kept += f.size;
            ++keptCount;
        }
    }
    if (index.totalBytes() != kept || index.fileCount() != keptCount)
        std::abort();
    const bool room = index.makeSpace(need, limit);
    if (room && index.totalBytes() + need > limit)
        std::abort();
    for (const char* sentinel : {"/kept.png", "/folder/inner.png"})
        if (!fs::exists(outside + sentinel))
            std::abort();   // nothing outside the cache is touched
    for (const Planted& f : files) {
        const QByteArray name = QByteArray::fromStdString(f.path);
        const bool nameable = QString::fromUtf8(name).toUtf8() == name;
        const bool mustStay = !isTile(f.path) || (!nameable && f.ageMs < 170 * kDayMs);
        if (mustStay && !fs::exists(fs::symlink_status(f.path, ignored)))
            std::abort();
    }
    return 0;
}

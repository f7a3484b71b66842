/*
 * Keeps a list of recording entries in a small JSON file, under the key "open". No list is held in
 * memory between calls: opened and closed each read the file, change the list and write it back
 * whole, and an empty list is stored by removing the file. takeLeftOpen belongs before a run's
 * first call of opened, since it takes out whatever is there, the run's own entries included.
 * foldersOf then reduces such entries to the folders they lie in.
 */
#include "client/OpenRecordings.h"

#include <logger/Log.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace consoleclient {

namespace {

namespace fs = std::filesystem;

// 4 MiB, or 4194304 bytes; a larger file is not parsed but treated like one that cannot be read.
constexpr std::uintmax_t kLargestJournal = 4u << 20;   // far more than any run's recordings

bool contains(const std::vector<std::string>& entries, const std::string& entry)
{
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// A missing file is the normal empty list and is not logged. An unreadable or damaged one gives a
// warning and an empty list, so the next change writes a list without its old contents. Empty and
// repeated items are dropped, and the order of first appearance is kept.
std::vector<std::string> readEntries(const std::string& path)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return {};
    const std::uintmax_t size = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || size > kLargestJournal || !in) {
        SYS_LOG(warning) << "Recording journal " << path << " cannot be read; it is started anew";
        return {};
    }
    std::vector<std::string> entries;
    try {
        boost::property_tree::ptree tree;
        boost::property_tree::read_json(in, tree);
        const auto open = tree.get_child_optional("open");
        if (open) {
            for (const auto& [key, value] : *open) {
                // An array's items have no keys; a string item has no children.
                if (key.empty() && value.empty() && !value.data().empty() && !contains(entries, value.data()))
                    entries.push_back(value.data());
            }
        }
    } catch (const boost::property_tree::json_parser_error& e) {
        SYS_LOG(warning) << "Recording journal " << path << " is damaged (" << e.message() << "); it is started anew";
        return {};
    }
    return entries;
}

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of "é" are negative and would pass the test for control
        // characters; as unsigned they are above 0x20 and are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The temporary file is made in the target's own folder because rename can replace a file in one
// step only within one file system. Any failure before that step leaves the old file in place.
bool writeWhole(const std::string& path, const std::string& text)
{
    const fs::path target(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::string temporary = (target.parent_path() / (target.filename().string() + ".XXXXXX")).string();
    // mkstemp puts the chosen name into `temporary` itself, which rename and unlink use below. It
    // creates the file for the owner only, hence the wider mode set next.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    size_t written = 0;
    while (written < text.size()) {
        // write may take only part of the text, so the loop goes on from where it stopped. An
        // interrupted call is repeated; another error ends the loop with `written` too small,
        // which counts as failure below.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The data is forced to disk before the rename, so that a power cut cannot leave the final
    // name on contents never stored. The close is a separate statement so that it happens even
    // after a failed write.
    const bool whole = written == text.size() && ::fsync(fd) == 0;
    const bool closedWell = ::close(fd) == 0;
    if (!whole || !closedWell || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool writeEntries(const std::string& path, const std::vector<std::string>& entries)
{
    if (entries.empty()) {
        std::error_code ec;
        // remove returns false without an error when there was no file, which is as good as having
        // removed it.
        if (fs::remove(path, ec) || !ec)
            return true;
        SYS_LOG(warning) << "Recording journal " << path << " cannot be removed: " << ec.message();
        return false;
    }
    std::string text = "{\n    \"open\": [\n";
    for (size_t i = 0; i < entries.size(); ++i)
        text += "        " + jsonString(entries[i]) + (i + 1 < entries.size() ? ",\n" : "\n");
    text += "    ]\n}\n";
    if (writeWhole(path, text))
        return true;
    SYS_LOG(warning) << "Recording journal " << path << " not written: " << std::strerror(errno);
    return false;
}

} // namespace

OpenRecordings::OpenRecordings(std::string path) : m_path(std::move(path)) {}

std::string OpenRecordings::defaultPath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base;
    // A relative XDG_DATA_HOME is ignored, as an empty one is; otherwise the file's place would
    // depend on the working directory.
    if (dataHome && *dataHome && fs::path(dataHome).is_absolute()) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/") / ".local/share";
    }
    return (base / "Vellmora/Halvorn/open-recordings.json").string();
}

std::string OpenRecordings::folderEntry(const std::string& folder)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec)
        absolute = folder;
    std::string text = absolute.lexically_normal().string();
    // Trailing slashes are stripped before one is added, so "/data/x" and "/data/x//" give the
    // same entry, "/data/x/". Entries are compared as plain text, so closed must be given the same
    // spelling as opened.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text + "/";
}

std::vector<std::string> OpenRecordings::takeLeftOpen()
{
    std::vector<std::string> left = readEntries(m_path);
    // The entries are returned even if the file cannot be removed; writeEntries logs that failure.
    if (!left.empty())
        writeEntries(m_path, {});
    return left;
}

bool OpenRecordings::opened(const std::string& entry)
{
    std::vector<std::string> entries = readEntries(m_path);
    if (contains(entries, entry))
        return true;
    entries.push_back(entry);
    return writeEntries(m_path, entries);
}

bool OpenRecordings::closed(const std::string& entry)
{
    std::vector<std::string> entries = readEntries(m_path);
    const auto kept = std::remove(entries.begin(), entries.end(), entry);
    // An entry that is not in the list counts as closed, and the file is not rewritten.
    if (kept == entries.end())
        return true;
    entries.erase(kept, entries.end());
    return writeEntries(m_path, entries);
}

// Entries must not be empty, since the last character is looked at; readEntries lets no empty ones
// through. "/data/a/" and "/data/a/log_1.dat" both give "/data/a", which is listed once.
std::vector<std::string> foldersOf(const std::vector<std::string>& entries)
{
    std::vector<std::string> folders;
    for (const std::string& entry : entries) {
        // A recording stopped before it named a file is entered by its folder.
        std::string folder = (entry.back() == '/' ? fs::path(entry) : fs::path(entry).parent_path())
                                 .lexically_normal()
                                 .string();
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!contains(folders, folder))
            folders.push_back(folder);
    }
    return folders;
}

} // namespace consoleclient

/*
 * Keeps two separate lists of tagged records: m_toWrite for a description being recorded and
 * m_read for one loaded from a file. The constructor and addDeviceDataRecord fill the first, and
 * saveOpen and save turn it into XML through write and document. load fills the second, which
 * getSettings, dataFilePaths and auxiliaryFiles then query. The mutex covers m_toWrite and
 * m_closed but not m_read, so load must not run alongside the queries of loaded data.
 */
#include "HalvornLogConfig.h"

#include "PathInFolder.h"

#include "console/helpers/BoundedXml.h"
#include "console/helpers/WholeFile.h"
#include "logger/Log.h"

#include <boost/property_tree/xml_parser.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace console {

namespace pt = boost::property_tree;

namespace {

// A description holds a few records and a copy of the settings.
constexpr std::size_t MaxLogDescriptionBytes = 16u << 20;

} // namespace

HalvornLogConfig::HalvornLogConfig(std::string path, const Tree& settings, const std::string& application, Clock clock)
    : m_path(std::move(path)), m_clock(std::move(clock))
{
    // now() uses m_clock, which the initializer list has already set. The records are written in
    // the order in which they are appended below.
    auto header = std::make_unique<VFQ::HalvornLogFileHeader>(application, now());
    auto copied = std::make_unique<VFQ::HalvornSettings>(settings);
    auto devices = std::make_unique<VFQ::LumoraDeviceConfigurationRecord>();
    // std::move is only a cast here. The pointer is taken over inside emplace_back, after tag()
    // has been evaluated.
    m_toWrite.emplace_back(header->tag(), std::move(header));
    m_toWrite.emplace_back(copied->tag(), std::move(copied));
    m_toWrite.emplace_back(devices->tag(), std::move(devices));
}

HalvornLogConfig::~HalvornLogConfig()
{
    bool closed = false;
    {
        // The lock is released before save(), which takes the same non-recursive mutex and would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        closed = m_closed;
    }
    if (!closed)
        save();
}

// An empty clock means the system time.
double HalvornLogConfig::now() const { return m_clock ? m_clock() : VFQ::secondsNow(); }

// The returned pointer is borrowed. It stays valid while the record is in the list, even if the
// vector grows, because the record itself is held by a unique_ptr.
const VFQ::HalvornLogBase* HalvornLogConfig::find(const Records& records, const std::string& tag)
{
    for (const auto& r : records)
        if (r.first == tag)
            return r.second.get();
    return nullptr;
}

void HalvornLogConfig::addDeviceDataRecord(uint16_t node, const std::string& dataFileName)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (find(m_toWrite, "lumoraDataRecord"))
        return;
    auto record = std::make_unique<VFQ::LumoraDeviceDataRecord>(node, dataFileName);
    m_toWrite.emplace_back(record->tag(), std::move(record));
}

bool HalvornLogConfig::getSettings(Tree& out) const
{
    // dynamic_cast of a null pointer gives null, so the one check below covers both a missing
    // record and one of another type.
    auto settings = dynamic_cast<const VFQ::HalvornSettings*>(find(m_read, "GuiCurrentSettings"));
    if (!settings)
        return false;
    out = settings->settings();
    return true;
}

bool HalvornLogConfig::load(const std::string& path)
{
    // A file that cannot be opened returns before anything is cleared, so the earlier description
    // stays loaded. A failure further down leaves no records and no folder.
    std::ifstream in(path);
    if (!in)
        return false;
    m_read.clear();
    m_loadedFolder.clear();
    Tree document;
    try {
        // Trimming keeps the indentation that document() writes from coming back as text.
        readBoundedXml(in, document, pt::xml_parser::trim_whitespace, MaxLogDescriptionBytes, path);
    } catch (const pt::xml_parser_error& e) {
        SYS_LOG(warning) << "Log-set description " << path << " is not well-formed: " << e.what();
        return false;
    }
    auto root = document.get_child_optional("halvornLog");
    if (!root) {
        SYS_LOG(warning) << "Log-set description " << path << " has no halvornLog element";
        return false;
    }
    for (const auto& child : *root) {
        if (find(m_read, child.first))
            continue;   // the first element of each tag wins
        // A tag without a record type yields null and is skipped, so unknown elements do not make
        // the load fail.
        if (auto record = VFQ::createLogRecord(child.first))
            m_read.emplace_back(child.first, std::move(record));
    }
    // Each record is handed the root element and not its own child, so it finds its element by
    // itself.
    for (auto& r : m_read)
        r.second->read(*root);
    // Stored as an absolute path, so a later change of the working directory does not move the
    // folder against which file names are resolved.
    m_loadedFolder = std::filesystem::absolute(path).parent_path().string();
    return true;
}

bool HalvornLogConfig::getDataFileNames(std::vector<std::string>& names, bool asynchronous) const
{
    names.clear();
    // Deferred because only m_toWrite is guarded; the loaded records are read without the lock.
    std::unique_lock<std::mutex> lock(m_writeMutex, std::defer_lock);
    if (!asynchronous)
        lock.lock();
    const Records& records = asynchronous ? m_read : m_toWrite;
    if (records.empty())
        return true;
    auto data = dynamic_cast<const VFQ::LumoraDeviceDataRecord*>(find(records, "lumoraDataRecord"));
    if (!data)
        return false;
    if (asynchronous)
        for (const auto& entry : data->asynchronousData)
            names.push_back(entry.first);
    else
        names.push_back(data->logFileName);
    return true;
}

std::vector<std::string> HalvornLogConfig::dataFilePaths() const
{
    std::vector<std::string> names, paths;
    // The result can be ignored: names is cleared first and stays empty when there is no data
    // record.
    getDataFileNames(names, true);
    for (const auto& name : names) {
        if (auto inside = pathInsideFolder(m_loadedFolder, name))
            paths.push_back(*inside);
        else
            SYS_LOG(warning) << "Data file name '" << name << "' of a log-set description lies outside " << m_loadedFolder;
    }
    return paths;
}

std::vector<std::pair<std::string, std::string>> HalvornLogConfig::auxiliaryFiles() const
{
    std::vector<std::pair<std::string, std::string>> files;
    Tree settings;
    if (!getSettings(settings))
        return files;
    auto aux = settings.get_child_optional("aux_files");
    if (!aux)
        return files;
    // Entries without a file_path are skipped. Each pair holds the tree_path, empty if absent, and
    // then the full path.
    for (const auto& entry : *aux) {
        auto named = entry.second.get_optional<std::string>("file_path");
        if (!named)
            continue;
        if (auto inside = pathInsideFolder(m_loadedFolder, *named))
            files.emplace_back(entry.second.get<std::string>("tree_path", ""), *inside);
        else
            SYS_LOG(warning) << "Auxiliary file '" << *named << "' of a log-set description lies outside "
                             << m_loadedFolder;
    }
    return files;
}

// Reads m_toWrite without locking, relying on write() being called with the mutex held; locking
// here would deadlock.
std::string HalvornLogConfig::document() const
{
    Tree document;
    Tree& root = document.put_child("halvornLog", Tree());
    for (const auto& r : m_toWrite)
        root.add_child(r.first, r.second->tree());
    std::ostringstream text;
    // withXmlNames makes names that are bare list indexes valid as XML elements; readBoundedXml
    // turns them back on loading.
    pt::write_xml(text, console::withXmlNames(document), pt::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
    return text.str();
}

// Called with m_writeMutex held.
bool HalvornLogConfig::write()
{
    if (writeFileWhole(m_path, document()))
        return true;
    SYS_LOG(warning) << "Log-set description not written to " << m_path << ": " << std::strerror(errno)
                   << " (the file keeps what was last written whole)";
    return false;
}

bool HalvornLogConfig::saveOpen()
{
    if (m_path.empty())
        return true;
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Without this check a late call from another thread would rewrite a finished description. It
    // counts as success, since nothing is left to do.
    if (m_closed)
        return true;
    return write();
}

bool HalvornLogConfig::save()
{
    if (m_path.empty())
        return true;
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Set before writing, so a failed write still counts as closed and the destructor does not try
    // again; a caller that wants another attempt has to call save() itself.
    m_closed = true;
    // A repeated save() drops the old terminator first, so the list ends in a single one that
    // carries the latest close time.
    if (!m_toWrite.empty() && m_toWrite.back().first == "logTerminator")
        m_toWrite.pop_back();
    auto terminator = std::make_unique<VFQ::HalvornLogFileTerminator>(now());
    m_toWrite.emplace_back(terminator->tag(), std::move(terminator));
    return write();
}

} // namespace console

/*
 * Scans the firmware folder into a table and answers queries from it. ensureLoaded runs scan under
 * the mutex, scan hands each matching file to addFile, and the finished table is published through
 * an atomic pointer. The queries reach it through files(), which may start the scan itself. The
 * free functions at the end compare a file with a device and format versions for display.
 */
#include "framework/firmware/FirmwareRegistry.h"

#include "framework/base/DeviceTypeIds.h"
#include "logger/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <boost/format.hpp>

#include <cstdio>

namespace gui {

// Split at the commas and compared exactly, so an entry must have its dot and no spaces, and a
// file ending in ".Hex" is passed over.
const char* const FirmwareRegistry::kExtensionList = ".rqz,.bit,.bin,.mcs,.hex,.HdCode,.BIN,.MCS,.HEX,.HDCODE";

namespace {

bool onGuiThread()
{
    // Without an application object the answer is false, so files() then treats the caller like a
    // worker thread.
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// In double quotes, a quote or an ampersand inside preceded by an ampersand,
// so the path reads back whole whatever characters it holds.
std::string quotedPath(const std::string& path)
{
    // For example, the path a"b&c is written as "a&"b&&c".
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '&')
            quoted += '&';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

// An empty reader falls back to readFirmwareFile. The folder is not touched until the first load
// or query.
FirmwareRegistry::FirmwareRegistry(std::string folder, RqzHeaderMask mask, FirmwareFileReaderFunction reader)
    : m_folder(std::move(folder)), m_mask(mask),
      m_reader(reader ? std::move(reader) : FirmwareFileReaderFunction(readFirmwareFile))
{
}

std::string FirmwareRegistry::defaultFolder()
{
    const QString configured = QSettings().value(QStringLiteral("firmware/folder")).toString();
    if (!configured.isEmpty())
        return configured.toStdString();
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/firmware")).toStdString();
}

FirmwareRegistry& FirmwareRegistry::instance()
{
    // The folder is looked up on the first call and then kept. The application's organisation and
    // name, on which QSettings and QStandardPaths depend, must be set before that.
    static FirmwareRegistry registry(defaultFolder());
    return registry;
}

void FirmwareRegistry::ensureLoaded()
{
    if (m_published.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A thread that waited for the lock while another one scanned finds the table here and does
    // not scan again.
    if (m_table)
        return;
    m_table = scan();
    // Pairs with the acquire loads: a thread that sees the pointer also sees the whole table
    // behind it. The table must not be changed after this line, as readers hold no lock.
    m_published.store(m_table.get(), std::memory_order_release);
}

bool FirmwareRegistry::isLoaded() const
{
    return m_published.load(std::memory_order_acquire) != nullptr;
}

void FirmwareRegistry::scanStartsInBackground()
{
    // Not reset afterwards, which does no harm because files() looks for the published table
    // first.
    m_backgroundScan = true;
}

const FirmwareTable& FirmwareRegistry::files()
{
    if (const FirmwareTable* published = m_published.load(std::memory_order_acquire))
        return *published;
    // The loader's worker holds the lock for its whole scan, on the disk.
    static const FirmwareTable none;
    if (m_backgroundScan.load() && onGuiThread())
        return none;
    // Reached by worker threads, and by the GUI thread when no background scan was announced. The
    // pointer is set once this returns, so it can be dereferenced.
    ensureLoaded();
    return *m_published.load(std::memory_order_acquire);
}

std::unique_ptr<FirmwareTable> FirmwareRegistry::scan()
{
    auto files = std::make_unique<FirmwareTable>();
    const QDir dir(QString::fromStdString(m_folder));
    // A missing folder gives an empty table, not an error. It is published like any other, so
    // isLoaded becomes true and the folder is not looked at again.
    if (!QFileInfo(dir.path()).isDir())
        return files;
    SYS_LOG(info) << "Parsing firmware files (" << kExtensionList << ") from: " << quotedPath(m_folder);
    const QStringList extensions = QString::fromLatin1(kExtensionList).split(QLatin1Char(','));
    // Lives for the whole scan, so that a place once disputed stays closed to later files.
    std::set<std::pair<int, int>> conflicts;
    // By name, so which files meet is the same on every file system.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // The last dot counts and stays in the compared text: "fw.v2.bin" is looked up as ".bin".
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || !extensions.contains(name.mid(dot)))
            continue;
        addFile(entry.filePath().toStdString(), *files, conflicts);
    }
    return files;
}

void FirmwareRegistry::addFile(const std::string& path, FirmwareTable& files, std::set<std::pair<int, int>>& conflicts)
{
    const FirmwareFileReading reading = m_reader(path, m_mask);
    if (!reading.refusal.empty()) {
        SYS_LOG(warning) << "Firmware file " << path << " not offered: it " << reading.refusal;
        return;
    }
    for (const FirmwarePlacement& p : reading.placements) {
        const auto place = std::make_pair(p.deviceType, p.firmwareType);
        // With files A, B and C for one place, A is entered, B removes it and records the
        // conflict, and C is skipped here. Without the record C would be offered.
        if (conflicts.count(place))
            continue;
        auto& types = files[p.deviceType];
        const auto found = types.find(p.firmwareType);
        if (found != types.end()) {
            // Which of two images is meant cannot be told; sending either could be wrong.
            SYS_LOG(error) << "Firmware files " << found->second.fileName << " and " << path
                           << " are both for device type " << p.deviceType << " part " << p.firmwareType
                           << "; neither is offered";
            types.erase(found);
            // A device type without files must not stay in the table. Once erased, the map that
            // types refers to is gone, so the loop goes on without using it.
            if (types.empty())
                files.erase(p.deviceType);
            conflicts.insert(place);
            continue;
        }
        types.emplace(p.firmwareType, p.entry);
    }
}

bool FirmwareRegistry::hasFile(int deviceType, int firmwareType)
{
    FirmwareFileEntry unused;
    return find(deviceType, firmwareType, unused);
}

bool FirmwareRegistry::find(int deviceType, int firmwareType, FirmwareFileEntry& out)
{
    // When nothing is found, out keeps its former content.
    const FirmwareTable& all = files();
    const auto type = all.find(deviceType);
    if (type == all.end())
        return false;
    const auto entry = type->second.find(firmwareType);
    if (entry == type->second.end())
        return false;
    out = entry->second;
    return true;
}

int FirmwareRegistry::fileCount(int deviceType)
{
    const FirmwareTable& all = files();
    const auto type = all.find(deviceType);
    return type == all.end() ? 0 : static_cast<int>(type->second.size());
}

std::string FirmwareRegistry::versionText(int deviceType, const std::string& pattern)
{
    const FirmwareTable& all = files();
    std::vector<std::string> texts;
    const auto type = all.find(deviceType);
    // The inner map is ordered, so the arguments come in ascending firmware type and the pattern's
    // placeholders must follow that order.
    if (type != all.end())
        for (const auto& [firmwareType, entry] : type->second)
            texts.push_back(versionArgument(deviceType, entry.identity.version));
    return formatVersionPattern(pattern, texts);
}

bool FirmwareRegistry::isNewer(int deviceType, int firmwareType, const FirmwareVersion& device)
{
    FirmwareFileEntry e;
    return find(deviceType, firmwareType, e) && isFileNewer(e, firmwareType, device);
}

FirmwareTable FirmwareRegistry::table()
{
    return files();
}

bool isFileNewer(const FirmwareFileEntry& e, int firmwareType, const FirmwareVersion& device)
{
    const FirmwareVersion& file = e.identity;
    const bool sizeDiffers = device.size != file.size;
    // Any difference counts, not only a higher value. With equal sizes and checksums 0x10 and
    // 0x20, firmware type 3 is newer and firmware type 2 is not. A file checksum of 0 rules this
    // test out.
    if ((sizeDiffers || device.checksum != file.checksum) && file.checksum != 0 && (firmwareType != 2 || sizeDiffers))
        return true;
    // Only a strictly higher version counts, and a file version of 0 is taken as no version.
    return e.hasVersion && file.version != 0 && device.version < file.version;
}

std::string formatVersionPattern(const std::string& pattern, const std::vector<std::string>& texts)
{
    try {
        boost::format f(pattern);
        // Too many or too few arguments no longer throw: "%1% / %2%" with the single text "12"
        // gives "12 / ". A malformed pattern still throws and yields an empty string.
        f.exceptions(boost::io::all_error_bits ^ (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
        for (const std::string& t : texts)
            f % t;
        return f.str();
    } catch (const boost::io::format_error& e) {
        SYS_LOG(warning) << "Version pattern \"" << pattern << "\" is not usable: " << e.what();
        return std::string();
    }
}

std::string versionArgument(int deviceType, uint16_t version)
{
    char text[16];
    // Version 0x021A becomes "02.1A" for these types and "538" for others.
    if (isLumoraType(deviceType))
        std::snprintf(text, sizeof text, "%02X.%02X", version >> 8, version & 0xFF);
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(version));
    return text;
}

} // namespace gui

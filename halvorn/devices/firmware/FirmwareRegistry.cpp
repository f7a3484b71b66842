/*
 * Builds a table of firmware files by device type and firmware type, and answers queries from it.
 * Each query first calls ensureLoaded, which runs scan once under the mutex; scan filters the
 * folder by extension and passes each file to addFile, which enters its placements or bars a place
 * claimed twice. After the scan m_files no longer changes, which is why the queries read it
 * without holding the lock. Code that alters the table later would have to lock the readers too.
 */
#include "devices/firmware/FirmwareRegistry.h"

#include "devices/base/DeviceTypeIds.h"
#include "logger/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <boost/format.hpp>

#include <cstdio>

namespace gui {

// Split at the commas and compared exactly: "a.bin" and "a.BIN" are picked up, "a.Bin" is not. A
// space after a comma would become part of the extension.
const char* const FirmwareRegistry::kExtensionList = ".rqz,.bit,.bin,.mcs,.hex,.HdCode,.BIN,.MCS,.HEX,.HDCODE";

FirmwareRegistry::FirmwareRegistry(std::string folder, RqzHeaderMask mask) : m_folder(std::move(folder)), m_mask(mask)
{
}

std::string FirmwareRegistry::defaultFolder()
{
    // QSettings and AppDataLocation both depend on the application's names, so these must be set
    // before the first call. An empty setting counts as not set.
    const QString configured = QSettings().value(QStringLiteral("firmware/folder")).toString();
    if (!configured.isEmpty())
        return configured.toStdString();
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/firmware")).toStdString();
}

FirmwareRegistry& FirmwareRegistry::instance()
{
    // Built on the first call, so a later change of the folder setting does not reach this
    // registry.
    static FirmwareRegistry registry(defaultFolder());
    return registry;
}

void FirmwareRegistry::ensureLoaded()
{
    // Held during the whole scan, so a second thread waits here instead of reading a half-filled
    // table.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_scanned)
        scan();
    // Set even when the folder was missing, so a folder created later is not looked for again.
    m_scanned = true;
}

bool FirmwareRegistry::isLoaded()
{
    // Waits while a scan is running, but does not start one.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scanned;
}

void FirmwareRegistry::scan()
{
    const QDir dir(QString::fromStdString(m_folder));
    if (!QFileInfo(dir.path()).isDir())
        return;
    SYS_LOG(info) << "Parsing firmware files (" << kExtensionList << ") from: \"" << m_folder << "\"";
    const QStringList extensions = QString::fromLatin1(kExtensionList).split(QLatin1Char(','));
    // By name, so which files meet is the same on every file system.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // The last dot counts: "unit.v2.bin" gives ".bin". A name without a dot gives -1 and is
        // passed over.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || !extensions.contains(name.mid(dot)))
            continue;
        addFile(entry.filePath().toStdString());
    }
}

void FirmwareRegistry::addFile(const std::string& path)
{
    const FirmwareFileReading reading = readFirmwareFile(path, m_mask);
    if (!reading.refusal.empty()) {
        SYS_LOG(warning) << "Firmware file " << path << " not offered: it " << reading.refusal;
        return;
    }
    for (const FirmwarePlacement& p : reading.placements) {
        const auto place = std::make_pair(p.deviceType, p.firmwareType);
        // Keeps a third file out. After two files for one place have cancelled each other the slot
        // is empty, and without this test the next one would be offered.
        if (m_conflicts.count(place))
            continue;
        auto& types = m_files[p.deviceType];
        const auto found = types.find(p.firmwareType);
        if (found != types.end()) {
            // Which of two images is meant cannot be told; sending either could be wrong.
            SYS_LOG(error) << "Firmware files " << found->second.fileName << " and " << path
                           << " are both for device type " << p.deviceType << " part " << p.firmwareType
                           << "; neither is offered";
            types.erase(found);
            // Drops the device type when its last entry goes, so table() holds no empty inner
            // maps. The reference types is dangling after this erase and must not be used again.
            if (types.empty())
                m_files.erase(p.deviceType);
            m_conflicts.insert(place);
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

// Leaves out untouched when it returns false.
bool FirmwareRegistry::find(int deviceType, int firmwareType, FirmwareFileEntry& out)
{
    ensureLoaded();
    const auto type = m_files.find(deviceType);
    if (type == m_files.end())
        return false;
    const auto entry = type->second.find(firmwareType);
    if (entry == type->second.end())
        return false;
    out = entry->second;
    return true;
}

int FirmwareRegistry::fileCount(int deviceType)
{
    ensureLoaded();
    const auto type = m_files.find(deviceType);
    return type == m_files.end() ? 0 : static_cast<int>(type->second.size());
}

std::string FirmwareRegistry::versionText(int deviceType, const std::string& pattern)
{
    ensureLoaded();
    std::vector<std::string> texts;
    const auto type = m_files.find(deviceType);
    if (type != m_files.end())
        for (const auto& [firmwareType, entry] : type->second)
            texts.push_back(versionArgument(deviceType, entry.identity.version));
    return formatVersionPattern(pattern, texts);
}

bool FirmwareRegistry::isNewer(int deviceType, int firmwareType, const FirmwareVersion& device)
{
    FirmwareFileEntry e;
    return find(deviceType, firmwareType, e) && isFileNewer(e, firmwareType, device);
}

std::map<int, std::map<int, FirmwareFileEntry>> FirmwareRegistry::table()
{
    ensureLoaded();
    return m_files;
}

bool isFileNewer(const FirmwareFileEntry& e, int firmwareType, const FirmwareVersion& device)
{
    const FirmwareVersion& file = e.identity;
    const bool sizeDiffers = device.size != file.size;
    // A differing image counts whatever its version, unless the file's checksum is 0. For type 2
    // with equal sizes, a checksum difference falls through to the version test: device 3 against
    // file 4 is then true, 4 against 4 false.
    if ((sizeDiffers || device.checksum != file.checksum) && file.checksum != 0 && (firmwareType != 2 || sizeDiffers))
        return true;
    return e.hasVersion && file.version != 0 && device.version < file.version;
}

std::string formatVersionPattern(const std::string& pattern, const std::vector<std::string>& texts)
{
    try {
        boost::format f(pattern);
        // Clears the two argument-count bits, so surplus texts are ignored and "%1% / %2%" with
        // only "7" gives "7 / ". A malformed pattern still throws and ends as an empty string.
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
    // Version 0x0A0B becomes "0A.0B" by its high and low byte here, and "2571" in the other
    // branch.
    if (isLumoraType(deviceType))
        std::snprintf(text, sizeof text, "%02X.%02X", version >> 8, version & 0xFF);
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(version));
    return text;
}

} // namespace gui

#include "tracking/model/ModelExtractor.h"

#include "tracking/model/ProtectedMembers.h"
#include "tracking/settings/ModelArchivePasswordSetting.h"

#include "logger/Log.h"

#include "application/secrets/SecretSettings.h"

#include <boost/filesystem.hpp>

#include <cerrno>

#include <sys/stat.h>

namespace tracking {

namespace {

std::string extensionOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// A fresh folder under the system's temporary folder, hidden (its name starts
// with a dot) and closed to other users from the moment it exists; empty when
// none could be made.
std::string makePrivateHiddenFolder()
{
    boost::system::error_code ec;
    const boost::filesystem::path base = boost::filesystem::temp_directory_path(ec);
    if (ec)
        return {};
    for (int attempt = 0; attempt < 8; ++attempt) {
        const boost::filesystem::path folder = base / boost::filesystem::unique_path(".%%%%-%%%%-%%%%-%%%%", ec);
        if (ec)
            return {};
        if (::mkdir(folder.c_str(), S_IRWXU) == 0)
            return folder.string();
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool isFile(const std::string& path)
{
    boost::system::error_code ec;
    return !path.empty() && boost::filesystem::is_regular_file(path, ec);
}

} // namespace

void readModelArchivePasswordLater(const QObject* receiver, std::function<void(const std::string&)> answer)
{
    appsecrets::readSecretSettingLater(QString::fromLatin1(kModelArchivePasswordKey),
                                       QString::fromLatin1(kModelArchivePasswordDescription), receiver,
                                       [answer = std::move(answer)](const QString& password) {
                                           answer(password.toStdString());
                                       });
}

ModelExtractor::ModelExtractor(const std::string& password)
    : m_worker(std::make_unique<VQF::ArchiveExtractor>(this, false, password)), m_password(password)
{
    m_worker->addUnprotectedExtension(".weights");
}

ModelExtractor::~ModelExtractor()
{
    cleanup();
    m_worker.reset();
}

bool ModelExtractor::extract(const std::string& archive)
{
    m_cfg.clear();
    m_weights.clear();
    cleanup();
    const std::string folder = makePrivateHiddenFolder();
    if (folder.empty()) {
        SYS_LOG(warning) << "Cannot create a folder for the tracking model";
        return false;
    }
    // The folder is ours from here on, also when the worker reports nothing.
    m_folder = folder;
    m_worker->extractInto({archive}, folder);
    std::string cfg, weights, names;
    return getModelFiles(cfg, weights, names);
}

void ModelExtractor::onExtractionStarted(const std::string& folder)
{
    m_folder = folder;
}

void ModelExtractor::onExtractionFinished(Results results, uint32_t)
{
    for (auto& archive : results) {
        if (!m_folder.empty()) {
            const auto protectedOnes = extractProtectedMembers(archive.first, m_folder, m_password, {".weights"});
            archive.second.insert(archive.second.end(), protectedOnes.begin(), protectedOnes.end());
        }
        for (const std::string& path : archive.second) {
            const std::string extension = extensionOf(path);
            if (extension == ".cfg")
                m_cfg = path;
            else if (extension == ".weights")
                m_weights = path;
            else if (extension == ".names")
                m_names = path;
        }
    }
}

bool ModelExtractor::getModelFiles(std::string& cfg, std::string& weights, std::string& names) const
{
    if (!isFile(m_cfg) || !isFile(m_weights))
        return false;
    cfg = m_cfg;
    weights = m_weights;
    names = m_names;
    return true;
}

void ModelExtractor::cleanup()
{
    if (m_folder.empty())
        return;
    boost::system::error_code ec;
    if (boost::filesystem::exists(m_folder, ec))
        boost::filesystem::remove_all(m_folder, ec);
    m_folder.clear();
}

} // namespace tracking

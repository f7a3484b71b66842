/*
 * Unpacks zip archives into a folder and tells an owner which files came out. A request goes
 * through runJob, on the extractor's own thread or the caller's, which gives each archive a
 * numbered subfolder and lets extractOne walk its members. A file counts as written only if its
 * size and its checksum both hold; otherwise it is removed. VqfArchiver is an owner that works on
 * the caller's thread: it notes the folder when a job starts, gathers the .dat files when it ends,
 * and deletes the folders in its destructor.
 */
#include "ArchiveExtractor.h"

#include "logger/Log.h"
#include "rdx/IosThread.h"

#include <boost/filesystem.hpp>

#include <unzip.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace VQF {
namespace {

constexpr size_t kChunkBytes = 10485760;
constexpr size_t kSmallestChunk = 10240;
constexpr size_t kNameBuffer = 260;

std::string extensionOf(const std::string& name)
{
    return boost::filesystem::path(name).extension().string();
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped.
bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Copies the open member to target; false (and no file left) when any of it fails.
bool copyMember(unzFile zip, uint64_t declaredSize, const std::string& target)
{
    // A declared size of 0 still gets a one-byte buffer, so that a member that does hold data is
    // caught by the size check below.
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(declaredSize, 1), kChunkBytes));
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[chunk]);
    // Under memory pressure the chunk shrinks tenfold: 10485760, 1048576, 104857, 10485. The next
    // step would be 1048, below kSmallestChunk, so the copy gives up there.
    while (!buffer && chunk / 10 >= kSmallestChunk) {
        chunk /= 10;
        buffer.reset(new (std::nothrow) char[chunk]);
    }
    if (!buffer)
        return false;
    // O_EXCL makes a second member of the same name fail here, before any unlink, so the first
    // one's file stays.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        int got = unzReadCurrentFile(zip, buffer.get(), static_cast<unsigned>(chunk));
        if (got == 0)
            break;
        total += got > 0 ? static_cast<uint64_t>(got) : 0;
        // The total is checked before the write, so no more than declaredSize bytes reach the disk
        // however far the member inflates.
        if (got < 0 || total > declaredSize || !writeAll(fd, buffer.get(), static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    // close comes first in the expression so that it runs even after a failed copy. A member
    // shorter than declared fails on the total.
    ok = (::close(fd) == 0) && ok && total == declaredSize;
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

} // namespace

bool ArchiveExtractor::isSafeMemberName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0' || c == ':')
            return false;
    return true;
}

ArchiveExtractor::ArchiveExtractor(IArchiver* owner, bool asynchronous, std::string password)
    : m_owner(owner), m_password(std::move(password))
{
    if (asynchronous)
        m_thread = std::make_unique<rdx::IosThread>();
}

ArchiveExtractor::~ArchiveExtractor()
{
    // Jobs not yet started are dropped; one that runs is finished first.
    m_thread.reset();
}

void ArchiveExtractor::addUnprotectedExtension(const std::string& extension) { m_unprotected.push_back(extension); }

void ArchiveExtractor::extract(std::vector<std::string> archives) { extractInto(std::move(archives), std::string()); }

void ArchiveExtractor::extractInto(std::vector<std::string> archives, std::string folder)
{
    // The job holds this, so the thread has to end before the other members go.
    if (m_thread)
        m_thread->post([this, archives = std::move(archives), folder = std::move(folder)]() mutable {
            runJob(std::move(archives), std::move(folder));
        });
    else
        runJob(std::move(archives), std::move(folder));
}

void ArchiveExtractor::runJob(std::vector<std::string> archives, std::string into)
{
    boost::system::error_code ec;
    boost::filesystem::path folder(into);
    if (into.empty()) {
        folder = boost::filesystem::temp_directory_path(ec) / boost::filesystem::unique_path("%%%%-%%%%-%%%%-%%%%");
        // create_directory returns false for a folder that already exists, so a job never shares
        // one. On this return the owner gets neither callback.
        if (ec || !boost::filesystem::create_directory(folder, ec) || ec) {
            SYS_LOG(warning) << "Cannot create the extraction folder " << folder.string();
            return;
        }
    } else if (!boost::filesystem::is_directory(folder, ec)) {
        SYS_LOG(warning) << "No extraction folder " << into;
        return;
    }
    if (m_owner)
        m_owner->onExtractionStarted(folder.string());
    auto start = std::chrono::steady_clock::now();
    IArchiver::Results results;
    for (size_t i = 0; i < archives.size(); ++i) {
        auto sub = folder / std::to_string(i);
        boost::filesystem::create_directory(sub, ec);
        results[archives[i]] = extractOne(archives[i], sub.string());
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (m_owner)
        m_owner->onExtractionFinished(results, static_cast<uint32_t>(ms));
}

std::vector<std::string> ArchiveExtractor::extractOne(const std::string& archive, const std::string& folder)
{
    std::vector<std::string> written;
    unzFile zip = unzOpen64(archive.c_str());
    if (!zip)
        return written;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[kNameBuffer] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        std::string member(name);
        // size_filename is the full length, so a name of 260 bytes or more, cut short in the
        // buffer, is skipped.
        if (info.size_filename >= sizeof name || member.empty() || member.back() == '/' || member.back() == '\\')
            continue;   // folder entries and names too long to hold
        if (!isSafeMemberName(member)) {
            SYS_LOG(warning) << "Archive member refused: " << member << " in " << archive;
            continue;
        }
        bool plain = m_password.empty();
        for (const auto& ext : m_unprotected)
            plain = plain || extensionOf(member) == ext;
        if (unzOpenCurrentFilePassword(zip, plain ? nullptr : m_password.c_str()) != UNZ_OK)
            continue;
        std::string target = folder + "/" + member;
        bool copied = copyMember(zip, info.uncompressed_size, target);
        // Closing reports a checksum mismatch once the member is read to its end. Without copied
        // there is nothing to remove: target may then be the file of an earlier member of the same
        // name.
        if (unzCloseCurrentFile(zip) != UNZ_OK && copied) {
            ::unlink(target.c_str());   // the member's checksum did not match
            copied = false;
        }
        if (copied)
            written.push_back(target);
    }
    unzClose(zip);
    return written;
}

VqfArchiver::VqfArchiver(std::vector<std::string>& dataFiles)
    : m_dataFiles(dataFiles), m_worker(std::make_unique<ArchiveExtractor>(this, false, std::string()))
{
    m_dataFiles.clear();
}

VqfArchiver::~VqfArchiver()
{
    // The worker goes first, so that no extraction can write into a folder being removed.
    m_worker.reset();
    for (const auto& folder : m_folders) {
        boost::system::error_code ec;
        boost::filesystem::remove_all(folder, ec);
    }
}

void VqfArchiver::unpack(const std::vector<std::string>& sets)
{
    if (m_worker && !sets.empty())
        m_worker->extract(sets);
}

void VqfArchiver::onExtractionStarted(const std::string& folder) { m_folders.push_back(folder); }

void VqfArchiver::onExtractionFinished(Results results, uint32_t)
{
    // The map is sorted by archive path, so the data files arrive in that order, not in the order
    // of the request.
    for (const auto& archive : results)
        for (const auto& path : archive.second)
            if (extensionOf(path) == ".dat")
                m_dataFiles.push_back(path);
}

} // namespace VQF

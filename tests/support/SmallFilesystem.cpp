#include "SmallFilesystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace testsupport {

SmallFilesystem::SmallFilesystem(const std::string& folder, const std::string& size) : m_folder(folder), m_size(size)
{
    std::filesystem::create_directories(folder);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        throw std::runtime_error(std::string("no mount namespace of our own: ") + std::strerror(errno));
    const std::string options = "size=" + size;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        throw std::runtime_error(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
}

void SmallFilesystem::resize(const std::string& size)
{
    const std::string options = "size=" + size;
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) != 0)
        throw std::runtime_error("cannot resize the tmpfs to " + size + ": " + std::strerror(errno));
}

void SmallFilesystem::fillNow()
{
    // tmpfs refuses a size under its use (EINVAL), and whoever else writes
    // to it meanwhile changes that use: look again until the size taken is
    // the use, with no page left free.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        struct statvfs volume {};
        if (::statvfs(m_folder.c_str(), &volume) != 0)
            throw std::runtime_error(std::string("cannot look at the tmpfs: ") + std::strerror(errno));
        // Pages, as tmpfs counts its size; a size of 0 would mean no limit.
        const unsigned long long used = (volume.f_blocks - volume.f_bfree) * (unsigned long long)volume.f_bsize;
        if (used == 0)
            throw std::runtime_error("an empty tmpfs cannot be full");
        const std::string options = "size=" + std::to_string(used);
        if (::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) != 0) {
            if (errno == EINVAL)
                continue;
            throw std::runtime_error(std::string("cannot resize the tmpfs: ") + std::strerror(errno));
        }
        if (::statvfs(m_folder.c_str(), &volume) == 0 && volume.f_bavail == 0)
            return;
    }
    throw std::runtime_error("the tmpfs did not stay full: its use kept changing");
}

void SmallFilesystem::makeRoom() { resize(m_size); }

SmallFilesystem::~SmallFilesystem() { ::umount2(m_folder.c_str(), MNT_DETACH); }

} // namespace testsupport

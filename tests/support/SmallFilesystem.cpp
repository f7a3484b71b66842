#include "SmallFilesystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>

namespace testsupport {

SmallFilesystem::SmallFilesystem(const std::string& folder, const std::string& size) : m_folder(folder)
{
    std::filesystem::create_directories(folder);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        throw std::runtime_error(std::string("no mount namespace of our own: ") + std::strerror(errno));
    const std::string options = "size=" + size;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        throw std::runtime_error(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
}

SmallFilesystem::~SmallFilesystem() { ::umount2(m_folder.c_str(), MNT_DETACH); }

} // namespace testsupport

#include "logger/segy/SegyOutputFile.h"

#include <logger/Log.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace segy {

SegyOutputFile::SegyOutputFile(const QString& chosen) : m_chosen(QFile::encodeName(chosen).toStdString()) {}

SegyOutputFile::~SegyOutputFile()
{
    if (m_mode != Mode::Closed)
        discard();
}

bool SegyOutputFile::openNew()
{
    if (m_mode != Mode::Closed)
        return m_mode != Mode::InPlace;
    // As QFile makes a new file: the mode the user's umask leaves of 0666.
    m_fd = ::open(m_chosen.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        m_mode = Mode::Created;
        m_written = m_chosen;
        return true;
    }
    return errno == EEXIST && openBeside();
}

bool SegyOutputFile::openBeside()
{
    struct stat old {};
    // A device, a folder, a file with a second name that would keep the old
    // bytes, or one the user may not write is not replaced.
    if (::stat(m_chosen.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 ||
        ::access(m_chosen.c_str(), W_OK) != 0)
        return false;
    // A symbolic link stays one: the file it leads to is the one replaced.
    char* real = ::realpath(m_chosen.c_str(), nullptr);
    if (!real)
        return false;
    m_replaced = real;
    std::free(real);
    const std::size_t slash = m_replaced.rfind('/');
    const std::string pattern =
        m_replaced.substr(0, slash + 1) + "." + m_replaced.substr(slash + 1) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        SYS_LOG(info) << "No new file beside '" << m_replaced << "' (" << std::strerror(errno)
                      << "): the SEG-Y export writes it in place";
        m_replaced.clear();
        return false;
    }
    m_written = name.data();
    m_mode = Mode::Beside;
    // The replacement keeps the owner and mode of the file it replaces; a
    // user who may not give it that owner keeps the group where allowed.
    if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
        [[maybe_unused]] const int group = ::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
    }
    [[maybe_unused]] const int mode = ::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

bool SegyOutputFile::openInPlace()
{
    if (m_mode != Mode::Closed)
        return m_mode == Mode::InPlace;
    m_fd = ::open(m_chosen.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return false;
    m_mode = Mode::InPlace;
    m_written = m_chosen;
    return true;
}

void SegyOutputFile::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool SegyOutputFile::commit()
{
    if (m_mode == Mode::Closed)
        return false;
    // A network file system may tell of a failed write only here.
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (closed && m_mode == Mode::Beside && ::rename(m_written.c_str(), m_replaced.c_str()) != 0) {
        SYS_LOG(warning) << "The SEG-Y export could not replace '" << m_replaced << "': " << std::strerror(errno);
        discard();
        return false;
    }
    if (!closed) {
        discard();
        return false;
    }
    m_mode = Mode::Closed;
    return true;
}

void SegyOutputFile::discard()
{
    switch (m_mode) {
    case Mode::Closed:
        return;
    case Mode::Created:
    case Mode::Beside:
        closeFile();
        ::unlink(m_written.c_str());
        break;
    case Mode::InPlace:
        if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0) {
            [[maybe_unused]] const int emptied = ::truncate(m_written.c_str(), 0);
        }
        closeFile();
        break;
    }
    m_mode = Mode::Closed;
}

bool SegyOutputFile::fitsInPlace(std::uint64_t bytes) const
{
    if (m_replaced.empty() || m_mode != Mode::Closed)
        return false;
    struct stat old {};
    struct statvfs fs {};
    const std::string folder = m_replaced.substr(0, m_replaced.rfind('/') + 1);
    if (::stat(m_replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || ::statvfs(folder.c_str(), &fs) != 0 ||
        fs.f_frsize == 0)
        return false;
    const std::uint64_t block = fs.f_frsize;
    const std::uint64_t room = static_cast<std::uint64_t>(fs.f_bavail) * block + static_cast<std::uint64_t>(old.st_blocks) * 512u;
    // Whole blocks, and a few more for the file system's own records of where they are.
    const std::uint64_t blocks = (bytes + block - 1) / block + 16 + bytes / block / 256;
    return blocks * block <= room;
}

} // namespace segy

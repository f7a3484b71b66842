#include "common/SerialDevice.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rdx {

SerialOpenResult openSerialDeviceExclusive(const std::string& path)
{
    SerialOpenResult result;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
        result.errnoValue = ENOENT;
        return result;
    }

    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.errnoValue = errno;
        return result;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        result.errnoValue = ENOENT;
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        result.errnoValue = (e == EWOULDBLOCK) ? EBUSY : e;
        return result;
    }
    ::ioctl(fd, TIOCEXCL);
    result.fd = fd;
    return result;
}

} // namespace rdx

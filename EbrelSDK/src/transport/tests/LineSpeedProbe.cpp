// <asm/termbits.h> clashes with <termios.h>, so this file uses it alone.
#include "tests/LineSpeedProbe.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace haltest {

int lineSpeed(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct termios2 tio {};
    const int speed = ::ioctl(fd, TCGETS2, &tio) == 0 ? static_cast<int>(tio.c_ospeed) : 0;
    ::close(fd);
    return speed;
}

} // namespace haltest

// <asm/termbits.h> clashes with <termios.h>, so this file uses it alone: the
// program sets any rate with termios2, which the plain termios call cannot read.
#include "LineSpeed.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrelsim {

int lineSpeed(int fd)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return static_cast<int>(tio.c_ospeed);
}

int lineSpeed(const char* path)
{
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int speed = lineSpeed(fd);
    ::close(fd);
    return speed;
}

} // namespace kestrelsim

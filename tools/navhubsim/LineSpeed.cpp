// <asm/termbits.h> clashes with <termios.h>, so this file uses it alone: the
// program sets any rate with termios2, which the plain termios call cannot read.
#include "LineSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace navhubsim {

int lineSpeed(int fd)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return 0;
    return static_cast<int>(tio.c_ospeed);
}

} // namespace navhubsim

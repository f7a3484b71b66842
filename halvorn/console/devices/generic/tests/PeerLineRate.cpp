// <asm/termbits.h> clashes with <termios.h>, so this file uses it alone.
#include "PeerLineRate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace generictest {

LineRate peerLineRate(int masterFd)
{
    // On the master side the terminal calls reach the slave's settings.
    struct termios2 tio {};
    if (::ioctl(masterFd, TCGETS2, &tio) != 0)
        return {};
    return {tio.c_ispeed, tio.c_ospeed};
}

} // namespace generictest

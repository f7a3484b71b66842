// <asm/termbits.h> clashes with <termios.h>, so this file uses it alone.
#include "serial/LineControl.h"

#include <asm/termbits.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

namespace rdx {

namespace {

bool setHandshake(int fd, bool on)
{
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    if (on)
        tio.c_cflag |= CRTSCTS;
    else
        tio.c_cflag &= ~CRTSCTS;
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

} // namespace

bool setAnyBaudRate(int fd, uint32_t baud)
{
    if (baud == 0)
        return false;
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    return ::ioctl(fd, TCSETS2, &tio) == 0;
}

bool setRtsMode(int fd, uint8_t mode)
{
    const int rts = TIOCM_RTS;
    switch (mode) {
    case 0:
        return setHandshake(fd, false) && ::ioctl(fd, TIOCMBIC, &rts) == 0;
    case 1:
        return setHandshake(fd, false) && ::ioctl(fd, TIOCMBIS, &rts) == 0;
    case 2:
        return setHandshake(fd, true);
    case 3: {
        struct serial_rs485 rs485 {};
        rs485.flags = SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
        return setHandshake(fd, false) && ::ioctl(fd, TIOCSRS485, &rs485) == 0;
    }
    default:
        return false;
    }
}

} // namespace rdx

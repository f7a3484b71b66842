// LMRX_* functions of the sonars' serial ports.
#include "LumoraComms/SerialExports.h"

#include "exports/NetworkInstance.h"



using lmr::CLmrSonar;
using lmr::DeviceConfiguration;
using lmr::withSonar;

LMR_EXPORT uint32_t LMRX_InitComPort(uint32_t id, int32_t portNumber, uint32_t baud, uint32_t route, uint32_t forward,
                                     uint32_t link)
{
    return withSonar(id, [=](CLmrSonar& s) {
        return s.InitComPort(portNumber, baud, static_cast<uint16_t>(route), static_cast<uint16_t>(forward),
                             static_cast<int32_t>(link))
                   ? 1
                   : 0;
    });
}

LMR_EXPORT uint32_t LMRX_SendRS232(uint32_t id, uint32_t count, const uint8_t* data)
{
    return withSonar(id, [=](CLmrSonar& s) {
        s.SendRS232(0, count, data);
        return 1;
    });
}

LMR_EXPORT uint32_t LMRX_SendRS232Ex(uint32_t id, uint32_t count, const uint8_t* data, uint32_t port)
{
    return withSonar(id, [=](CLmrSonar& s) {
        if (port > 1)
            return 1;
        return s.SendRS232(static_cast<int32_t>(port), count, data) >= 0 ? 1 : 0;
    });
}

LMR_EXPORT int32_t LMRX_WriteToComPort(uint32_t id, const uint8_t* data, uint32_t length, uint32_t link)
{
    if (link > 2)
        return -1;
    return static_cast<int32_t>(withSonar(id, [=](CLmrSonar& s) {
        return static_cast<uint32_t>(s.WriteToComPort(data, static_cast<uint16_t>(length), static_cast<int32_t>(link)));
    }));
}

LMR_EXPORT int32_t LMRX_GetRS232RXRetryCount(uint32_t id)
{
    return static_cast<int32_t>(withSonar(id, [](CLmrSonar& s) { return s.rs232RxRetryCount(0); }));
}

LMR_EXPORT int32_t LMRX_GetRS232TXRetryCount(uint32_t id)
{
    return static_cast<int32_t>(withSonar(id, [](CLmrSonar& s) { return s.rs232TxRetryCount(0); }));
}

LMR_EXPORT uint32_t LMRX_SendLumoraSerialConfig(uint32_t id, uint32_t port, uint32_t baud, uint32_t flags)
{
    return withSonar(id, [=](CLmrSonar& s) {
        if (baud == 0 || (port & 0xFF) > 1)
            return 1;
        const auto p = static_cast<uint8_t>(port);
        const auto word = static_cast<uint16_t>(flags);
        const bool linkVersion1 = s.linkVersion() == 1;
        s.editConfiguration([=](DeviceConfiguration& c) {
            auto& serial = c.serial(p);
            uint8_t stamps = static_cast<uint8_t>(word >> 8);
            if (word > 255 || linkVersion1)
                stamps |= 1;
            serial.setTimeStampFlags(stamps);
            const uint8_t mode = serial.modeFlags();
            serial.setModeFlags(static_cast<uint8_t>((word & 0xFF) ? (mode & ~2) : (mode | 2)));
        });
        s.SetSerialRS232BaudRate(p, baud);
        s.SendSerialConfig(p, 2);
        return 1;
    });
}


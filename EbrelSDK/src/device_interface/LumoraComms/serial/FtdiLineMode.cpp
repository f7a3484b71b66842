#include "serial/FtdiLineMode.h"

#include <ftdi.h>

namespace rdx {

namespace {

constexpr int FtdiVendor = 0x0403;
// The single, dual, quad, 232H and X-series parts.
constexpr int FtdiProducts[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

class FtdiLineModeLibrary final : public IUsbAdapterLibrary {
public:
    uint32_t Open(const std::string& description, uint32_t baud, void** device) override
    {
        if (!device)
            return 0;
        *device = nullptr;
        ftdi_context* context = ftdi_new();
        if (!context)
            return 0;
        context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
        for (int product : FtdiProducts) {
            if (ftdi_usb_open_desc(context, FtdiVendor, product, description.c_str(), nullptr) != 0)
                continue;
            if (baud != 0 && ftdi_set_baudrate(context, static_cast<int>(baud)) != 0) {
                ftdi_usb_close(context);
                break;
            }
            *device = context;
            return Success;
        }
        ftdi_free(context);
        return 0;
    }

    uint32_t IoCtrl(void* device, uint32_t code, uint32_t size, void* value) override
    {
        if (!device || code != LineModeCode || size < sizeof(uint32_t) || !value)
            return 0;
        const uint32_t halfDuplex = *static_cast<const uint32_t*>(value);
        return ftdi_setrts(static_cast<ftdi_context*>(device), halfDuplex ? 1 : 0) == 0 ? Success : 0;
    }

    uint32_t Close(void* device) override
    {
        if (!device)
            return 0;
        auto* context = static_cast<ftdi_context*>(device);
        const int result = ftdi_usb_close(context);
        ftdi_free(context);
        return result == 0 ? Success : 0;
    }
};

} // namespace

std::shared_ptr<IUsbAdapterLibrary> makeFtdiLineModeLibrary() { return std::make_shared<FtdiLineModeLibrary>(); }

} // namespace rdx

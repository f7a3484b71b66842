#pragma once
// The system's adapter library for serial sonars behind an FTDI USB serial
// adapter, on libftdi1: the adapter is opened by its description, and the
// line-mode control drives its RTS output, which switches the sonar
// interface's transceiver between full and half duplex. While the adapter
// is open the kernel's serial driver lets go of it; closing gives it back.

#include "serial/UsbAdapterLibrary.h"

#include <memory>

namespace rdx {

std::shared_ptr<IUsbAdapterLibrary> makeFtdiLineModeLibrary();

} // namespace rdx

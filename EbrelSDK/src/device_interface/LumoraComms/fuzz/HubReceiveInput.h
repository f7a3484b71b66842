#pragma once
// The input of the hub receive fuzz target, shared with the seed writer.
//
//   byte 0   bit 0: the hub is of the second kind (model 129);
//            bit 1: a hub with id 1 besides, which every hub message reaches;
//            bits 2-4: the character format of the ports configured first
//   then datagrams, as in SonarReceiveInput.h: a byte of milliseconds the
//   clock moves on, a little-endian u16 length, the datagram.

#include "SonarReceiveInput.h"

#include <cstdint>
#include <vector>

namespace lmr::fuzz::hubinput {

constexpr uint16_t HubId = 0x0042;
constexpr uint16_t AnyHubId = 1;
constexpr uint8_t SecondKind = 1u << 0;
constexpr uint8_t WithAnyHub = 1u << 1;
constexpr unsigned FormatShift = 2;

inline void appendDatagram(std::vector<uint8_t>& input, uint8_t advanceMs, const std::vector<uint8_t>& datagram)
{
    sonarinput::appendDatagram(input, advanceMs, datagram);
}

} // namespace lmr::fuzz::hubinput

#pragma once
// The rules of the positioning system's AHRS tab that need no widget: the
// output rate written as divider and prescaler, the rate those show, and
// which fields of the AHRS's configuration the tab's Apply button watches.

#include "devices/positioning/records/NavAhrsConfig.h"

#include <cstdint>

namespace positioning {

struct AhrsRateFields {
    std::uint16_t prescaler = 0;
    std::uint16_t divider = 0;
};
// The divider and prescaler of an output rate in Hz (rounded to whole hertz; at least 1).
AhrsRateFields ahrsRateFields(double rateHz);
// The whole-hertz rate a configuration's divider and prescaler give; 0 when the divider is 0.
int ahrsShownRate(const NavAHRSUserCfg& config);

// Output format items: 0 "MTData2 (HPR)", 1 "NMEA (DID)", 2 "NMEA (HDM/TRO)".
void setAhrsOutputFormat(NavAHRSUserCfg& config, int item);
int ahrsOutputFormatItem(const NavAHRSUserCfg& config);
// Filter items 0-4 stand for filter codes 39-43.
constexpr int kAhrsFirstFilter = 39;

// Option bits the tab edits.
constexpr std::uint32_t kAhrsActiveHeadingStabilisation = 1u << 4;
constexpr std::uint32_t kAhrsInRunCompassCalibration = 1u << 7;

// Whether the fields the tab can change or that the AHRS reports as its
// settings differ; the identity, firmware and self-test fields are not compared.
bool ahrsSettingsDiffer(const NavAHRSUserCfg& pending, const NavAHRSUserCfg& current);

} // namespace positioning

/*
 * Holds the fixed name lists and picks among them by device kind. The lists contain pointers to
 * string literals, so copying a returned vector copies no text, and entries have to be compared by
 * content rather than with ==. Lists that do not depend on a kind are static and handed out by
 * reference; the others are returned by value.
 */
#include "application/records/NameTables.h"

namespace app::names {

const char* const sourceNone = "None";
const char* const sourceDefault = "Default";
const char* const sourceInternal = "Internal";
const char* const sourceExternal = "External";
const char* const sourceGpsHeading = "GPS Heading";
const char* const sourceEnvironmental = "Environmental";
const char* const sourceVehicleDataManager = "vLBV Vehicle Data Manager";
const char* const sourceRemoteAddress = "Remote IP Address";

const std::vector<const char*>& sourceNames()
{
    // Six of the eight source names, in alphabetical order; the vehicle data manager and the
    // remote address are left out.
    static const std::vector<const char*> names{sourceDefault, sourceEnvironmental, sourceExternal,
                                                sourceGpsHeading, sourceInternal, sourceNone};
    return names;
}

std::vector<const char*> outputFormats(int deviceKind, bool offersTargetSentence)
{
    switch (deviceKind) {
    case 0:
        return {"Proc XYZ", "Raw XYZ", "TP-2EC", "HPR 300P", "HPR 410", "$RATTM",
                "$GPGGA",   "$GPGLL",  "$GPRMC", "$PSIMSSB", "$GPDBT",  "$TINAV"};
    case 1:
        return {"TP-2EC", "HPR 300P", "$GPGGA", "$GPGLL", "$GPRMC", "$PSIMSSB"};
    case 2:
        return {"Corvale Proc", "Corvale Raw", "Duskfin Short", "Duskfin Long", "UK90 STD",
                "UK90 ALT",     "MB1000/HB200", "ALT1",         "ALT2"};
    case 3:
        return {"Vaisala Baro", "DB2 Baro", "DQ Baro"};
    case 4:
        // The flag matters for this kind alone; the others ignore it.
        if (offersTargetSentence)
            return {"TgtImgRec", "$PKRVTR"};
        return {"TgtImgRec"};
    default:
        return {};
    }
}

const std::vector<const char*>& allDataModes()
{
    static const std::vector<const char*> modes{"ASCII", "Hex", "Binary", "CSV"};
    return modes;
}

std::vector<const char*> dataModes(int deviceKind)
{
    if (deviceKind == 4)
        return {"Binary"};
    // Negative kinds and those above 4 fall through to the empty list, matching the default case
    // of outputFormats.
    if (deviceKind >= 0 && deviceKind < 4)
        return allDataModes();
    return {};
}

const std::vector<const char*>& outputRates()
{
    static const std::vector<const char*> rates{"1 Hz", "2 Hz", "4 Hz", "5 Hz", "10 Hz"};
    return rates;
}

} // namespace app::names

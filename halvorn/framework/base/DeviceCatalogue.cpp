/*
 * Turns a fixed table of device rows into a sorted list of DeviceType records, and looks records
 * up by type id. Building a catalogue reads the application modes and the Lumora availability flag
 * to decide which rows are enabled and which icon the vehicle gets. The result is a snapshot: a
 * later change of mode or flag shows only in catalogues built after it. The flag itself is shared
 * by the whole process.
 */
#include "framework/base/DeviceCatalogue.h"

#include "application/cmdline/RunModes.h"

#include <algorithm>
#include <atomic>

namespace gui {

namespace {

// Atomic, so one thread can change it while another builds a catalogue.
std::atomic<bool> g_lumoraAvailable { true };

// When a row is offered to the user. It sets only the record's enabled value: a row that is not
// offered is still in the list, so findType resolves its id.
enum class Offer { Always, Never, Developer, Network, DeveloperOrVlbv };

struct Row {
    int id;
    const char* name;
    const char* category;
    const char* icon;   // nullptr: chosen by mode
    int group;
    Offer offer;
    int maximum;
};

constexpr int kAny = DeviceType::kNoLimit;

// The order of rows does not matter, as build sorts the records. Ids must stay unique, because
// findType stops at the first match. Names need not be: 33 and 39 are both "Compass", 28 and 40
// both "Altimeter", so a name does not identify a type.
constexpr Row kRows[] = {
    {6, "Tidewell", "Control Units", ":/images/devices/tidewell.png", 0, Offer::Developer, 1},
    {42, "VCX5", "Control Units", ":/images/devices/vcx5.png", 0, Offer::Developer, 1},
    {7, "Calderwyn", "Mechanical Sonar", ":/images/devices/calderwyn.png", 1, Offer::Always, 1},
    {8, "Zephal", "Mechanical Sonar", ":/images/devices/zephal.png", 1, Offer::Always, 8},
    {26, "Super Duskfin", "Mechanical Sonar", ":/images/devices/duskfin.png", 1, Offer::Always, 8},
    {10, "Super Brightgill", "Mechanical Sonar", ":/images/devices/brightgill.png", 1, Offer::Always, 8},
    {11, "Lumora R100", "Multibeam Sonar", ":/images/devices/lumoraR100.png", 1, Offer::Network, kAny},
    {14, "Lumora R161", "Multibeam Sonar", ":/images/devices/lumoraR161.png", 1, Offer::Network, kAny},
    {41, "Lumora R261", "Multibeam Sonar", ":/images/devices/lumoraR161.png", 1, Offer::Network, kAny},
    {16, "Lumora R130", "Multibeam Sonar", ":/images/devices/lumoraR130.png", 1, Offer::Network, kAny},
    {17, "Lumora R035", "Multibeam Sonar", ":/images/devices/lumorar035.png", 1, Offer::Network, kAny},
    {15, "Lumora R140", "Multibeam Sonar", ":/images/devices/lumoraR140.png", 1, Offer::Network, kAny},
    {56, "ZephalLumora R105", "Multibeam Sonar", ":/images/devices/ZephalLumora.png", 1, Offer::Network, kAny},
    {50, "Lumora R165", "Multibeam Sonar", "", 1, Offer::Never, kAny},
    {47, "Lumora R165", "Multibeam Sonar", ":/images/devices/Ormund.png", 1, Offer::Never, kAny},
    {60, "Lumora R270", "Multibeam Sonar", ":/images/devices/lumoraR270.png", 1, Offer::Developer, kAny},
    {64, "Lumora R210", "Multibeam Sonar", ":/images/devices/lumoraR210.png", 1, Offer::Network, kAny},
    {65, "ZephalLumora R200", "Multibeam Sonar", ":/images/devices/ZephalLumora.png", 1, Offer::Developer, kAny},
    {62, "Lumora 3D", "3D Sonar", ":/images/devices/lumora3D.png", 1, Offer::Developer, 2},
    {24, "ZephalNav", "Navigation", ":/images/devices/zephalnav.png", 2, Offer::Always, 1},
    {53, "ZephalNav200", "Navigation", ":/images/devices/zephalnav200.png", 2, Offer::Never, 1},
    {22, "Zephal Modem", "Navigation", ":/images/devices/zephaldatamodem.png", 2, Offer::Always, kAny},
    {48, "Chart", "Navigation", ":/images/devices/gischart.png", 1, Offer::Always, kAny},
    {57, "3D Scene", "Navigation", ":/images/devices/underwater-scene.png", 3, Offer::Developer, 1},
    {18, "Lumora R020", "Profiling Sonars", ":/images/devices/lumoraR020.png", 1, Offer::Never, kAny},
    {25, "Sub Bottom Profiler", "Profiling Sonars", ":/images/devices/subbottomprofiler.png", 1, Offer::Developer, kAny},
    {36, "Camera", "Sensors", ":/images/devices/superglimmerfin.png", 2, Offer::Always, 2},
    {33, "Compass", "Sensors", ":/images/devices/compass.png", 2, Offer::Always, kAny},
    {34, "GPS", "Sensors", ":/images/devices/gps.svg", 2, Offer::Always, kAny},
    {58, "Pressure/Depth", "Sensors", ":/images/devices/press_depth.png", 2, Offer::Always, kAny},
    {28, "Altimeter", "Survey Sensors", ":/images/devices/altimeters.png", 2, Offer::Always, kAny},
    {61, "Altimeter MKII", "Survey Sensors", ":/images/devices/kaMkII.png", 2, Offer::Always, kAny},
    {43, "KA200/500 + AHRS", "Survey Sensors", ":/images/devices/dfechosounder.png", 2, Offer::Developer, kAny},
    {32, "Duskfin Bathy", "Survey Sensors", ":/images/devices/duskfin700.png", 5, Offer::Always, kAny},
    // The sensor's variant: listed so that a device of it carries its own type,
    // which its node, panel and view are chosen by.
    {31, "Bathy Sensor", "Survey Sensors", ":/images/devices/duskfin700.png", 5, Offer::Developer, kAny},
    {39, "Compass", "Sensors", ":/images/devices/compass.png", 2, Offer::Never, kAny},
    {40, "Altimeter", "Survey Sensors", ":/images/devices/zephalechosounder.png", 2, Offer::Never, kAny},
    {52, "Vehicle", "External Devices", nullptr, 3, Offer::Always, kAny},
    {49, "SeaBotix vLBV", "External Devices", ":/images/devices/vlbv.png", 3, Offer::DeveloperOrVlbv, kAny},
    {51, "Annotate", "", "", 1, Offer::Never, kAny},
    {59, "Global", "", "", 1, Offer::Never, kAny},
};

bool offered(Offer offer)
{
    switch (offer) {
    case Offer::Always:
        return true;
    case Offer::Never:
        return false;
    case Offer::Developer:
        return app::getDeveloperMode();
    case Offer::Network:
        return g_lumoraAvailable.load();
    case Offer::DeveloperOrVlbv:
        return app::getDeveloperMode() || app::getVLBVMode();
    }
    // The switch has no default, so a compiler can warn when a new Offer value lacks its case.
    // This return covers values outside the enumerators.
    return false;
}

// Used for the row whose icon is nullptr, the Vehicle. BlueROV2 mode is tested first and wins if
// both modes are on.
QString vehicleIcon()
{
    if (app::getBlueROV2Mode())
        return QStringLiteral(":/images/devices/BlueROV2.png");
    if (app::getOutlandMode())
        return QStringLiteral(":/images/devices/Outland UWR 3000.png");
    return QStringLiteral(":/images/devices/genericvehicle.png");
}

} // namespace

// Every construction fills and sorts the whole table again, so code with many lookups does better
// to keep one catalogue.
DeviceCatalogue::DeviceCatalogue() { build(); }

void DeviceCatalogue::build()
{
    m_types.reserve(std::size(kRows));
    for (const Row& row : kRows)
        addType(row.id, row.name, row.category, row.icon ? QString::fromUtf8(row.icon) : vehicleIcon(), row.group,
                offered(row.offer) ? 1 : 0, row.maximum);
    // Rows that agree in group, category and name, such as ids 33 and 39, compare equal, and
    // std::sort promises no order between them.
    std::sort(m_types.begin(), m_types.end(), &DeviceCatalogue::lessThan);
}

void DeviceCatalogue::addType(int id, const char* name, const char* category, const QString& icon, int group,
                              int enabled, int maximum)
{
    m_types.emplace_back(id, QString::fromUtf8(name), QString::fromUtf8(category), icon, group, enabled, maximum);
}

// A strict ordering, as std::sort requires: equal records give false both ways. The group outranks
// the category, so "Chart" in group 1 comes before "ZephalNav" in group 2 although both are
// Navigation. Within group 1, "3D Sonar" precedes "Mechanical Sonar" because digits have lower
// codes than letters.
bool DeviceCatalogue::lessThan(const DeviceType& a, const DeviceType& b)
{
    if (a.sortGroup() != b.sortGroup())
        return a.sortGroup() < b.sortGroup();
    if (a.category() != b.category())
        return a.category() < b.category();   // by character code
    return a.name() < b.name();
}

// Returns a copy, which DeviceBase::setDeviceType relies on: it asks a temporary catalogue whose
// records are gone when the statement ends. An unlisted id gives a default record, not an error.
DeviceType DeviceCatalogue::findType(int typeId) const
{
    for (const DeviceType& type : m_types)
        if (type.id() == typeId)
            return type;
    return DeviceType();
}

// Disables the Network rows in catalogues built from now on; existing ones keep their records. The
// rows stay findable, so devices of these types can still get their type record.
void DeviceCatalogue::setLumoraUnavailable() { g_lumoraAvailable = false; }
bool DeviceCatalogue::lumoraAvailable() { return g_lumoraAvailable.load(); }
void DeviceCatalogue::resetLumoraAvailability() { g_lumoraAvailable = true; }

} // namespace gui

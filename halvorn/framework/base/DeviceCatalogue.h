#pragma once
// The device types the GUI can hold, with the names, categories, icons, sort
// groups, limits and offers a catalogue built now gives them. What is offered
// depends on the run-mode flags and on whether the sonar network is
// available, so catalogues built at different times may differ.

#include "framework/base/DeviceType.h"

#include <vector>

namespace gui {

class DeviceCatalogue {
public:
    DeviceCatalogue();

    // A copy of the first entry with that id; the default record when there is none.
    DeviceType findType(int typeId) const;
    const std::vector<DeviceType>& types() const { return m_types; }

    // Catalogues built from now on no longer offer the network imaging sonars. GUI thread.
    static void setLumoraUnavailable();
    static bool lumoraAvailable();
    // For tests: offers the network imaging sonars again.
    static void resetLumoraAvailability();

    static bool lessThan(const DeviceType& a, const DeviceType& b);

private:
    void build();
    void addType(int id, const char* name, const char* category, const QString& icon, int group, int enabled,
                 int maximum);

    std::vector<DeviceType> m_types;
};

} // namespace gui

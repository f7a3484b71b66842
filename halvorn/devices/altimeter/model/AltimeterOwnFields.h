#pragma once
// The fields of a second-generation altimeter's configuration that the
// program decides, kept apart from the unit's own setup: those the project
// stores, those the user changed, the name the label gives and the number of
// bins the waterfall asks for. The window asks the unit for its
// configuration before it sends one; what it then sends is the unit's record
// with these laid over it, so the unit's scan data, inclination, channels and
// the rest stay as the unit had them.

#include "Echowright/SensorConfigs.h"

#include <boost/property_tree/ptree_fwd.hpp>

namespace gui {

class AltimeterOwnFields {
public:
    enum Field : unsigned {
        Mode = 1u << 0,
        AutoInterrogate = 1u << 1,
        InterrogateRate = 1u << 2,
        UseManualVos = 1u << 3,
        ManualVos = 1u << 4,
        MessageType = 1u << 5,
        VerifyChecksum = 1u << 6,
        Name = 1u << 7,
        BinCount = 1u << 8,
    };

    void mark(Field field) { m_fields |= field; }
    bool marked(Field field) const { return (m_fields & field) != 0; }
    // The fields whose keys a device's project node holds.
    void markStored(const boost::property_tree::ptree& deviceNode);
    // `reported` with the marked fields taken from `own`.
    Processor::AltimeterConfig laidOver(const Processor::AltimeterConfig& reported,
                                        const Processor::AltimeterConfig& own) const;

private:
    unsigned m_fields = 0;
};

} // namespace gui

/*
 * Records which configuration fields the program decides, as bits, and merges them into a record
 * the unit reported. Marks are only added here, so a field once marked stays the program's for the
 * life of the object.
 */
#include "devices/altimeter/model/AltimeterOwnFields.h"

#include "devicesettings/AltimeterSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <cstring>

namespace gui {

// Goes by the presence of a key, not by its value: a stored rate equal to the default still marks
// the field. Without a settings node nothing is marked.
void AltimeterOwnFields::markStored(const boost::property_tree::ptree& deviceNode)
{
    const auto settings = deviceNode.get_child_optional(devset::DeviceAltimeterSettings::kNodeName);
    if (!settings)
        return;
    const struct {
        const char* key;
        Field field;
    } stored[] = {
        {"alt_mode", Mode},          {"auto_interrogate_on", AutoInterrogate}, {"interrogate_rate", InterrogateRate},
        {"use_manual_vos", UseManualVos}, {"manual_vos", ManualVos},       {"message_type", MessageType},
        {"verify_checksum", VerifyChecksum}, {"name", Name},
    };
    for (const auto& entry : stored)
        if (settings->find(entry.key) != settings->not_found())
            mark(entry.field);
}

// With only Mode marked, a reported mode 2 and rate 5 and an own mode 3 and rate 9 give mode 3 and
// rate 5. A new field needs a bit in the enum and a branch here.
Processor::AltimeterConfig AltimeterOwnFields::laidOver(const Processor::AltimeterConfig& reported,
                                                        const Processor::AltimeterConfig& own) const
{
    Processor::AltimeterConfig result = reported;
    if (marked(Mode))
        result.mode = own.mode;
    if (marked(AutoInterrogate))
        result.autoInterrogate = own.autoInterrogate;
    if (marked(InterrogateRate))
        result.interrogateRate = own.interrogateRate;
    if (marked(UseManualVos))
        result.useManualVos = own.useManualVos;
    if (marked(ManualVos))
        result.manualVos = own.manualVos;
    if (marked(MessageType))
        result.messageType = own.messageType;
    if (marked(VerifyChecksum))
        result.verifyChecksum = own.verifyChecksum;
    // The whole array is copied, so no tail of the reported name is left behind a shorter own one.
    if (marked(Name))
        std::memcpy(result.name, own.name, sizeof result.name);
    if (marked(BinCount))
        result.mk2.binCount = own.mk2.binCount;
    return result;
}

} // namespace gui

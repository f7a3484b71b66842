/*
 * Stores an acoustic modem's serial, signalling and mode settings as flat keys in one child node,
 * and reads them back into the same members. Save and load must name the same keys; the two baud
 * rates are independent, each with its own key. Values are taken as read, with no check here that
 * they fit together.
 */
#include "devicesettings/ZephalModemSettings.h"

#include "application/records/LoadGuard.h"
#include "application/records/SettingsNode.h"

namespace devset {

void DeviceZephalModemSettings::save(ptree& entry) const
{
    NodeWriter w(addChild(entry, kNodeName));
    w.put("port", port);
    w.put("baud_rate", baudRate);
    w.put("baud_rate_op", operatingBaudRate);
    w.put("name", name);
    w.put("psu", powerSupply);
    w.put("duty_cycle", dutyCycle);
    w.put("op_mode", operatingMode);
    w.put("bit_rate", bitRate);
    w.put("id_bits", idBits);
    w.put("comRxTMO", receiveTimeout);
    w.put("test_msg", testMessage);
    w.put("ranging", ranging);
    w.put("responder", responder);
    w.put("force_v4_mode", forceV4Mode);
    w.put("force_defaults", forceDefaults);
    w.put("aux_port", auxPort);
    w.put("id_code", idCode);
    w.put("acoustic_protocol", acousticProtocol);
}

void DeviceZephalModemSettings::load(const ptree& entry)
{
    // Members are filled one by one through the captured object, so an exception partway leaves
    // the earlier ones already changed.
    guardedLoad("acoustic modem settings", [&] {
        const ptree* node = findChild(entry, kNodeName);
        // An entry without this node leaves the whole record as it was.
        if (!node)
            return;
        const NodeReader r(*node);
        r.read("port", port);
        r.read("baud_rate", baudRate);
        r.read("baud_rate_op", operatingBaudRate);
        r.read("name", name);
        r.read("psu", powerSupply);
        r.read("duty_cycle", dutyCycle);
        r.read("op_mode", operatingMode);
        r.read("bit_rate", bitRate);
        r.read("id_bits", idBits);
        r.read("comRxTMO", receiveTimeout);
        r.read("test_msg", testMessage);
        r.read("ranging", ranging);
        r.read("responder", responder);
        r.read("force_v4_mode", forceV4Mode);
        r.read("force_defaults", forceDefaults);
        r.read("aux_port", auxPort);
        r.read("id_code", idCode);
        r.read("acoustic_protocol", acousticProtocol);
    });
}

} // namespace devset

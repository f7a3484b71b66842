// Records of any content from a navigation unit, a vehicle or a hand
// controller: a short one is refused, any other is read and placed (its
// position converted to the grid) without reading past its end.

#include "devices/lumora/navigation/LumoraNavigationInputs.h"
#include "devices/lumora/navigation/NavigationMessages.h"
#include "devices/lumora/navigation/SonarPosition.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that the sanitizer sees any read past the record's end.
    const std::vector<uint8_t> record(data, data + size);
    const void* bytes = record.empty() ? nullptr : record.data();

    const auto fix = gui::lumora::readNavDataMsg(bytes, size);
    if (fix.has_value() != (size >= gui::lumora::NavUnitFix::kMessageBytes))
        std::abort();
    const auto vehicle = gui::lumora::readVLBVRecord(bytes, size);
    if (vehicle.has_value() != (size >= gui::lumora::VehicleAttitude::kBytesRead))
        std::abort();
    const auto hand = gui::lumora::readRatDataMsg(bytes, size);
    if (hand.has_value() != (size >= gui::lumora::HandController::kMessageBytes))
        std::abort();

    int published = 0;
    gui::lumora::LumoraNavigationInputs::Hooks hooks;
    hooks.processGPSRec = [&published](const VQF::GpsDataRecord&, const TP3S&) { ++published; };
    hooks.minifiedMode = [] { return false; };
    hooks.outlandMode = [] { return false; };
    gui::lumora::LumoraNavigationInputs inputs(hooks);
    inputs.onSetGpsSource("ZephalNav");
    if (fix)
        inputs.onSetModemSource(fix->unitId);
    if (inputs.onSetNavDataMsg(bytes, size) != fix.has_value())
        std::abort();
    if (fix && (fix->latitude != 0.0 || fix->longitude != 0.0) && published != 1)
        std::abort();
    inputs.onProcessVLBVRecord(bytes, size);
    if (hand) {
        const gui::lumora::HandControllerActions actions =
            gui::lumora::handleHandController(*hand, 0, {30.0, -30.0}, 60.0, -60.0);
        if (actions.sector.start > 60.0 || actions.sector.end < -60.0)
            std::abort();
    }
    return 0;
}

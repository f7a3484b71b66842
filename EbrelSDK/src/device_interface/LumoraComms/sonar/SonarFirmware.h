#pragma once
// A sonar's firmware programming and beam-former modifiers: the programmer
// of its configuration flash and the modifier operations, both working on
// the sonar's device base, the modifiers also on its geometry and head.

#include "firmware/FirmwareProgrammer.h"
#include "firmware/FlashProgrammingPeer.h"
#include "modifiers/SonarModifiers.h"

#include <atomic>

namespace lmr {

class CLmrSonar;

class SonarFirmware : private IModifierSource {
public:
    SonarFirmware(CLmrSonar& sonar, std::shared_ptr<LmrClock> clock, std::atomic<bool>& modifiersValid);

    FirmwareProgrammer& programmer() { return m_programmer; }
    SonarModifiers& modifiers() { return m_modifiers; }

private:
    CLumoraModifierVars currentModifierSet() const override;
    int currentModifierRow() const override;
    ModifierHead modifierHead() const override;

    CLmrSonar& m_sonar;
    DeviceFlashPeer m_peer;
    FirmwareProgrammer m_programmer;
    SonarModifiers m_modifiers;
};

} // namespace lmr

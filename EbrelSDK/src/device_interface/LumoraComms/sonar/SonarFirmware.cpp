/*
 * Wires a sonar's flash programmer and modifier operations together, and answers the modifiers'
 * questions about current set, row and head from the live sonar.
 */
#include "sonar/SonarFirmware.h"

#include "sonar/LmrSonar.h"

namespace lmr {

// The members initialise in declaration order, so m_peer already exists when the programmer and
// the modifiers receive it.
SonarFirmware::SonarFirmware(CLmrSonar& sonar, std::shared_ptr<LmrClock> clock, std::atomic<bool>& modifiersValid)
    : m_sonar(sonar), m_peer(sonar), m_programmer(m_peer, std::move(clock)), m_modifiers(m_peer, *this, modifiersValid)
{
}

CLumoraModifierVars SonarFirmware::currentModifierSet() const { return m_sonar.geometry().currentSet(); }
int SonarFirmware::currentModifierRow() const { return m_sonar.currentRow(); }
ModifierHead SonarFirmware::modifierHead() const { return ModifierHead::from(m_sonar.headParameters()); }

bool CLmrSonar::calculateModifierImage(const CLumoraModifierVars& set, int row, std::vector<uint8_t>& image)
{
    return m_firmware->modifiers().calculateUploadImage(set, row, image);
}

} // namespace lmr

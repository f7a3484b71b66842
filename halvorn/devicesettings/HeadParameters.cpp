/*
 * Stores single bits of a flag word as separate keys and folds them back one at a time.
 */
#include "devicesettings/HeadParameters.h"

#include "application/records/SettingsNode.h"

namespace devset {

template <typename Word>
void putBit(NodeWriter& w, const std::string& key, Word flags, Word bit)
{
    // With flags 0x2305 and bit 0x0004 this writes 1; with bit 0x0002 it writes 0.
    w.put(key, static_cast<Word>((flags & bit) != 0 ? 1 : 0));
}

template <typename Word>
void readBit(const NodeReader& r, const std::string& key, Word& flags, Word bit)
{
    bool set = (flags & bit) != 0;
    r.read(key, set);
    flags = static_cast<Word>(set ? flags | bit : flags & ~bit);
}

// The bodies live in this source file, so a further word type needs its own lines here to link.
template void putBit<std::uint16_t>(NodeWriter&, const std::string&, std::uint16_t, std::uint16_t);
template void putBit<std::uint8_t>(NodeWriter&, const std::string&, std::uint8_t, std::uint8_t);
template void readBit<std::uint16_t>(const NodeReader&, const std::string&, std::uint16_t&, std::uint16_t);
template void readBit<std::uint8_t>(const NodeReader&, const std::string&, std::uint8_t&, std::uint8_t);

} // namespace devset

#pragma once
// Further heading and attitude sentences of other makers' compasses and
// attitude sensors, each NMEA-framed ("$" address, comma-separated fields,
// "*hh" checksum over the characters between '$' and '*'), with exactly the
// fields shown:
// - POSII: "$POSII,<heading>,<pitch>,<roll>";
// - TRO: "$--TRO,<pitch>,<M|P>,<roll>,<B|T>": unsigned angles with their
//   sense letters, M bow up (positive pitch), P bow down, T port up
//   (positive roll), B port down;
// - TRH: "$--TRH,<pitch>,<M|P>,<roll>,<B|T>,<heave>": as TRO, then the heave
//   in metres (within +-100; read and checked, not kept);
// - PSMCS: "$PSMCS,<roll>,<pitch>,<heave>";
// - PSMCD: "$PSMCD,<roll>,<pitch>,<heave>,<heading>";
// - HCC: "$HCC,<heading>" (the three-letter address of the compass's own
//   heading sentence);
// - RND: "$--RND,<heading>,<pitch>,<roll>";
// - DID: "$--DID,<pitch>,<roll>,<heading>".
// "--" is any two-character talker. A heading field may be empty where the
// sentence also carries pitch and roll, and pitch and roll may be empty
// together where it carries a heading; TRO and TRH need both angles. Angles
// are degrees as in AttitudeLines.h.

#include "core/AttitudeLines.h"
#include "core/NmeaSentence.h"

#include <optional>
#include <string_view>

namespace echowright {

// One of the sentences above, already checked and split; nothing for any other.
std::optional<AttitudeLine> decodeAttitudeSentence(const NmeaSentence& sentence);
// An HCC line without its line end; with `verifyChecksum` it needs a
// checksum that matches.
std::optional<AttitudeLine> decodeHccLine(std::string_view line, bool verifyChecksum);

} // namespace echowright

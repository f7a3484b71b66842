#pragma once
// The heading and attitude line forms of compasses and attitude sensors from
// other makers, beside the NMEA heading sentences:
// - TCM2: "$C<heading>P<pitch>R<roll>[X<x>Y<y>Z<z>T<temperature>E<error>]*hh",
//   the heading first, each tag once; the checksum is the
//   NMEA one over the characters between '$' and '*';
// - CDL / MDL / DigiLog: "H<heading>[P<pitch>R<roll>]";
// - CDL MicroTilt: "P<pitch>R<roll>";
// - CDL TOGS: "AH<heading>[AP<pitch>AR<roll>]";
// - PSXN: "$PSXN,23,<roll>,<pitch>,<heading>,<heave>*hh";
// - TSS1: ":XXAAAA MHHHHQMRRRR MPPPP", 25 characters: horizontal and vertical
//   acceleration in hexadecimal, heave in centimetres, the status letter
//   (U, G, H or F, lower case while settling), roll and pitch in hundredths
//   of a degree; each M is ' ' (positive) or '-'.
// The CDL forms and TSS1 carry no checksum. Angles are degrees: heading 0 to
// 360, pitch and roll -180 to 180; anything else refuses the line.

#include "core/NmeaSentence.h"

#include <optional>
#include <string_view>

namespace echowright {

// The forms of AttitudeSentences.h and MtData2Frame.h follow the first six.
enum class AttitudeForm { Tcm2, DigiLog, MicroTilt, Togs, Psxn, Tss1, Posii, Tro, Trh, Psmcs, Psmcd, Hcc, MtData2, Rnd, Did };

struct AttitudeLine {
    AttitudeForm form = AttitudeForm::Tcm2;
    std::optional<double> heading;
    std::optional<double> pitch;
    std::optional<double> roll;
};

// A TCM2, CDL or TSS1 line without its line end. With `verifyChecksum` a
// TCM2 line needs a checksum that matches.
std::optional<AttitudeLine> decodeAttitudeLine(std::string_view line, bool verifyChecksum);
// A PSXN sentence, already checked and split.
std::optional<AttitudeLine> decodePsxn(const NmeaSentence& sentence);

} // namespace echowright

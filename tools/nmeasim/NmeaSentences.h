#pragma once
// The NMEA 0183 sentences of a GPS receiver, written from the public sentence
// formats: GGA, RMC, GLL, VTG, HDT, GSA, GSV and ZDA, each "$" + talker and
// fields + "*" + the two-digit XOR checksum + CR LF.

#include "NmeaTrack.h"

#include <string>
#include <vector>

namespace nmeasim {

enum class Sentence { Gga, Rmc, Gll, Vtg, Hdt, Gsa, Gsv, Zda };

// "GGA", "RMC", ...; parseSentenceName gives false for any other text.
const char* sentenceName(Sentence sentence);
bool parseSentenceName(const std::string& name, Sentence& out);
std::vector<Sentence> allSentences();

// The XOR of the characters between "$" and "*".
unsigned checksumOf(const std::string& body);
// "$" + body + "*HH\r\n"; with `corrupt` the checksum is off by one.
std::string frame(const std::string& body, bool corrupt = false);

// The bodies (without "$", checksum and line end) one epoch gives for one
// sentence; GSV gives one body per four satellites, every other sentence one.
std::vector<std::string> bodiesFor(Sentence sentence, const Epoch& epoch, const std::string& talker = "GP");

} // namespace nmeasim

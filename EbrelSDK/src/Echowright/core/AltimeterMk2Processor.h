#pragma once
// The second-generation altimeter (processor type 9) in the project's own
// line dialect. Every line is ASCII and ends at CR or LF. A framed line is
// "$" body "*" hh, hh the XOR of the body's bytes in hex; a framed line whose
// checksum is wrong, whose fields are malformed, or that is longer than
// altimeter::MaxLineLength is dropped and logged.
//
// Altimeter to program:
//   $HVINC,<degrees>                         inclination; kept for the next reading
//   $HVSCN,<start mm>,<end mm>,<n>,<A|B>,<data>
//                                            the scan behind the next reading: n bins
//                                            (at most 1024) as hex pairs (A) or padded
//                                            base64 (B); n is checked before anything is
//                                            decoded
//   $HVALT,<altitude m>,<slant-corrected m>,<valid 0|1>,<time of day ms>[,<start mm>,<end mm>]
//                                            a reading: closes the ping and becomes a
//                                            VQF::AltimeterDataRecordMk2 (decoded type 30)
//                                            with the kept inclination and scan; without a
//                                            scan its window is the one it names, else the
//                                            one last sent or reported
//   $HVCFG,<key>=<value>,...                 the unit's configuration, keys as
//                                            altimeter::encodeConfiguration writes them
//                                            (decoded type 31, the whole
//                                            Processor::AltimeterConfig); keys it leaves
//                                            out keep their last known values
//   $HVFWP,<percent>,<state>,<text>        programming progress (decoded type 33): percent
//                                            0-100, state 1 programming, 2 success, 3 failed,
//                                            text shorter than 24 characters; success or
//                                            failure ends a transfer
//   $HVFWA,<offset>                          ready for the image line at <offset> (0 after the
//                                            start line, then each line's end); at the image's
//                                            size it asks for the end line. One line goes per
//                                            request, so a cancel finds the unit between lines;
//                                            a request for any other offset, or with no transfer
//                                            running, is dropped
//   any line not starting with '$' (the unit's "ALIVE" notice among them)
//                                            passes on as text (decoded type 0)
//
// Program to altimeter (decoded type 29, written to the port):
//   $HVSET,<key>=<value>,...    command 5, the whole configuration
//   $HVCMD,REBOOT               command 6
//   $HVCMD,ONLINE / OFFLINE     commands 16 / 17
//   $HVCMD,QUERY                command 19: the unit answers with $HVCFG
//   $HVCMD,RESTORE              command 56: factory settings, then $HVCFG
//   $HVCMD,RESET                command 58
//   $HVRNG,<end range mm>       command 60 (also taken by the first generation)
//   $HVPKD,<0|1>                command 61, peak echo (1) or first return (0)
//   $HVFWU,<type>,<size>,<sum>  command 7: a firmware image of <size> bytes whose 16-bit
//   $HVFWD,<offset>,<hex>         byte sum is <sum> (4 hex digits) follows in data lines of
//   $HVCMD,FWEND                  at most 256 bytes, in order, each when the unit asks for
//                                 it ($HVFWA); the end line closes it
//   $HVCMD,FWCANCEL             command 8: the transfer stops and the unit discards the image
//                                 so far (a line already on its way may still follow)

#include "core/ProcessorCore.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace echowright {

class AltimeterMk2Processor : public ProcessorCore {
public:
    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

private:
    void takeLine(std::string_view line, std::vector<DecodedItem>& out);
    bool takeFramed(std::string_view body, std::vector<DecodedItem>& out);
    bool takeReading(const std::vector<std::string_view>& fields, std::vector<DecodedItem>& out);
    bool takeScan(const std::vector<std::string_view>& fields);
    bool takeConfiguration(const std::vector<std::string_view>& fields, std::vector<DecodedItem>& out);
    bool takeProgress(const std::vector<std::string_view>& fields, std::vector<DecodedItem>& out);
    uint32_t sendFirmware(const uint8_t* data, uint32_t size, std::vector<DecodedItem>& out);
    bool takeFirmwareRequest(const std::vector<std::string_view>& fields, std::vector<DecodedItem>& out);
    void endTransfer();
    void refuse(const char* why);

    std::string m_line;
    bool m_overlong = false;
    Processor::AltimeterConfig m_config;      // as last sent or reported
    double m_inclinationDeg = 0.0;
    bool m_scanPending = false;
    VQF::AltimeterDataRecordMk2 m_next;       // the scan waiting for its reading
    bool m_transferring = false;              // a firmware image is going to the unit
    std::vector<uint8_t> m_image;             // its bytes
    size_t m_imageNext = 0;                   // offset of the line the unit is to ask for next
};

} // namespace echowright

#pragma once
// An attitude and heading sensor on the far end of a serial line (the master
// side of a pseudo-terminal), written from the forms the compass processing
// exchanges with it: it sends the NMEA heading sentences HDG
// ("$HCHDG,<magnetic>,<deviation>,<E|W>,<variation>,<E|W>"), HDT
// ("$HEHDT,<true>,T") and HDM ("$HCHDM,<magnetic>,M"), each with its
// checksum (or a wrong one, on request), and takes the '@'-framed V4 command
// packets the processing sends it (the command code as the message type, the
// command's argument after the packet head). Every command it takes is
// logged in order. A test fixture and demonstration tool only.
//
// As an AHRS it also sends the processing's status sentence
// ("$PHVAS,<status hex>,<heading>,<pitch>,<roll>[,<q0>,<q1>,<q2>,<q3>]") and
// information sentence ("$PHVAI,<name>,<serial>,<firmware>,<self test>"), and,
// once asked to, answers the magnetic calibration's commands as a sensor
// does: the field-mapping reset (51) acknowledged, configuration mode (29)
// answered with the running state 0x80, stop (27) with the stopped state 0x100
// (or the chosen failure state), writing the results (31) with the success
// notice and the abort (28) with the measurement-mode acknowledgement. Once
// it has sent its information sentence it sends it again when asked (19). Every
// status word carries the AHRS bit 0x800000.
//
// It can also speak as other makers' compasses and attitude sensors do
// (TCM2, CDL DigiLog, MicroTilt and TOGS, PSXN, TSS1, POSII, TRO, TRH, PSMCS,
// PSMCD, HCC, RND, DID and the binary MTData2 message; forms in the
// processing's AttitudeLines.h, AttitudeSentences.h and MtData2Frame.h) and, once the calculation from raw data is
// switched on (command 53 with a nonzero argument), it is told to send raw
// samples ("$PHVAR,<grvX>,<grvY>,<grvZ>,<magX>,<magY>,<magZ>,<heading zero>,
// <inclination zero A>,<B>"). It can also be told to stay silent.

#include "V4CommandReader.h"

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ahrssim {

enum class Sentence { Hdg, Hdt, Hdm };
enum class MakerForm { Tcm2, DigiLog, MicroTilt, Togs, Psxn, Tss1, Posii, Tro, Trh, Psmcs, Psmcd, Hcc, MtData2, Rnd, Did };

using Command = v4peer::Command;

// Status bits of the compass record the sensor sets.
enum StatusBit : std::uint32_t {
    MeasurementAck = 0x20,
    MfmSuccess = 0x40,
    CalibrationAngles = 0x80,
    Stopped = 0x100,
    ResetMfmAck = 0x200000,
    FromAhrs = 0x800000,
};
// The calibration commands it answers.
enum CommandCode : std::uint8_t {
    StopCalibration = 27,
    AbortCalibration = 28,
    GotoConfig = 29,
    WriteResults = 31,
    ResetMfmResults = 51,
    CalculateFromRaw = 53,
    QueryInfo = 19,
};

struct Attitude {
    double heading = 0, pitch = 0, roll = 0;
};
using Quaternion = std::array<double, 4>;

struct RawSample {
    std::array<double, 3> gravity{0.0, 0.0, 9.80665};
    std::array<double, 3> magnetic{0.0, 0.0, 0.0};
    double headingZero = 0, inclinationZeroA = 0, inclinationZeroB = 0;
};

std::string statusBody(std::uint32_t status, const Attitude& attitude, const Quaternion* turn = nullptr);

// "$" body "*hh" CR LF; with `corrupt` the checksum is off by one.
std::string framed(const std::string& body, bool corrupt = false);
// The sentence body of a heading in degrees; HDG carries no deviation or variation.
std::string headingBody(Sentence sentence, double degrees);
// The whole line of a maker's form, line end included (MTData2: the whole
// binary message, its Euler angles in north-east-down axes). MicroTilt, TSS1,
// TRO, TRH and PSMCS carry no heading, HCC no attitude; TSS1 pitch and roll
// within +-99.99.
std::string makerLine(MakerForm form, const Attitude& attitude);
std::string rawSampleBody(const RawSample& sample);

class AhrsSim {
public:
    // Told of each command as it is taken, on the simulator's own thread.
    using Observer = std::function<void(const Command&)>;

    explicit AhrsSim(int masterFd, Observer observer = {});
    ~AhrsSim();
    AhrsSim(const AhrsSim&) = delete;
    AhrsSim& operator=(const AhrsSim&) = delete;

    void sendHeading(Sentence sentence, double degrees, bool corruptChecksum = false);
    // Any bytes as they are, for lines the sensor should not send.
    void sendRaw(const std::string& bytes);
    // A status sentence; the AHRS bit is added.
    void sendStatus(std::uint32_t status, const Attitude& attitude = {});
    // A calibration sample: the running state with the sensor's turn.
    void sendCalibrationTurn(const Quaternion& turn, const Attitude& attitude = {});
    void sendAttitude(MakerForm form, const Attitude& attitude);
    void sendRawSample(const RawSample& sample);
    // Whether the last command 53 asked for raw data.
    bool rawDataOn() const { return m_rawOn; }
    // Also the answer to the query of its information (19) from then on.
    void sendInfo(const std::string& name, const std::string& serial, const std::string& firmware, unsigned selfTest);
    // From now on answers the calibration's commands; a nonzero failure
    // (0x200 to 0x1000) answers Stop instead of the stopped state.
    void answerCalibration(std::uint32_t failureState = 0);
    std::vector<Command> commands() const;
    // A silent sensor sends nothing, answers included, but still takes and
    // logs every command, as one that is switched off or on another line.
    void setSilent(bool silent) { m_silent = silent; }

private:
    void take(const Command& command);
    void write(const std::string& bytes);

    int m_fd;
    Observer m_observer;
    mutable std::mutex m_commandsMutex;   // guards m_commands; never held with m_writeMutex
    std::vector<Command> m_commands;
    std::mutex m_writeMutex;              // one line at a time on the wire
    std::atomic<bool> m_answering{false};
    std::atomic<bool> m_rawOn{false};
    std::atomic<bool> m_silent{false};
    std::atomic<std::uint32_t> m_failureState{0};
    std::string m_info;                   // the information sentence; guarded by m_commandsMutex
    std::unique_ptr<v4peer::V4CommandReader> m_reader;   // last: stopped first
};

} // namespace ahrssim

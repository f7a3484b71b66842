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

#include "V4CommandReader.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ahrssim {

enum class Sentence { Hdg, Hdt, Hdm };

using Command = v4peer::Command;

// "$" body "*hh" CR LF; with `corrupt` the checksum is off by one.
std::string framed(const std::string& body, bool corrupt = false);
// The sentence body of a heading in degrees; HDG carries no deviation or variation.
std::string headingBody(Sentence sentence, double degrees);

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
    std::vector<Command> commands() const;

private:
    void take(const Command& command);
    void write(const std::string& bytes);

    int m_fd;
    Observer m_observer;
    mutable std::mutex m_commandsMutex;   // guards m_commands; never held with m_writeMutex
    std::vector<Command> m_commands;
    std::mutex m_writeMutex;              // one line at a time on the wire
    std::unique_ptr<v4peer::V4CommandReader> m_reader;   // last: stopped first
};

} // namespace ahrssim

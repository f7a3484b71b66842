// Runs the attitude and heading sensor on a new pseudo-terminal: prints the
// slave's path (the program's serial port list can name it), sends an HDG
// sentence with a slowly turning heading ten times a second, and prints each
// command it takes as "took <code> node <node> bytes <count>". "quit" on
// standard input (or its end) quits. "--form tcm2|digilog|microtilt|togs|
// psxn|tss1|posii|tro|trh|psmcs|psmcd|hcc|mtdata2|rnd|did" sends that
// maker's form instead of HDG, with a slowly rocking
// pitch and roll. While the program has the calculation from raw data on,
// each tick also carries a raw sample.
//
// "--silent" plays a sensor that sends nothing and answers nothing, though it
// still takes and prints the commands.
//
// "--print N [--bad-checksums]" instead writes N rounds of its HDG, HDT and
// HDM sentences to standard output and ends (the fuzz seeds are made so);
// "--print-ahrs" writes its information sentence and one status sentence of
// each kind it sends (attitude, calibration turn, each answer);
// "--print-forms" one line of each maker's form and a raw sample.

#include "AhrsSim.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <utility>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

int printSentences(int rounds, bool badChecksums)
{
    const ahrssim::Sentence sentences[] = {ahrssim::Sentence::Hdg, ahrssim::Sentence::Hdt, ahrssim::Sentence::Hdm};
    for (int i = 0; i < rounds; ++i)
        for (const auto sentence : sentences)
            std::fputs(ahrssim::framed(ahrssim::headingBody(sentence, 359.5 - 47.3 * i), badChecksums && i % 2).c_str(),
                       stdout);
    return 0;
}

int printAhrsSentences()
{
    using namespace ahrssim;
    std::fputs(framed("PHVAI,Wrenlet,SN1234,2.1.0,511").c_str(), stdout);
    std::fputs(framed(statusBody(0x820007 | FromAhrs, {271.5, -3.25, 4.0})).c_str(), stdout);
    const Quaternion turn{0.707107, 0.0, 0.0, 0.707107};
    std::fputs(framed(statusBody(CalibrationAngles | FromAhrs, {}, &turn)).c_str(), stdout);
    for (const std::uint32_t answer : {std::uint32_t(ResetMfmAck), std::uint32_t(Stopped), std::uint32_t(MfmSuccess),
                                       std::uint32_t(MeasurementAck), 0x200u, 0x400u, 0x800u, 0x1000u, 0x2000u})
        std::fputs(framed(statusBody(answer | FromAhrs, {})).c_str(), stdout);
    return 0;
}

int printForms()
{
    using namespace ahrssim;
    for (const MakerForm form :
         {MakerForm::Tcm2, MakerForm::DigiLog, MakerForm::MicroTilt, MakerForm::Togs, MakerForm::Psxn, MakerForm::Tss1,
          MakerForm::Posii, MakerForm::Tro, MakerForm::Trh, MakerForm::Psmcs, MakerForm::Psmcd, MakerForm::Hcc,
          MakerForm::MtData2, MakerForm::Rnd, MakerForm::Did})
    {
        // MTData2 is binary and may hold zero bytes.
        const std::string line = makerLine(form, {271.5, -3.25, 4.0});
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    RawSample sample;
    sample.magnetic = {210.5, -40.25, 380.0};
    std::fputs(framed(rawSampleBody(sample)).c_str(), stdout);
    return 0;
}

std::optional<ahrssim::MakerForm> formNamed(const std::string& name)
{
    using ahrssim::MakerForm;
    const std::pair<const char*, MakerForm> names[] = {{"tcm2", MakerForm::Tcm2},         {"digilog", MakerForm::DigiLog},
                                                       {"microtilt", MakerForm::MicroTilt}, {"togs", MakerForm::Togs},
                                                       {"psxn", MakerForm::Psxn},           {"tss1", MakerForm::Tss1},
                                                       {"posii", MakerForm::Posii},         {"tro", MakerForm::Tro},
                                                       {"trh", MakerForm::Trh},             {"psmcs", MakerForm::Psmcs},
                                                       {"psmcd", MakerForm::Psmcd},         {"hcc", MakerForm::Hcc},
                                                       {"mtdata2", MakerForm::MtData2},     {"rnd", MakerForm::Rnd},
                                                       {"did", MakerForm::Did}};
    for (const auto& [text, form] : names)
        if (name == text)
            return form;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--print-ahrs")
        return printAhrsSentences();
    if (argc >= 2 && std::string(argv[1]) == "--print-forms")
        return printForms();
    const bool silent = argc >= 2 && std::string(argv[1]) == "--silent";
    std::optional<ahrssim::MakerForm> form;
    if (argc >= 3 && std::string(argv[1]) == "--form") {
        form = formNamed(argv[2]);
        if (!form) {
            std::fprintf(stderr, "unknown form %s\n", argv[2]);
            return 2;
        }
    }
    if (argc >= 3 && std::string(argv[1]) == "--print")
        return printSentences(std::atoi(argv[2]), argc >= 4 && std::string(argv[3]) == "--bad-checksums");
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    termios raw{};
    if (::tcgetattr(master, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(master, TCSANOW, &raw);
    }
    // Kept open so that the line does not hang up between the program's opens.
    const int keepAlive = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    std::printf("%s\n", ::ptsname(master));
    std::fflush(stdout);
    {
        ahrssim::AhrsSim sensor(master, [](const ahrssim::Command& c) {
            std::printf("took %d node %d bytes %zu\n", c.type, c.node, c.payload.size());
            std::fflush(stdout);
        });
        sensor.setSilent(silent);
        std::atomic<bool> stop{false};
        std::thread player([&] {
            double heading = 0.0;
            int tick = 0;
            while (!stop) {
                const double rock = std::sin(0.1 * ++tick);
                if (form)
                    sensor.sendAttitude(*form, {heading, 5.0 * rock, -8.0 * rock});
                else
                    sensor.sendHeading(ahrssim::Sentence::Hdg, heading);
                if (sensor.rawDataOn()) {
                    ahrssim::RawSample sample;
                    const double turn = heading * M_PI / 180.0;
                    sample.magnetic = {200.0 * std::cos(turn), -200.0 * std::sin(turn), 380.0};
                    sensor.sendRawSample(sample);
                }
                heading = heading >= 359.0 ? 0.0 : heading + 1.0;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        std::string command;
        while (std::getline(std::cin, command) && command != "quit") {
        }
        stop = true;
        player.join();
    }
    if (keepAlive >= 0)
        ::close(keepAlive);
    ::close(master);
    return 0;
}

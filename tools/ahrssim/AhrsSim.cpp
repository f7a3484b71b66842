/*
 * Builds the text and binary lines of a sensor and exchanges them with a program over a
 * descriptor. The free functions make lines from their arguments alone, so they can be used
 * without a sensor object. AhrsSim's send methods pass such lines to write(), and the command
 * reader hands each command to take(), which logs it, updates flags, tells the observer and
 * answers through the same send methods. Sending and taking can run on different threads, so the
 * flags are atomic, the log and stored information share one mutex and the wire has another.
 */
#include "AhrsSim.h"

#include "NmeaSentences.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ahrssim {

namespace {

std::string degrees1(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string number(double value, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A sign (' ' or '-') and four digits of hundredths, as TSS1 writes them.
std::string tss1Hundredths(double value)
{
    // Capping before rounding keeps the number to four digits, so 120.0 gives 9999. The sign is
    // dropped when the value rounds to nothing: -3.25 gives "-0325", -0.004 gives " 0000".
    const long hundredths = std::lround(std::min(9999.0, std::fabs(value) * 100.0));
    char text[8];
    std::snprintf(text, sizeof text, "%c%04ld", value < 0 && hundredths != 0 ? '-' : ' ', hundredths);
    return text;
}

// Unsigned, with the letter of its sense.
std::string sensed(double value, char positive, char negative)
{
    // The sign becomes a letter, so -3.25 with 'M' and 'P' gives "3.25,P"; zero takes the positive
    // letter.
    return number(std::fabs(value), "%.2f") + "," + (value < 0 ? negative : positive);
}

void appendBigEndian(std::string& to, std::uint32_t value, int bytes)
{
    // Goes from the most significant of the low bytes down, so with three bytes 0x20340C is sent
    // as 20 34 0C whatever the host's byte order.
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(char(value >> (8 * i)));
}

// Packet counter, fine sample time, Euler angles (north-east-down) and status word: 34 bytes of data.
std::string mtData2Message(const Attitude& a)
{
    std::string items;
    // Each item is a two-byte identifier, a length and that many data bytes; here the length 02
    // covers 01 and the 07 pushed next. The items come to 5 + 7 + 15 + 7 = 34 bytes, and a changed
    // item must keep its length byte in step.
    appendBigEndian(items, 0x10200201u, 4);
    items.push_back(0x07);
    appendBigEndian(items, 0x106004u, 3);
    appendBigEndian(items, 0x00010203u, 4);
    appendBigEndian(items, 0x20340Cu, 3);
    for (const double value : {a.roll, a.pitch, a.heading}) {
        const float single = float(value);
        std::uint32_t bits;
        std::memcpy(&bits, &single, sizeof bits);
        appendBigEndian(items, bits, 4);
    }
    appendBigEndian(items, 0xE02004u, 3);
    appendBigEndian(items, 0x00000003u, 4);
    std::string message = {char(0xFA), char(0xFF), char(0x36), char(items.size())};
    message += items;
    unsigned sum = 0;
    // The sum starts after the first byte, and the last byte brings it to zero modulo 256: a sum
    // ending in 0x36 gets 0xCA, one ending in 0x00 gets 0x00.
    for (std::size_t i = 1; i < message.size(); ++i)
        sum += static_cast<unsigned char>(message[i]);
    message.push_back(char((0x100 - (sum & 0xFF)) & 0xFF));
    return message;
}

} // namespace

std::string makerLine(MakerForm form, const Attitude& a)
{
    const std::string h = number(a.heading, "%.1f"), p = number(a.pitch, "%.2f"), r = number(a.roll, "%.2f");
    switch (form) {
    case MakerForm::Tcm2:
        return framed("C" + h + "P" + p + "R" + r + "X12.5Y-3.0Z40.1T21.5E000");
    case MakerForm::DigiLog:
        return "H" + h + "P" + p + "R" + r + "\r\n";
    case MakerForm::MicroTilt:
        return "P" + p + "R" + r + "\r\n";
    case MakerForm::Togs:
        return "AH" + h + "AP" + p + "AR" + r + "\r\n";
    case MakerForm::Psxn:
        return framed("PSXN,23," + r + "," + p + "," + h + ",0.00");
    case MakerForm::Tss1:
        // Roll comes before pitch: roll 4.0 and pitch -3.25 end the line with "H 0400 -0325".
        return ":000000  0000H" + tss1Hundredths(a.roll) + " " + tss1Hundredths(a.pitch) + "\r\n";
    case MakerForm::Posii:
        return framed("POSII," + h + "," + p + "," + r);
    case MakerForm::Tro:
        return framed("PHTRO," + sensed(a.pitch, 'M', 'P') + "," + sensed(a.roll, 'T', 'B'));
    case MakerForm::Trh:
        return framed("PHTRH," + sensed(a.pitch, 'M', 'P') + "," + sensed(a.roll, 'T', 'B') + ",0.05");
    case MakerForm::Psmcs:
        return framed("PSMCS," + r + "," + p + ",0.05");
    case MakerForm::Psmcd:
        return framed("PSMCD," + r + "," + p + ",0.05," + h);
    case MakerForm::Hcc:
        return framed("HCC," + h);
    case MakerForm::MtData2:
        return mtData2Message(a);
    case MakerForm::Rnd:
        return framed("HERND," + h + "," + p + "," + r);
    case MakerForm::Did:
        return framed("PRDID," + p + "," + r + "," + h);
    }
    return {};
}

std::string rawSampleBody(const RawSample& sample)
{
    std::string body = "PHVAR";
    for (const double g : sample.gravity)
        body += "," + number(g, "%.4f");
    for (const double m : sample.magnetic)
        body += "," + number(m, "%.3f");
    for (const double offset : {sample.headingZero, sample.inclinationZeroA, sample.inclinationZeroB})
        body += "," + number(offset, "%.3f");
    return body;
}

std::string statusBody(std::uint32_t status, const Attitude& attitude, const Quaternion* turn)
{
    char word[16];
    std::snprintf(word, sizeof word, "%08X", static_cast<unsigned>(status));
    std::string body = std::string("PHVAS,") + word + "," + number(attitude.heading, "%.2f") + "," +
                       number(attitude.pitch, "%.2f") + "," + number(attitude.roll, "%.2f");
    if (turn)
        for (const double q : *turn)
            body += "," + number(q, "%.6f");
    return body;
}

std::string framed(const std::string& body, bool corrupt)
{
    return nmeasim::frame(body, corrupt);
}

std::string headingBody(Sentence sentence, double degrees)
{
    switch (sentence) {
    case Sentence::Hdg:
        return "HCHDG," + degrees1(degrees) + ",,,,";
    case Sentence::Hdt:
        return "HEHDT," + degrees1(degrees) + ",T";
    case Sentence::Hdm:
        return "HCHDM," + degrees1(degrees) + ",M";
    }
    return {};
}

AhrsSim::AhrsSim(int masterFd, Observer observer) : m_fd(masterFd), m_observer(std::move(observer))
{
    // The reader is made after every other member is initialised, because its callback uses them.
    m_reader = std::make_unique<v4peer::V4CommandReader>(masterFd, [this](const Command& c) { take(c); });
}

// The reader's thread is stopped before the log it writes into goes.
AhrsSim::~AhrsSim() { m_reader.reset(); }

void AhrsSim::sendHeading(Sentence sentence, double degrees, bool corruptChecksum)
{
    write(framed(headingBody(sentence, degrees), corruptChecksum));
}

void AhrsSim::sendRaw(const std::string& bytes) { write(bytes); }

void AhrsSim::sendStatus(std::uint32_t status, const Attitude& attitude)
{
    write(framed(statusBody(status | FromAhrs, attitude)));
}

void AhrsSim::sendCalibrationTurn(const Quaternion& turn, const Attitude& attitude)
{
    write(framed(statusBody(CalibrationAngles | FromAhrs, attitude, &turn)));
}

void AhrsSim::sendAttitude(MakerForm form, const Attitude& attitude) { write(makerLine(form, attitude)); }

void AhrsSim::sendRawSample(const RawSample& sample) { write(framed(rawSampleBody(sample))); }

void AhrsSim::sendInfo(const std::string& name, const std::string& serial, const std::string& firmware,
                       unsigned selfTest)
{
    const std::string info = framed("PHVAI," + name + "," + serial + "," + firmware + "," + std::to_string(selfTest));
    {
        // Stored before it is sent, and the lock ends before write() so that the two mutexes are
        // not held together.
        std::lock_guard<std::mutex> lock(m_commandsMutex);
        m_info = info;
    }
    write(info);
}

void AhrsSim::answerCalibration(std::uint32_t failureState)
{
    // Set before m_answering, so that a command taken once answering is on finds the chosen state.
    m_failureState = failureState;
    m_answering = true;
}

std::vector<Command> AhrsSim::commands() const
{
    std::lock_guard<std::mutex> lock(m_commandsMutex);
    return m_commands;
}

void AhrsSim::write(const std::string& bytes)
{
    if (m_silent)
        return;
    // Held for the whole loop, since a line may need several partial writes and an answer from the
    // reader's thread must not land inside it.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void AhrsSim::take(const Command& command)
{
    {
        // Logged before any answer, so whoever reads an answer finds its command in the log.
        std::lock_guard<std::mutex> lock(m_commandsMutex);
        m_commands.push_back(command);
    }
    // Only the first argument byte counts; an empty argument switches raw data off.
    if (command.type == CalculateFromRaw)
        m_rawOn = !command.payload.empty() && command.payload[0] != 0;
    if (command.type == QueryInfo) {
        std::string info;
        {
            std::lock_guard<std::mutex> lock(m_commandsMutex);
            info = m_info;
        }
        // Answered even before answerCalibration(), but not until sendInfo() has stored a
        // sentence.
        if (!info.empty())
            write(info);
    }
    // Runs with no lock held, so it may call commands() or a send method; what it sends goes out
    // before the calibration answer.
    if (m_observer)
        m_observer(command);
    if (!m_answering)
        return;
    switch (command.type) {
    case ResetMfmResults: sendStatus(ResetMfmAck); break;
    case GotoConfig: sendCalibrationTurn({1.0, 0.0, 0.0, 0.0}); break;
    case StopCalibration: sendStatus(m_failureState ? m_failureState.load() : std::uint32_t(Stopped)); break;
    case WriteResults: sendStatus(MfmSuccess); break;
    case AbortCalibration: sendStatus(MeasurementAck); break;
    default: break;
    }
}

} // namespace ahrssim

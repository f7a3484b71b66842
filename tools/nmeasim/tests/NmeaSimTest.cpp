// The simulator's sentences checked against the public sentence layout by a
// reader written here, and its player on a pseudo-terminal: the rate, the
// pause and the bad checksums as the far end of the line sees them.
#include "NmeaSim.h"

#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

using nmeasim::Sentence;

// Expects a framed line with a '*' in it; the "$" and the checksum are left out, and the address,
// such as GPGGA, is field 0.
std::vector<std::string> fieldsOf(const std::string& line)
{
    // "$BODY*HH\r\n" -> fields of BODY.
    std::vector<std::string> fields;
    const std::size_t star = line.find('*');
    std::stringstream in(line.substr(1, star - 1));
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    // getline gives no field after a last comma, so the empty one is added here. GGA ends in two
    // empty fields and would otherwise count 14 instead of 15.
    if (!line.empty() && line[star - 1] == ',')
        fields.emplace_back();
    return fields;
}

bool checksumHolds(const std::string& line)
{
    const std::size_t star = line.find('*');
    // Six characters are the shortest frame, "$*HH" with CR LF. The length is tested first, since
    // the compare at size - 2 needs at least two characters.
    if (line.size() < 6 || line[0] != '$' || star == std::string::npos || line.compare(line.size() - 2, 2, "\r\n") != 0)
        return false;
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<unsigned char>(line[i]);
    return std::strtoul(line.substr(star + 1, 2).c_str(), nullptr, 16) == sum;
}

// Each line keeps its CR LF, which checksumHolds asks for. A tail without a line end is dropped,
// so a read that stops inside a sentence adds no broken line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end + 2 - start));
    return lines;
}

TEST(NmeaSimSentences, EachSentenceHoldsItsFieldsAndChecksum)
{
    nmeasim::NmeaTrack track;
    nmeasim::Epoch epoch = track.at(1500);
    struct Case {
        Sentence sentence;
        const char* address;
        // Counts the address as well.
        std::size_t fields;
    };
    // GSV has 1 address, 3 counts and 4 x 4 satellite fields, 20 in all; both of its sentences are
    // full with eight satellites. GSA has the address, 2 modes, 12 slots and 3 dilutions, which
    // makes 18.
    const Case cases[] = {
        {Sentence::Gga, "GPGGA", 15}, {Sentence::Rmc, "GPRMC", 13}, {Sentence::Gll, "GPGLL", 8},
        {Sentence::Vtg, "GPVTG", 10}, {Sentence::Hdt, "GPHDT", 3},  {Sentence::Gsa, "GPGSA", 18},
        {Sentence::Gsv, "GPGSV", 20}, {Sentence::Zda, "GPZDA", 7},
    };
    for (const Case& c : cases) {
        for (const std::string& body : nmeasim::bodiesFor(c.sentence, epoch)) {
            const std::string line = nmeasim::frame(body);
            SCOPED_TRACE(line);
            EXPECT_TRUE(checksumHolds(line));
            // The same body with a wrong sum has to fail, which shows that the check above can
            // tell the two apart.
            EXPECT_FALSE(checksumHolds(nmeasim::frame(body, true)));
            const auto fields = fieldsOf(line);
            EXPECT_EQ(fields[0], c.address);
            EXPECT_EQ(fields.size(), c.fields);
        }
    }
    // 12:00:01.50 UTC on 1 June 2026, 57°09' N 2°05.4' W at the start.
    const auto gga = fieldsOf(nmeasim::frame(nmeasim::bodiesFor(Sentence::Gga, track.at(0))[0]));
    EXPECT_EQ(gga[1], "120000.00");
    // 0.15 of a degree is 9 minutes. For the longitude 0.09 of a degree is 5.4 minutes, and its
    // negative sign shows only as W.
    EXPECT_EQ(gga[2], "5709.00000");
    EXPECT_EQ(gga[3], "N");
    EXPECT_EQ(gga[4], "00205.40000");
    EXPECT_EQ(gga[5], "W");
    EXPECT_EQ(gga[7], "08");
    EXPECT_EQ(gga[8], "0.87654321");
    EXPECT_EQ(fieldsOf(nmeasim::frame(nmeasim::bodiesFor(Sentence::Zda, epoch)[0]))[1], "120001.50");
    // Eight satellites: two GSV sentences of four.
    EXPECT_EQ(nmeasim::bodiesFor(Sentence::Gsv, epoch).size(), 2u);

    // A 2-D fix: mode 2 in GSA, no height in GGA.
    epoch.fix2D = true;
    EXPECT_EQ(fieldsOf(nmeasim::frame(nmeasim::bodiesFor(Sentence::Gsa, epoch)[0]))[2], "2");
    EXPECT_EQ(fieldsOf(nmeasim::frame(nmeasim::bodiesFor(Sentence::Gga, epoch)[0]))[9], "");
}

TEST(NmeaSimSentences, TheTrackRunsItsCourseAndSpeed)
{
    nmeasim::NmeaTrack track;
    // One hour at 5 knots on 045: 5 nautical miles, 3.5355' north.
    const nmeasim::Epoch later = track.at(3600000);
    // A minute of latitude is one nautical mile on this track, so the northward part in minutes is
    // 5 x cos 45°, or 3.5355.
    EXPECT_NEAR((later.latitudeDeg - track.start().latitudeDeg) * 60.0, 5.0 * std::sqrt(0.5), 1e-9);
    // Only the direction is checked: the size also depends on the cosine of the latitude.
    EXPECT_GT(later.longitudeDeg, track.start().longitudeDeg);
    EXPECT_EQ(later.utcSeconds, track.start().utcSeconds + 3600);
}

// Holds the far end of a pseudo-terminal open for reading while a test's simulator writes to the
// master. The reader is closed in TearDown, before the terminal itself goes.
class NmeaSimOnLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        reader = ::open(line.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
    }
    void TearDown() override
    {
        if (reader >= 0)
            ::close(reader);
    }
    // Reads until the line has been quiet for 200 ms. At 10 Hz an epoch comes every 100 ms, so the
    // player must be paused or stopped first, or this would keep reading.
    std::string drain()
    {
        std::string text;
        char buffer[4096];
        for (;;) {
            pollfd p{reader, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                return text;
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }

    testsupport::PseudoTerminal line;
    int reader = -1;
};

TEST_F(NmeaSimOnLine, ItPlaysAtItsRateFallsSilentWhenPausedAndCanSendBadChecksums)
{
    nmeasim::Options options;
    options.rateHz = 10;
    options.sentences = {Sentence::Gga, Sentence::Rmc};
    nmeasim::NmeaSim sim(line.masterFd(), options);
    sim.start();
    // Five epochs of two sentences are the ten lines asked for below.
    ASSERT_TRUE(sim.waitForEpochs(5, std::chrono::seconds(30)));
    sim.setPaused(true);
    // Read after the pause is set, yet an epoch that had begun by then may still be finished and
    // counted, hence the allowance of one below.
    const std::uint64_t atPause = sim.epochsWritten();
    std::string text = drain();
    auto lines = linesOf(text);
    ASSERT_GE(lines.size(), 10u);
    for (const std::string& l : lines)
        EXPECT_TRUE(checksumHolds(l)) << l;
    // Ten epochs a second: the fix times of consecutive GGAs are 0.1 s apart.
    const auto first = fieldsOf(lines[0]);
    const auto second = fieldsOf(lines[2]);
    ASSERT_EQ(first[0], "GPGGA");
    ASSERT_EQ(second[0], "GPGGA");
    // The times are compared as plain hhmmss.cc numbers, 120000.00 and 120000.10, which works
    // while both lie in the same minute.
    EXPECT_NEAR(std::atof(second[1].c_str()) - std::atof(first[1].c_str()), 0.1, 1e-6);

    // Paused: no epoch beyond the one that may have been on its way.
    drain();
    EXPECT_LE(sim.epochsWritten(), atPause + 1);
    EXPECT_TRUE(drain().empty());

    // Set before the pause ends, so the epochs that follow carry bad sums from the first one on.
    sim.setBadChecksums(true);
    sim.setPaused(false);
    ASSERT_TRUE(sim.waitForEpochs(sim.epochsWritten() + 2, std::chrono::seconds(30)));
    // Stopped before draining, so that the line falls quiet and the last line read is a complete
    // one.
    sim.stop();
    lines = linesOf(drain());
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(checksumHolds(lines.back()));
}

} // namespace

namespace {

// What one call of writeEpoch put on a pipe.
std::string written(nmeasim::NmeaSim& sim, int readEnd)
{
    EXPECT_TRUE(sim.writeEpoch());
    std::string text;
    char buffer[4096];
    // Ends when the pipe is empty: its read end is non-blocking, so read gives -1 there. On a
    // blocking pipe this would wait for ever, as the write end stays open.
    for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    return text;
}

TEST(NmeaSimLineFaults, EpochsAreCutAndFollowedByGarbageAsAskedAndAlikeForOneSeed)
{
    nmeasim::Options options;
    options.rateHz = 1;
    options.cutEvery = 2;
    options.garbageEvery = 3;
    options.faultSeed = 5;
    std::string runs[2];
    // The same six epochs are played twice from one seed, and everything written is kept for the
    // comparison at the end.
    for (std::string& run : runs) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
        nmeasim::NmeaSim sim(pipeEnds[1], options);
        // Serves only for epochText, which writes nothing, so it needs no line and gets -1. It
        // shares all options but the faults and gives the undamaged text to compare with.
        nmeasim::NmeaSim reference(-1, [&] {
            nmeasim::Options clean = options;
            clean.cutEvery = clean.garbageEvery = 0;
            return clean;
        }());
        for (int epoch = 1; epoch <= 6; ++epoch) {
            // At 1 Hz epoch 1 is at 0 ms, so epoch n is at (n - 1) x 1000 ms.
            const std::string full = reference.epochText((epoch - 1) * 1000);
            const std::string text = written(sim, pipeEnds[0]);
            run += text;
            // Epochs 1 and 5 are untouched, 2 and 4 are cut, 3 is followed by garbage, and 6 is
            // both cut and followed by garbage.
            const bool cut = epoch % 2 == 0, garbage = epoch % 3 == 0;
            if (!cut && !garbage) {
                EXPECT_EQ(text, full) << epoch;
                for (const std::string& line : linesOf(text))
                    EXPECT_TRUE(checksumHolds(line)) << line;
            } else if (cut && !garbage) {
                EXPECT_LT(text.size(), full.size()) << epoch;
                // What remains of a cut epoch must be the beginning of the full text, with nothing
                // changed before the cut.
                EXPECT_EQ(full.compare(0, text.size(), text), 0) << epoch;
            } else if (garbage && !cut) {
                // The shortest burst is 16 bytes plus the line break, 18 in all, so the text must
                // be more than 16 longer than the full epoch.
                ASSERT_GT(text.size(), full.size() + 16) << epoch;
                EXPECT_EQ(text.compare(0, full.size(), full), 0) << epoch;
                EXPECT_EQ(text.compare(text.size() - 2, 2, "\r\n"), 0) << epoch;
            } else {
                EXPECT_NE(text.compare(0, full.size(), full), 0) << "epoch 6 is cut before its garbage";
            }
        }
        EXPECT_EQ(sim.epochsWritten(), 6u);
        // Epochs 1, 3 and 5: garbage after an epoch leaves it whole, while a cut does not.
        EXPECT_EQ(sim.wholeEpochsWritten(), 3u);
        sim.clearLineFaults();
        // The seventh epoch is at 6000 ms: cut or not, each epoch before it moved the track on by
        // its full period.
        EXPECT_EQ(written(sim, pipeEnds[0]), reference.epochText(6000));
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
    }
    // The cut places and the random bytes come from the seeded generator alone, so both runs must
    // match byte for byte.
    EXPECT_EQ(runs[0], runs[1]);
}

} // namespace

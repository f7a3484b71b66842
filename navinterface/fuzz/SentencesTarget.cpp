// Every text decoder on one input: the first byte chooses the decoder
// (GPS, compass and attitude text or binary, auxiliary text or message,
// sonar head data), the rest is the text or message.
#include "parsers/AuxProcessor.h"
#include "parsers/CompassProcessor.h"
#include "parsers/GpsProcessor.h"
#include "parsers/SonarProcessor.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Decoded values are added to a volatile sum so that an optimising build can't drop the reads of
// the results.
volatile double g_sum = 0;
// A constant time keeps runs repeatable: the same input gives the GPS decoder the same clock
// reading.
double fixedClock() { return 46000.5; }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // The choice wraps round, so a first byte of 7 picks case 2 with the same text that byte 2
    // would.
    switch (choice % 5) {
    case 0: {
        zephalnav::GpsProcessor gps(&fixedClock);
        gps.processSentence(text);
        g_sum = g_sum + gps.record().Latitude + gps.record().FixTime;
        break;
    }
    case 1: {
        zephalnav::CompassProcessor compass;
        compass.setDepthHandler([](double d) { g_sum = g_sum + d; });
        compass.processText(text, true, 0);
        g_sum = g_sum + compass.record().Heading;
        break;
    }
    case 2: {
        // Static, so whatever this decoder keeps carries over from one input to the next. The GPS,
        // compass and sonar decoders start afresh each time, and case 3 has an instance of its
        // own.
        static zephalnav::AuxProcessor aux(std::make_unique<zephalnav::CtdProcessor>("/nonexistent"));
        aux.processText(text, 0);
        g_sum = g_sum + aux.record().Depth;
        break;
    }
    case 3: {
        static zephalnav::AuxProcessor aux(std::make_unique<zephalnav::CtdProcessor>("/nonexistent"));
        aux.processMessage(data + 1, size - 1, 0);
        g_sum = g_sum + aux.record().SounderRange;
        break;
    }
    case 4: {
        // The heap copy holds exactly size - 1 bytes, so a memory checker can catch a read past
        // the message's end.
        std::vector<uint8_t> msg(data + 1, data + size);
        zephalnav::SonarProcessor sonar;
        if (sonar.decode(msg.data(), msg.size())) {
            // AfterSamplesPos is one past the last sample, so it may equal the message size but
            // not exceed it.
            if (sonar.AfterSamplesPos > msg.size())
                std::abort();
            for (std::size_t i = sonar.FirstSamplePos; i < sonar.AfterSamplesPos; ++i)
                g_sum = g_sum + msg[i];
            std::size_t position = sonar.AfterSamplesPos, remaining = static_cast<std::size_t>(sonar.TrailingBytes);
            // The cap of 16 rounds bounds the work if nextItem keeps succeeding; the position is
            // checked after each success.
            for (int i = 0; i < 16 && sonar.nextItem(position, remaining); ++i)
                if (position > msg.size())
                    std::abort();
        }
        break;
    }
    }
    return 0;
}

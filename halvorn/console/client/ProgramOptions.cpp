/*
 * Reads the command line from left to right into a ProgramOptions and throws at the first argument
 * it cannot accept. Numbers go through wholeNumber, which checks their range, and options that
 * depend on each other are compared only after the last argument, so their order does not matter.
 * usageText states the same limits and defaults in words of its own, so a change to either has to
 * be made in both.
 */
#include "client/ProgramOptions.h"

#include <cerrno>
#include <cstdlib>

namespace consoleclient {

namespace {

// 604800 seconds, the figure the usage text gives as the upper limit.
constexpr long kMaxSeconds = 7L * 24 * 3600;

// Both bounds are allowed values. The whole text has to be used up: "12x" fails because strtol
// stops at the x. The exception names the option, the range and the text given.
long wholeNumber(const std::string& option, const std::string& text, long min, long max)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would make a good number fail.
    errno = 0;
    const long value = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
    // The test for empty text has to come first: strtol was not called then, and `end` is still
    // null.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < min || value > max)
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", not \"" + text + "\"");
    return value;
}

} // namespace

std::string usageText()
{
    return "usage: halvorn-console [options]\n"
           "Runs Halvorn's back end without a window and prints every message it publishes,\n"
           "one line each, on standard output: sonar status, device state, images and what\n"
           "the recorders report. A sonar that appears is asked to ping. The run ends with\n"
           "a summary line:\n"
           "  summary: images=N lost-lines=P% recorded=R duration=S.Ss\n"
           "(images printed, the highest lost-line share a sonar reported, images the\n"
           "recorder wrote, and the run's length).\n"
           "A recording that a killed or crashed run left open is told of once, at the\n"
           "next start (\"interrupted recording kept in FOLDER\"); its files stay as they\n"
           "were left.\n"
           "\n"
           "options:\n"
           "  --seconds N            stop after N seconds, 0 to 604800 (default 0: run until\n"
           "                         interrupted, or until a replay has ended)\n"
           "  --performance-level L  send performance level 0 to 3 to every sonar (default:\n"
           "                         leave the sonar's own)\n"
           "  --listen-only          leave the sonars as they are instead of asking them to ping\n"
           "  --record FOLDER        record every node's messages into FOLDER while running\n"
           "  --record-format F      ecd (the default: .ecd files) or log-set (a .cfg\n"
           "                         description and .dat data files).\n"
           "                         A log set that fills its disk stops (\"disk full at FILE:\n"
           "                         recording stopped after N records\") and records again\n"
           "                         in FOLDER once 4 MiB are free.\n"
           "  --replay FILE          replay an .ecd file, or a log set given by its .cfg or .dat\n"
           "                         file, and end after its last record\n"
           "  --log FILE             append the back end's log (from severity info on) to FILE;\n"
           "                         without it, its warnings and errors go to standard error\n"
           "  -h, --help             this text\n"
           "\n"
           "exit status: 0 when the run ended as asked; 1 when the back end, the recorder\n"
           "or the replay failed, with one line on standard error saying why; 2 for a bad\n"
           "command line.\n";
}

// An option given twice keeps its last value: "--seconds 5 --seconds 9" runs for 9. Help only sets
// a flag and parsing goes on, so a bad argument after it still throws.
ProgramOptions parseProgramOptions(const std::vector<std::string>& arguments)
{
    ProgramOptions o;
    // Remembers that the format was named at all, which the stored format cannot tell:
    // "--record-format ecd" stores the same value as the default.
    bool formatGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Moves i on to the value, so the loop's own step then passes over it; call it once per
        // option. `a` still refers to the option afterwards. Whatever follows is taken as the
        // value, even if it looks like an option: "--log --seconds" names a log file "--seconds".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(a + " needs a value");
            return arguments[++i];
        };
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--seconds") {
            o.seconds = std::chrono::seconds(wholeNumber(a, value(), 0, kMaxSeconds));
        } else if (a == "--performance-level") {
            o.client.performanceLevel = static_cast<int>(wholeNumber(a, value(), 0, 3));
        } else if (a == "--listen-only") {
            o.client.bringOnline = false;
        } else if (a == "--record") {
            o.client.recordFolder = value();
            // An empty folder is refused because the checks after the loop take an empty string to
            // mean that the option was not given.
            if (o.client.recordFolder.empty())
                throw std::invalid_argument("--record needs a folder");
        } else if (a == "--record-format") {
            const std::string& format = value();
            // The names are compared exactly, so "ECD" is refused.
            if (format == "ecd")
                o.client.recordingFormat = RecordingFormat::Ecd;
            else if (format == "log-set")
                o.client.recordingFormat = RecordingFormat::LogSet;
            else
                throw std::invalid_argument("--record-format is ecd or log-set, not \"" + format + "\"");
            formatGiven = true;
        } else if (a == "--replay") {
            o.client.replayFile = value();
            if (o.client.replayFile.empty())
                throw std::invalid_argument("--replay needs a file");
        } else if (a == "--log") {
            o.logFile = value();
            if (o.logFile.empty())
                throw std::invalid_argument("--log needs a file");
        } else {
            throw std::invalid_argument("unknown argument \"" + a + "\"");
        }
    }
    // Checked after the loop so that the pair is refused whichever of the two comes first.
    if (!o.client.recordFolder.empty() && !o.client.replayFile.empty())
        throw std::invalid_argument("--record and --replay cannot be used together");
    // A format without a folder would have no effect, so it is reported as an error instead of
    // being ignored.
    if (formatGiven && o.client.recordFolder.empty())
        throw std::invalid_argument("--record-format needs --record");
    return o;
}

} // namespace consoleclient

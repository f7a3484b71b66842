// The child-process helper: its two streams read apart or together, exit
// statuses, and a child ended by a signal.

#include "support/ChildProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

using testsupport::ChildOutput;
using testsupport::ChildProgram;
using namespace std::chrono_literals;

namespace {

// Writes to standard output, then standard error, then standard output again.
const std::vector<std::string> kInterleaved { "-c", "echo one; echo two >&2; echo three; exit 3" };

TEST(ChildProgram, StreamsAreReadApartOrTogether)
{
    struct Case {
        ChildOutput output;
        const char* out;
        const char* err;
    } cases[] = {
        { ChildOutput::Separate, "one\nthree\n", "two\n" },
        { ChildOutput::Merged, "one\ntwo\nthree\n", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output == ChildOutput::Merged ? "merged" : "separate");
        ChildProgram child("/bin/sh", kInterleaved, c.output);
        const auto status = child.finish(30s);
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, 3);
        EXPECT_EQ(child.out(), c.out);
        EXPECT_EQ(child.err(), c.err);
    }
}

TEST(ChildProgram, WaitsForOutputAndReportsAChildEndedBySignalAsNoExit)
{
    ChildProgram child("/bin/sh", { "-c", "echo ready; exec sleep 600" }, ChildOutput::Merged);
    ASSERT_TRUE(child.waitForOutput("ready", 30s)) << child.out();
    child.signal(SIGKILL);
    EXPECT_FALSE(child.finish(30s)) << "killed, not exited";
}

TEST(ChildProgram, AProgramThatCannotStartThrows)
{
    EXPECT_THROW(ChildProgram("/nonexistent/program", {}), std::runtime_error);
}

} // namespace

#pragma once
// The sonarsim program's way to end: on SIGTERM it exits on its own, status 0.

#include "support/ChildProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace sonarsim::testing {

inline ::testing::AssertionResult stopsCleanlyOnSignal(testsupport::ChildProgram& program,
                                                       std::chrono::milliseconds deadline)
{
    program.signal(SIGTERM);
    const auto status = program.finish(deadline);
    if (!status)
        return ::testing::AssertionFailure() << "did not exit: " << program.out();
    if (*status != 0)
        return ::testing::AssertionFailure() << "status " << *status << ": " << program.out();
    return ::testing::AssertionSuccess();
}

} // namespace sonarsim::testing

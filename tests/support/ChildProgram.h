#pragma once
// A program run by a test as a child process, its standard output and
// standard error read apart, or together as one stream in the order the
// child wrote them. A child still running when the object goes is ended with
// SIGTERM (then SIGKILL) and reaped.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

enum class ChildOutput {
    Separate,   // out() and err() each hold their own stream
    Merged,     // out() holds both streams; err() stays empty
};

class ChildProgram {
public:
    // Starts `program` with `arguments`; throws std::runtime_error when it cannot.
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 ChildOutput output = ChildOutput::Separate);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Reads both outputs until standard output holds `text`; false at the
    // deadline or when the output ended first.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds deadline);
    // Sends the child the signal `number`.
    void signal(int number);
    // Reads both outputs to their end and reaps the child: its exit status, or
    // nothing when it did not end on its own (by exit) before the deadline.
    std::optional<int> finish(std::chrono::milliseconds deadline);

    const std::string& out() const { return m_out; }
    const std::string& err() const { return m_err; }

private:
    bool readSome(std::chrono::steady_clock::time_point end);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_out;
    std::string m_err;
    bool m_reaped = false;
};

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

} // namespace testsupport

// The real program recording a sonar behind a faulty network: datagrams
// dropped, duplicated, held back, cut short and damaged, or the sonar falling
// silent for a while. The program keeps running and its GUI loop turning
// (its watchdog probes the loop every 100 ms), the recording stays whole, and
// once the sonar is good again it records on.
#include "RecordingRun.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace programtest;

struct Fault {
    const char* name;
    QStringList simulatorArguments;
    const char* goodAgain;   // the simulator's line when the fault is over
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// A stall, not slowness: under the sanitizers on a loaded machine the loop
// answers in up to 4-5 s while it paints large fans in software.
constexpr int kLongestGuiAnswerMs = 10000;

struct FaultySimulator {
    explicit FaultySimulator(const QStringList& faults)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(SONARSIM_PROGRAM, QStringList {"--ids", "100", "--model", "30", "--interval-ms", "200",
                                                     "--ping-rate", "20", "--ping-beams", "256", "--ping-lines", "200",
                                                     "--ping-transducer-bit", "0", "--run-time", "900", "--fault-seed", "7"}
                                            + faults);
        process.waitForStarted();
    }
    ~FaultySimulator()
    {
        process.terminate();
        process.waitForFinished(30000);
    }
    QString output()
    {
        process.waitForReadyRead(0);
        m_output += QString::fromLocal8Bit(process.readAllStandardOutput());
        return m_output;
    }
    QProcess process;

private:
    QString m_output;
};

class ProgramWithAFaultySonar : public ::testing::TestWithParam<Fault> {};

TEST_P(ProgramWithAFaultySonar, KeepsRunningAndRecordingWholeAndRecordsOnOnceTheSonarIsGood)
{
    const Fault& fault = GetParam();
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    prepareRecordingRun(sandbox, recordings, 0);
    FaultySimulator sonar(fault.simulatorArguments);
    ASSERT_EQ(sonar.process.state(), QProcess::Running);
    Program program(sandbox, {});

    // The fault runs its course while the program records.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            return sonar.output().contains(fault.goodAgain) || !program.running();
        },
        kWindowWait, 20ms))
        << sonar.output().toStdString() << program.errorOutput().toStdString();
    ASSERT_TRUE(program.running()) << program.errorOutput().toStdString();
    QStringList files;
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            files = filesUnder(recordings, ".dat");
            return !files.isEmpty();
        },
        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    ASSERT_EQ(files.size(), 1) << program.errorOutput().toStdString();
    const QString file = files.front();

    // The sonar good again: about 20 more pings of 51 kB recorded.
    const qint64 atRecovery = QFileInfo(file).size();
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            return QFileInfo(file).size() > atRecovery + 1'000'000;
        },
        kWindowWait, 20ms))
        << atRecovery << " bytes at the recovery, " << QFileInfo(file).size() << " now\n"
        << program.errorOutput().toStdString();

    program.signal(SIGTERM);
    const auto code = program.exitCode();
    ASSERT_TRUE(code) << program.errorOutput().toStdString();
    EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    const QString output = program.errorOutput();
    const auto longest = longestGuiAnswer(output);
    ASSERT_TRUE(longest) << output.toStdString();
    EXPECT_LT(*longest, kLongestGuiAnswerMs) << output.toStdString();
    std::cout << fault.name << ": longest GUI loop answer " << *longest << " ms; " << blockedWaits(output).size()
              << " blocked GUI waits; simulator: " << sonar.output().split('\n').filter("faults").join(" | ").toStdString()
              << std::endl;

    const QString kept = QFileInfo::exists(file) ? file : fromArchive(file, sandbox.path());
    ASSERT_FALSE(kept.isEmpty()) << file.toStdString() << " is gone and in no archive";
    EXPECT_EQ(logSetFileFault(kept), "") << file.toStdString();
    EXPECT_GT(logSetRecords(kept).size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ProgramWithAFaultySonar,
    ::testing::Values(Fault {"OnePercentDropped", {"--drop", "1", "--faults-for", "12"}, "faults over"},
                      Fault {"TenPercentDroppedAndTheRestMangled",
                             {"--drop", "10", "--duplicate", "5", "--reorder", "5", "--truncate", "1", "--corrupt", "1",
                              "--faults-for", "12"},
                             "faults over"},
                      Fault {"FallsSilent", {"--stall-at", "6", "--stall-for", "8"}, "speaking again"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace

#pragma once
// An acoustic modem at the far end of a serial line (a pseudo-terminal's
// master side): it reads the '@'-framed V4 commands the program sends and
// notes each with the line's baud rate at its arrival; a restart into the
// configuration mode (command 20) makes it answer, once the line runs at
// its configuration rate, with its alive status, version, FPGA version and
// user configuration block, and keep reporting alive; a new block (command
// 4) or a reboot (command 6) puts it back into its operating mode, where it
// is silent. Written from the records' byte layouts; a test fixture, never
// shipped.

#include "NavHubSim.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace navhubsim {

constexpr std::uint8_t kModemNode = 85;
constexpr std::size_t kModemUserConfigSize = 76;

struct ModemCommand {
    std::uint8_t code = 0;
    std::uint8_t node = 0;
    Bytes payload;
    int baud = 0;   // the line's rate when the command arrived
    std::chrono::steady_clock::time_point at;
};

// The modem's block as a new modem holds it.
Bytes defaultModemUserConfig();

class ModemSim {
public:
    // `line` is the master side of the pseudo-terminal; it stays the caller's.
    explicit ModemSim(int line, int configurationBaud = 57600);
    ~ModemSim();
    ModemSim(const ModemSim&) = delete;
    ModemSim& operator=(const ModemSim&) = delete;

    // The line's rate as the program set it (0 when unknown).
    int lineBaud() const;
    std::vector<ModemCommand> received() const;
    // Waits for the `count`-th command of that code and gives it.
    bool waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout, ModemCommand* out = nullptr,
                        std::size_t count = 1) const;
    // Waits until the line runs at `baud`; the time it did first, else nothing.
    bool waitForBaud(int baud, std::chrono::milliseconds timeout) const;
    bool inConfigurationMode() const;
    Bytes userConfig() const;

    // A battery modem reports its voltage, power flags and ID switch in its alive status.
    void setBattery(std::uint16_t millivolts, std::uint8_t powerFlags, std::uint8_t idSwitch);
    void setUserConfig(const Bytes& block);
    void sendAlive();
    void sendReplies();

private:
    void serve();
    void takeBytes(const std::uint8_t* bytes, std::size_t count);
    void act(const ModemCommand& command);
    void write(const Bytes& bytes);

    int m_line;
    int m_configurationBaud;
    int m_stop[2] = {-1, -1};
    Bytes m_pending;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<ModemCommand> m_received;
    Bytes m_userConfig;
    bool m_configuration = false;
    bool m_answerWhenAtRate = false;
    bool m_battery = false;
    std::uint16_t m_voltage = 0;
    std::uint8_t m_powerFlags = 0;
    std::uint8_t m_idSwitch = 0;
    std::mutex m_writeMutex;
    std::thread m_thread;
};

} // namespace navhubsim

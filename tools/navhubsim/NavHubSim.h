#pragma once
// A navigation hub at the far end of the program's simulated hub ports: it
// serves the two local message sockets the program connects to in its
// simulator navigation mode ("PHANTRA2_HUB_HS", the hub's main port, and
// "PHANTRA2_HUB_E"), sends the hub's '@'-framed V4 reports (alive status,
// version, user configuration, ping notices, position fixes, interrogation
// and diver status, heading, position, raw AHRS samples), and reads the
// commands the program sends, keeping each with its whole packet and answering the configuration query, the new
// configuration, the reboot, the diver alarm acknowledgement and the
// receivers' calibration and zero calibration as a hub does; the AHRS behind
// it answers its own configuration query and block, and its calibration
// commands with heading records carrying its acknowledgements (configuration
// mode, field-mapping reset, success after a stop and after writing, back to
// measurement after an abort) and, after the field-mapping reset, the
// calibration angles of a full turn. Commands arrive on any of the three
// sockets: the hub's main port ("PHANTRA2_HUB_MAIN", where the program sends
// them as on a real hub), its high-speed port and its extension. Written from
// the records' byte layouts; a test fixture and demonstration tool, never
// shipped.

#include <atomic>
#include <chrono>
#include <memory>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace navhubsim {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kHubNode = 90;
constexpr std::size_t kFixSize = 199;
constexpr std::size_t kUserConfigSize = 153;
constexpr std::uint8_t kAhrsNode = 76;
constexpr std::size_t kAhrsConfigSize = 236;

// The V4 message types of the hub's reports.
enum Report : std::uint8_t {
    ReportVersion = 1,
    ReportUserConfig = 6,
    ReportAlive = 0x0A,
    ReportFpgaVersion = 57,
    ReportFpgaCalibration = 63,
    ReportFix = 0x30,
    ReportPing = 0x31,
    ReportInterrogation = 0x32,
    ReportDiverStatus = 0x33,
    ReportAhrsRaw = 0x34,
    ReportHeading = 0x35,
    ReportPosition = 0x36,
    ReportDiagnostics = 0x37,
};

// Command codes the hub acts on.
enum CommandCode : std::uint8_t {
    CommandNavConfig = 0,   // the processing settings (kNavConfigSize bytes, see NavProcessing)
    CommandUserConfig = 4,
    CommandReboot = 6,
    CommandOutputs = 9,     // the data-output routing (296 bytes)
    CommandDiverAlarmAck = 18,
    CommandQueryUserConfig = 19,
    CommandStopAhrsCalibration = 27,
    CommandAbortAhrsCalibration = 28,
    CommandAhrsConfigMode = 29,
    CommandWriteAhrsResults = 31,
    CommandResetAhrsOrientation = 32,
    CommandAhrsNoRotation = 40,
    CommandResetAhrsHeading = 41,
    CommandFixToOutputs = 44,       // a position fix (199 bytes) for the hub's data outputs
    CommandHeadingToOutputs = 45,   // a heading record (112 bytes) for the hub's data outputs
    CommandFpgaCalibrate = 46,
    CommandFpgaZeroCalibrate = 47,
    CommandAhrsBaudRate = 50,
    CommandResetMfm = 51,
};

// The flags of a heading record by which the AHRS answers its calibration commands.
enum AhrsNotice : std::uint32_t {
    NoticeConfigAck = 0x10,
    NoticeMeasurementAck = 0x20,
    NoticeMfmSuccess = 0x40,
    NoticeCalibrationAngles = 0x80,
    NoticeResetMfmAck = 0x200000,
};
// The steps of the sensor's turn about the vertical the AHRS reports after its
// field-mapping reset: one per ring sector and one more.
constexpr int kCalibrationTurnSteps = 49;

// The receivers' calibration the hub reports after a calibration.
constexpr std::int16_t kCalibrationValues[4] = {412, -388, 405, -397};
constexpr std::int16_t kCalibrationQualities[4] = {98, 97, 99, 96};

// The processing settings the program sends the hub, as they lie in the
// command's 469 bytes (little-endian): the units to interrogate as a mask at
// 0, bit n for unit n; float32 speed of sound at 4, range at 8, ping rate at
// 12; offline at 16; speed-of-sound mode at 17, float64 fixed speed of sound
// at 18; float32 transducer offsets x, y, z at 26, float64 rotation at 38;
// fixed platform at 46 with float64 latitude, longitude, height at 47;
// position filter at 71.
constexpr std::size_t kNavConfigSize = 469;
struct NavProcessing {
    std::uint32_t unitMask = 0;
    float vos = 0.0f;
    float range = 0.0f;
    float pingRate = 0.0f;
    bool offline = false;
    std::uint8_t sosMode = 0;
    double fixedVos = 0.0;
    float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
    double rotation = 0.0;
    bool fixedPlatform = false;
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    bool positionFilter = false;
};
// The settings of a command's payload; nothing for a payload of another size.
std::optional<NavProcessing> navProcessingOf(const Bytes& payload);

// The socket a command came in on.
enum class Socket : std::uint8_t { Main, Extension, Command };

struct Command {
    std::uint8_t code = 0;
    std::uint8_t node = 0;   // the node the command is addressed to
    Bytes payload;
    Socket socket = Socket::Main;
    Bytes packet;            // the whole packet as it came, after '@' and the length digits
};

// One line for a received command: the socket, the code, the node and the packet in hex.
std::string commandLine(const Command& command);

// One fix of one unit, as the hub's processing reports it.
struct UnitFix {
    std::uint16_t unit = 1;
    bool replyOk = true;
    double offsetX = 0.0;   // metres to starboard of the transducer
    double offsetY = 0.0;   // metres ahead
    double offsetZ = 0.0;   // metres down
    double latitude = 0.0;  // 0, 0: no geographic position
    double longitude = 0.0;
    double depth = 0.0;
};

// The 199-byte fix record (a V4 message of its own) of `fix`.
Bytes fixRecord(const UnitFix& fix);
// '@', the packet length in 4 hex digits, the packet: 16-bit length, the
// sender (90), 0xFF (the surface), length - 5, type, 0x80, 90, payload.
Bytes frame(std::uint8_t type, const Bytes& payload);
// The same from another V4 node (`node` at bytes 2 and 7).
Bytes frameFrom(std::uint8_t node, std::uint8_t type, const Bytes& payload);
// '@' and the length in 4 hex digits before a whole packet.
Bytes framePacket(const Bytes& packet);
// The hub's user configuration block as a new hub holds it.
Bytes defaultUserConfig();
// The configuration block (236 bytes) of the AHRS behind the hub: serial
// 0123-4567, 10 Hz (divider 1152, prescaler 9), "NMEA (DID)" output,
// filter 41, firmware 1.2.3 build 45 revision 6789, every self test passed
// but the magnetometer's X axis.
Bytes defaultAhrsConfig();

// The socket folder the program uses: $XDG_RUNTIME_DIR/halvorn, else /tmp/halvorn-<uid>.
std::string defaultSocketDirectory();

class NavHubSim {
public:
    static constexpr const char* kMainPipe = "PHANTRA2_HUB_HS";
    static constexpr const char* kExtensionPipe = "PHANTRA2_HUB_E";
    static constexpr const char* kCommandPipe = "PHANTRA2_HUB_MAIN";

    // Listens on both sockets in `directory` (made private when missing);
    // throws std::runtime_error when it cannot.
    explicit NavHubSim(const std::string& directory = defaultSocketDirectory());
    ~NavHubSim();
    NavHubSim(const NavHubSim&) = delete;
    NavHubSim& operator=(const NavHubSim&) = delete;

    // Waits until the program has connected to the main socket.
    bool waitForConnection(std::chrono::milliseconds timeout) const;
    bool connected() const;
    // How often the program has connected to the extension socket ("Hub E"), and whether it is now.
    int extensionConnections() const;
    bool extensionConnected() const;

    std::vector<Command> received() const;
    // Waits for a command of that code (counting earlier ones) and gives the last such.
    bool waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout, Command* out = nullptr) const;
    Bytes userConfig() const;

    // `asksForConfig` sets the top bit of packet byte 15.
    void sendAlive(bool asksForConfig = false);
    void sendVersion(std::uint8_t major = 3, std::uint32_t middle = 0x00010203, std::uint16_t minor = 7);
    void sendUserConfig();
    void sendFpgaVersion(std::uint8_t version = 5, std::uint16_t checksum = 0x1234);
    // The 74-byte calibration reply: calibrated flag, four entries' values and qualities (zero when not calibrated).
    void sendFpgaCalibration(bool calibrated);
    void sendPing(std::uint32_t pingId);
    void sendFix(const UnitFix& fix);
    void sendInterrogationStatus(std::uint32_t status);
    void sendDiverStatus(std::uint8_t unit, std::uint8_t status);
    // Heading, pitch and roll in degrees; the record marks all three valid.
    void sendHeading(double heading, double pitch, double roll);
    // A heading record with only these flags (an acknowledgement or notice of the AHRS).
    void sendAhrsNotice(std::uint32_t flags);
    // A record of calibration angles: the sensor's Z axis turned `degrees` about the vertical.
    void sendCalibrationAngles(double degrees);
    void sendPosition(double latitude, double longitude);
    // A diagnostics record of `length` bytes.
    void sendDiagnostics(std::size_t length = 40);
    // The AHRS behind the hub: its block (defaultAhrsConfig until the program
    // sends another), and its reply from its own node (76) through the hub,
    // also sent when the program asks for it or sends it a new block.
    Bytes ahrsConfig() const;
    // The model name the AHRS's block carries (at most 23 characters).
    void setAhrsModelName(const std::string& name);
    void sendAhrsConfig();
    void sendAhrsRaw(float magX, float magY, float magZ, float grvX, float grvY, float grvZ);
    // The diver statuses the hub answered acknowledgements with (status 3).
    std::vector<std::uint8_t> acknowledgedUnits() const;
    // Whether the hub interrogates `unit`: every unit until the window names
    // its units, none while the window has taken the hub offline.
    bool interrogates(std::uint16_t unit) const;
    // The processing settings the program last sent, if any.
    std::optional<NavProcessing> processing() const;

private:
    struct Listener;
    void serve();
    void takeBytes(const std::uint8_t* bytes, std::size_t count, Socket socket);
    void answer(const Command& command);
    void answerAhrs(const Command& command);
    void write(const Bytes& bytes);

    std::unique_ptr<Listener> m_main;
    std::unique_ptr<Listener> m_extension;
    std::unique_ptr<Listener> m_command;
    int m_stop[2] = {-1, -1};
    Bytes m_pending;
    // Lock order: m_writeMutex, then m_mutex; neither is held while the other thread is called.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Command> m_received;
    Bytes m_userConfig;
    Bytes m_ahrsConfig;
    std::vector<std::uint8_t> m_acknowledged;
    std::optional<NavProcessing> m_processing;
    int m_extensionConnections = 0;
    std::mutex m_writeMutex;
    std::thread m_thread;
};

} // namespace navhubsim

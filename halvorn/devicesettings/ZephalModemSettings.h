#pragma once
// What an acoustic modem keeps in the project: its serial connection, its name
// and the modem options its panel edits.

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

struct DeviceZephalModemSettings {
    static constexpr const char* kNodeName = "device_zephal_modem_settings";

    std::string port;
    std::int32_t baudRate = 57600;            // while configuring the modem
    std::int32_t operatingBaudRate = 9600;
    std::string name;
    std::uint8_t byte0 = 0;                   // not stored
    std::uint8_t powerSupply = 0;
    std::uint8_t byte2 = 3;                   // not stored
    std::uint8_t operatingMode = 1;
    std::uint8_t bytes4[3] = {4, 5, 2};       // not stored
    std::uint8_t bitRate = 1;
    std::uint8_t idBits = 4;
    std::uint8_t byte9 = 32;                  // not stored
    std::uint8_t idCode = 0;
    bool testMessage = true;
    bool ranging = true;
    bool responder = true;
    bool forceV4Mode = true;
    bool forceDefaults = false;
    bool receiveTimeout = true;
    std::uint8_t auxPort = 0;
    std::uint8_t dutyCycle = 12;
    std::uint8_t acousticProtocol = 0;
    std::int32_t words[2] = {0, 0};           // not stored

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset

#pragma once
// The records of a log-set description (.cfg): one per element under the
// root, each with its element name (tag) and the element's content.

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VFQ {

using Tree = boost::property_tree::ptree;

// 0xFDFEFEFF, written as a decimal number.
constexpr uint32_t kLogMarker = 4261347071u;

// Seconds since 1970 UTC with sub-second resolution.
double secondsNow();

class IHalvornLog {
public:
    virtual ~IHalvornLog() = default;
    // Reads the record's fields from the child named by its tag in `root`
    // (the content of the root element); false when there is no such child.
    virtual bool read(const Tree& root) = 0;
    virtual Tree tree() const = 0;
    virtual std::string tag() const = 0;
};

class HalvornLogBase : public IHalvornLog {
public:
    Tree tree() const override { return m_tree; }
    std::string tag() const override { return m_tag; }

protected:
    explicit HalvornLogBase(std::string tag) : m_tag(std::move(tag)) {}
    const Tree* ownElement(const Tree& root) const;

    std::string m_tag;
    Tree m_tree;
};

class HalvornLogFileHeader : public HalvornLogBase {
public:
    // For reading: an empty application name, the construction time.
    HalvornLogFileHeader();
    // For recording: appName is "Halvorn v" directly followed by `application`.
    HalvornLogFileHeader(const std::string& application, double creationTime);
    bool read(const Tree& root) override;
    Tree tree() const override;

    uint32_t logStart = kLogMarker;
    uint16_t fileVersion = 1;
    std::string appName;
    double creationTime = 0.0;
    uint8_t loadCode = 0;
    std::string deviceInfo = "No-devices";
    std::string userInformation = "Halvorn_log";
};

class HalvornSettings : public HalvornLogBase {
public:
    // For reading: a small default tree, replaced by what the file holds.
    HalvornSettings();
    explicit HalvornSettings(const Tree& settings);
    bool read(const Tree& root) override;
    const Tree& settings() const { return m_tree; }
};

class LumoraDeviceConfigurationRecord : public HalvornLogBase {
public:
    LumoraDeviceConfigurationRecord();
    bool read(const Tree& root) override;
    Tree tree() const override;

    uint16_t node = 100;
};

class LumoraDeviceDataRecord : public HalvornLogBase {
public:
    LumoraDeviceDataRecord();
    LumoraDeviceDataRecord(uint16_t node, std::string logFileName);
    bool read(const Tree& root) override;
    Tree tree() const override;

    uint16_t node = 100;
    std::string logFileName;
    // After reading: the log file name → the texts under asynchronousData.
    std::map<std::string, std::vector<std::string>> asynchronousData;
};

class HalvornLogFileTerminator : public HalvornLogBase {
public:
    HalvornLogFileTerminator();
    explicit HalvornLogFileTerminator(double closeTime);
    bool read(const Tree& root) override;
    Tree tree() const override;

    uint32_t logEnd = kLogMarker;
    double closeTime = 0.0;
};

// A record with default values for one of the five tags (compared exactly), or none.
std::unique_ptr<HalvornLogBase> createLogRecord(const std::string& tag);

} // namespace VFQ

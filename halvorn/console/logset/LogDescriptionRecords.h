#pragma once
// The records of a log-set description (.cfg): each has an element name and
// a property tree of its own below that element.

#include <boost/property_tree/ptree.hpp>

#include <map>
#include <memory>
#include <string>

namespace VFQ {

using Tree = boost::property_tree::ptree;

class HalvornLogBase {
public:
    virtual ~HalvornLogBase() = default;
    virtual const char* elementName() const = 0;
    virtual Tree tree() const = 0;
    // Reads the record's fields from the first child of `root` that carries
    // its element name; fields that are missing keep their values.
    void read(const Tree& root);

protected:
    virtual void readFields(const Tree& own) = 0;
};

class HalvornLogFileHeader : public HalvornLogBase {
public:
    explicit HalvornLogFileHeader(std::string application = {});
    const char* elementName() const override { return "logHeader"; }
    Tree tree() const override;
    std::string application;
    std::string created;   // local time of creation, ISO 8601

protected:
    void readFields(const Tree& own) override;
};

class HalvornSettings : public HalvornLogBase {
public:
    explicit HalvornSettings(Tree settings = {}) : settings(std::move(settings)) {}
    const char* elementName() const override { return "GuiCurrentSettings"; }
    Tree tree() const override { return settings; }
    Tree settings;

protected:
    void readFields(const Tree& own) override { settings = own; }
};

class LumoraDeviceConfigurationRecord : public HalvornLogBase {
public:
    const char* elementName() const override { return "deviceConfigs"; }
    Tree tree() const override { return devices; }
    Tree devices;

protected:
    void readFields(const Tree& own) override { devices = own; }
};

class LumoraDeviceDataRecord : public HalvornLogBase {
public:
    LumoraDeviceDataRecord(uint16_t node = 0, std::string fileName = {});
    const char* elementName() const override { return "lumoraDataRecord"; }
    Tree tree() const override;
    uint16_t node;
    std::string logFileName;
    std::map<std::string, std::string> asynchronousData;   // data file name → what it holds

protected:
    void readFields(const Tree& own) override;
};

class HalvornLogFileTerminator : public HalvornLogBase {
public:
    HalvornLogFileTerminator();
    const char* elementName() const override { return "logTerminator"; }
    Tree tree() const override;
    std::string closed;   // local time of closing, ISO 8601

protected:
    void readFields(const Tree& own) override;
};

// A new record for one of the five element names, or none.
std::unique_ptr<HalvornLogBase> createLogRecord(const std::string& elementName);

} // namespace VFQ

#include "LogDescriptionRecords.h"

#include <ctime>

namespace VFQ {
namespace {

std::string localTimeNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

} // namespace

void HalvornLogBase::read(const Tree& root)
{
    if (auto own = root.get_child_optional(elementName()))
        readFields(*own);
}

HalvornLogFileHeader::HalvornLogFileHeader(std::string app) : application(std::move(app)), created(localTimeNow()) {}

Tree HalvornLogFileHeader::tree() const
{
    Tree t;
    t.put("application", application);
    t.put("created", created);
    return t;
}

void HalvornLogFileHeader::readFields(const Tree& own)
{
    application = own.get("application", application);
    created = own.get("created", created);
}

LumoraDeviceDataRecord::LumoraDeviceDataRecord(uint16_t n, std::string fileName)
    : node(n), logFileName(std::move(fileName))
{
}

Tree LumoraDeviceDataRecord::tree() const
{
    Tree t;
    t.put("node", node);
    t.put("logFileName", logFileName);
    Tree data;
    for (const auto& entry : asynchronousData) {
        Tree file;
        file.put("name", entry.first);
        file.put("content", entry.second);
        data.add_child("file", file);
    }
    t.add_child("asynchronousData", data);
    return t;
}

void LumoraDeviceDataRecord::readFields(const Tree& own)
{
    node = own.get("node", node);
    logFileName = own.get("logFileName", logFileName);
    if (auto data = own.get_child_optional("asynchronousData"))
        for (const auto& file : *data)
            if (file.first == "file")
                asynchronousData[file.second.get("name", "")] = file.second.get("content", "");
}

HalvornLogFileTerminator::HalvornLogFileTerminator() : closed(localTimeNow()) {}

Tree HalvornLogFileTerminator::tree() const
{
    Tree t;
    t.put("closed", closed);
    return t;
}

void HalvornLogFileTerminator::readFields(const Tree& own) { closed = own.get("closed", closed); }

std::unique_ptr<HalvornLogBase> createLogRecord(const std::string& name)
{
    if (name == "logHeader")
        return std::make_unique<HalvornLogFileHeader>();
    if (name == "GuiCurrentSettings")
        return std::make_unique<HalvornSettings>();
    if (name == "deviceConfigs")
        return std::make_unique<LumoraDeviceConfigurationRecord>();
    if (name == "lumoraDataRecord")
        return std::make_unique<LumoraDeviceDataRecord>();
    if (name == "logTerminator")
        return std::make_unique<HalvornLogFileTerminator>();
    return nullptr;
}

} // namespace VFQ

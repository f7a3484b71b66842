#include "HalvornLogConfig.h"

#include "logger/Log.h"

#include <boost/property_tree/xml_parser.hpp>

#include <fstream>

namespace console {

namespace pt = boost::property_tree;

HalvornLogConfig::HalvornLogConfig(std::string path, const Tree& settings, const std::string& application)
    : m_path(std::move(path))
{
    auto header = std::make_unique<VFQ::HalvornLogFileHeader>(application);
    auto copied = std::make_unique<VFQ::HalvornSettings>(settings);
    auto devices = std::make_unique<VFQ::LumoraDeviceConfigurationRecord>();
    m_toWrite.emplace_back(header->elementName(), std::move(header));
    m_toWrite.emplace_back(copied->elementName(), std::move(copied));
    m_toWrite.emplace_back(devices->elementName(), std::move(devices));
}

HalvornLogConfig::~HalvornLogConfig() { save(); }

const VFQ::HalvornLogBase* HalvornLogConfig::find(const Records& records, const char* name)
{
    for (const auto& r : records)
        if (r.first == name)
            return r.second.get();
    return nullptr;
}

void HalvornLogConfig::addDeviceDataRecord(uint16_t node, const std::string& dataFileName)
{
    if (find(m_toWrite, "lumoraDataRecord"))
        return;
    auto record = std::make_unique<VFQ::LumoraDeviceDataRecord>(node, dataFileName);
    m_toWrite.emplace_back(record->elementName(), std::move(record));
}

bool HalvornLogConfig::getSettings(Tree& out) const
{
    auto settings = dynamic_cast<const VFQ::HalvornSettings*>(find(m_read, "GuiCurrentSettings"));
    if (!settings)
        return false;
    out = settings->settings;
    return true;
}

bool HalvornLogConfig::load(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    m_read.clear();
    Tree document;
    try {
        pt::read_xml(in, document, pt::xml_parser::trim_whitespace);
    } catch (const pt::xml_parser_error& e) {
        SYS_LOG(warning) << "Log-set description " << path << " is not well-formed: " << e.what();
        return false;
    }
    auto root = document.get_child_optional("halvornLog");
    if (!root) {
        SYS_LOG(warning) << "Log-set description " << path << " has no halvornLog element";
        return false;
    }
    for (const auto& child : *root) {
        auto record = VFQ::createLogRecord(child.first);
        if (!record || find(m_read, child.first.c_str()))
            continue;
        m_read.emplace_back(child.first, std::move(record));
    }
    for (auto& r : m_read)
        r.second->read(*root);
    return true;
}

bool HalvornLogConfig::getDataFileNames(std::vector<std::string>& names, bool asynchronous) const
{
    names.clear();
    const Records& records = asynchronous ? m_read : m_toWrite;
    if (records.empty())
        return true;
    auto data = dynamic_cast<const VFQ::LumoraDeviceDataRecord*>(find(records, "lumoraDataRecord"));
    if (!data)
        return false;
    if (asynchronous)
        for (const auto& entry : data->asynchronousData)
            names.push_back(entry.first);
    else
        names.push_back(data->logFileName);
    return true;
}

bool HalvornLogConfig::save()
{
    if (m_path.empty())
        return true;
    // A later save replaces the close time of an earlier one.
    if (!m_toWrite.empty() && m_toWrite.back().first == "logTerminator")
        m_toWrite.pop_back();
    auto terminator = std::make_unique<VFQ::HalvornLogFileTerminator>();
    m_toWrite.emplace_back(terminator->elementName(), std::move(terminator));
    Tree document;
    Tree& root = document.put_child("halvornLog", Tree());
    for (const auto& r : m_toWrite)
        root.add_child(r.first, r.second->tree());
    std::ofstream out(m_path, std::ios::trunc);
    if (out)
        pt::write_xml(out, document, pt::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
    out.flush();
    if (!out) {
        SYS_LOG(error) << "Log-set description not written to " << m_path;
        return false;
    }
    return true;
}

} // namespace console

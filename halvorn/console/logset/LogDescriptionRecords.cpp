/*
 * Turns the five kinds of description record into property trees and back. createLogRecord makes a
 * default record for a tag; read then finds the record's own element through ownElement and fills
 * the members from it, and a value that is missing or malformed leaves its member as it was. In
 * the other direction tree builds the element's content without the tag itself. The order of the
 * put calls is the order of the elements in the tree, and so in XML written from it.
 */
#include "LogDescriptionRecords.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace VFQ {
namespace {

// Seventeen significant digits are enough for a double to read back as the same value, and %g
// drops trailing zeros, so 1714558500.25 is written just like that.
std::string decimal(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Fields that are missing or do not hold a number of the field's width keep their value.
template <typename Unsigned>
void readUnsigned(const Tree& t, const char* path, Unsigned& field)
{
    auto text = t.get_optional<std::string>(path);
    // std::stoull takes a minus sign and wraps the value round, so a text like -3 is turned away
    // before it gets there.
    if (!text || text->empty() || (*text)[0] == '-')
        return;
    try {
        size_t used = 0;
        unsigned long long value = std::stoull(*text, &used, 10);
        // The number must reach to the end of the text, which refuses 12abc, and must fit the
        // field: 300 is above the 255 of an 8-bit field and leaves it as it was.
        if (used == text->size() && value <= std::numeric_limits<Unsigned>::max())
            field = static_cast<Unsigned>(value);
    } catch (const std::exception&) {
    }
}

void readDouble(const Tree& t, const char* path, double& field)
{
    auto text = t.get_optional<std::string>(path);
    if (!text)
        return;
    try {
        size_t used = 0;
        double value = std::stod(*text, &used);
        if (used == text->size())
            field = value;
    } catch (const std::exception&) {
    }
}

void readText(const Tree& t, const char* path, std::string& field)
{
    // An element that is present but empty does set the field, to an empty text; only a missing
    // one keeps the default.
    if (auto text = t.get_optional<std::string>(path))
        field = *text;
}

} // namespace

double secondsNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

const Tree* HalvornLogBase::ownElement(const Tree& root) const
{
    // Only direct children are searched. The pointer leads into root, so it is good only while
    // root lives and is not changed.
    auto found = root.find(m_tag);
    return found == root.not_found() ? nullptr : &found->second;
}

HalvornLogFileHeader::HalvornLogFileHeader() : HalvornLogBase("logHeader"), creationTime(secondsNow()) {}

HalvornLogFileHeader::HalvornLogFileHeader(const std::string& application, double created)
    : HalvornLogBase("logHeader"), appName("Halvorn v" + application), creationTime(created)
{
}

bool HalvornLogFileHeader::read(const Tree& root)
{
    const Tree* own = ownElement(root);
    if (!own)
        return false;
    readUnsigned(*own, "logStart", logStart);
    readUnsigned(*own, "fileVersion", fileVersion);
    readText(*own, "appName", appName);
    readDouble(*own, "creationTime", creationTime);
    readUnsigned(*own, "loadCode", loadCode);
    readText(*own, "deviceInfo", deviceInfo);
    readText(*own, "userInformation", userInformation);
    return true;
}

Tree HalvornLogFileHeader::tree() const
{
    Tree t;
    t.put("logStart", std::to_string(logStart));
    t.put("fileVersion", std::to_string(fileVersion));
    t.put("appName", appName);
    t.put("creationTime", decimal(creationTime));
    t.put("loadCode", std::to_string(static_cast<unsigned>(loadCode)));
    t.put("deviceInfo", deviceInfo);
    t.put("userInformation", userInformation);
    return t;
}

HalvornSettings::HalvornSettings() : HalvornLogBase("GuiCurrentSettings")
{
    m_tree.put("application.version", "1");
    // Each dot opens a level: id ends up inside device, inside devices.
    m_tree.put("devices.device.id", "100");
    m_tree.put("devices.device.draw_invert_x", "false");
}

// m_tree belongs to the base class, so it is set in the body and not in the initializer list.
HalvornSettings::HalvornSettings(const Tree& settings) : HalvornLogBase("GuiCurrentSettings") { m_tree = settings; }

bool HalvornSettings::read(const Tree& root)
{
    const Tree* own = ownElement(root);
    if (!own)
        return false;
    // A copy, so the settings outlive the document they came from.
    m_tree = *own;
    return true;
}

LumoraDeviceConfigurationRecord::LumoraDeviceConfigurationRecord() : HalvornLogBase("deviceConfigs") {}

bool LumoraDeviceConfigurationRecord::read(const Tree& root)
{
    const Tree* own = ownElement(root);
    if (!own)
        return false;
    readUnsigned(*own, "node", node);
    return true;
}

Tree LumoraDeviceConfigurationRecord::tree() const
{
    Tree t;
    t.put("node", std::to_string(node));
    return t;
}

LumoraDeviceDataRecord::LumoraDeviceDataRecord() : HalvornLogBase("lumoraDataRecord") {}

LumoraDeviceDataRecord::LumoraDeviceDataRecord(uint16_t n, std::string fileName)
    : HalvornLogBase("lumoraDataRecord"), node(n), logFileName(std::move(fileName))
{
}

bool LumoraDeviceDataRecord::read(const Tree& root)
{
    const Tree* own = ownElement(root);
    if (!own)
        return false;
    // Boost keeps an element's attributes in a child named xmlattr, so this is the id attribute of
    // the node element.
    readUnsigned(*own, "node.<xmlattr>.id", node);
    auto element = own->get_child_optional("node");
    // The record's own element was found, so the read counts as done even with no node inside it.
    if (!element)
        return true;
    readText(*element, "logFileName", logFileName);
    std::vector<std::string> texts;
    if (auto data = element->get_child_optional("asynchronousData"))
        for (const auto& child : *data)
            if (child.first != "<xmlattr>" && child.first != "<xmlcomment>")
                texts.push_back(child.second.data());
    // Comes after logFileName is read, since that is the key. Reading the same name again replaces
    // its texts, and without asynchronousData the list is empty.
    asynchronousData[logFileName] = std::move(texts);
    return true;
}

Tree LumoraDeviceDataRecord::tree() const
{
    Tree element;
    element.put("<xmlattr>.id", std::to_string(node));
    element.put("logFileName", logFileName);
    element.add_child("asynchronousData", Tree());
    Tree t;
    t.add_child("node", element);
    return t;
}

HalvornLogFileTerminator::HalvornLogFileTerminator() : HalvornLogFileTerminator(secondsNow()) {}

HalvornLogFileTerminator::HalvornLogFileTerminator(double closed) : HalvornLogBase("logTerminator"), closeTime(closed) {}

bool HalvornLogFileTerminator::read(const Tree& root)
{
    const Tree* own = ownElement(root);
    if (!own)
        return false;
    readUnsigned(*own, "logEnd", logEnd);
    readDouble(*own, "closeTime", closeTime);
    return true;
}

Tree HalvornLogFileTerminator::tree() const
{
    Tree t;
    t.put("logEnd", std::to_string(logEnd));
    t.put("closeTime", decimal(closeTime));
    return t;
}

std::unique_ptr<HalvornLogBase> createLogRecord(const std::string& tag)
{
    if (tag == "logHeader")
        return std::make_unique<HalvornLogFileHeader>();
    if (tag == "logTerminator")
        return std::make_unique<HalvornLogFileTerminator>();
    if (tag == "GuiCurrentSettings")
        return std::make_unique<HalvornSettings>();
    if (tag == "deviceConfigs")
        return std::make_unique<LumoraDeviceConfigurationRecord>();
    if (tag == "lumoraDataRecord")
        return std::make_unique<LumoraDeviceDataRecord>();
    return nullptr;
}

} // namespace VFQ

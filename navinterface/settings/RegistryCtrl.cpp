#include "settings/RegistryCtrl.h"

#include "settings/Regedit4Writer.h"

#include <cstring>

namespace zephalnav {

namespace {

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

const char* regRootName(RegRootKey root)
{
    switch (root) {
    case RegRootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegRootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case RegRootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegRootKey::Users: return "HKEY_USERS";
    case RegRootKey::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case RegRootKey::DynData: return "HKEY_DYN_DATA";
    }
    return "HKEY_CURRENT_USER";
}

RegistryCtrl::RegistryCtrl(std::shared_ptr<RegistryStore> store)
    : m_store(store ? std::move(store) : std::make_shared<RegistryStore>(RegistryStore::defaultIniPath()))
{
}

void RegistryCtrl::setRegPath(const std::string& path) { m_regPath = trim(path); }

std::string RegistryCtrl::sectionToKey(const std::string& sectionIn)
{
    std::string section = trim(sectionIn);
    if (section.empty()) {
        section = m_lastSection.empty() ? std::string("Default") : m_lastSection;
    } else {
        if (section == "#ROOT")
            section.clear();
        while (!section.empty() && section.back() == '\\')
            section.pop_back();
        m_lastSection = section;
    }
    std::string path;
    if (!section.empty() && section[0] == '\\') {
        path = section;
    } else {
        path = trim(m_regPath);
        if (path.empty() || path.back() != '\\')
            path += '\\';
        path += section;
    }
    while (!path.empty() && path.front() == '\\')
        path.erase(path.begin());
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return std::string(regRootName(m_root)) + (path.empty() ? "" : "\\" + path);
}

const RegValue* RegistryCtrl::lookup(const std::string& section, const std::string& name)
{
    return m_store->find(sectionToKey(section), name);
}

bool RegistryCtrl::put(const std::string& section, const std::string& name, RegValue value)
{
    const std::string key = sectionToKey(section);
    if (!m_canCreate && !m_store->keyExists(key))
        return false;
    return m_store->put(key, name, std::move(value));
}

bool RegistryCtrl::valueExists(const std::string& section, const std::string& name)
{
    return lookup(section, name) != nullptr;
}

bool RegistryCtrl::writeInteger(const std::string& section, const std::string& name, int32_t value)
{
    RegValue v;
    v.type = RegType::DWord;
    v.dword = static_cast<uint32_t>(value);
    return put(section, name, std::move(v));
}

bool RegistryCtrl::writeString(const std::string& section, const std::string& name, const std::string& value)
{
    RegValue v;
    v.type = RegType::String;
    v.text = value;
    return put(section, name, std::move(v));
}

bool RegistryCtrl::writeBinary(const std::string& section, const std::string& name, std::size_t size, const void* buffer)
{
    RegValue v;
    v.type = RegType::Binary;
    const auto* p = static_cast<const uint8_t*>(buffer);
    v.bytes.assign(p, p + size);
    return put(section, name, std::move(v));
}

bool RegistryCtrl::writeFloat(const std::string& section, const std::string& name, double value)
{
    return writeBinary(section, name, sizeof value, &value);
}

bool RegistryCtrl::writeByte(const std::string& section, const std::string& name, uint8_t value)
{
    return writeBinary(section, name, 1, &value);
}

bool RegistryCtrl::writeBool(const std::string& section, const std::string& name, bool value)
{
    return writeByte(section, name, value ? 1 : 0);
}

int32_t RegistryCtrl::readInteger(const std::string& section, const std::string& name, int32_t def)
{
    const RegValue* v = lookup(section, name);
    return v && v->type == RegType::DWord ? static_cast<int32_t>(v->dword) : def;
}

double RegistryCtrl::readFloat(const std::string& section, const std::string& name, double def)
{
    const RegValue* v = lookup(section, name);
    if (!v || v->type != RegType::Binary || v->bytes.size() != sizeof(double))
        return def;
    double value;
    std::memcpy(&value, v->bytes.data(), sizeof value);
    return value;
}

std::string RegistryCtrl::readString(const std::string& section, const std::string& name, const std::string& def)
{
    const RegValue* v = lookup(section, name);
    return v && v->type == RegType::String ? v->text : def;
}

uint8_t RegistryCtrl::readByte(const std::string& section, const std::string& name, uint8_t def)
{
    const RegValue* v = lookup(section, name);
    return v && v->type == RegType::Binary && !v->bytes.empty() ? v->bytes[0] : def;
}

bool RegistryCtrl::readBool(const std::string& section, const std::string& name, bool def)
{
    return readByte(section, name, def ? 1 : 0) != 0;
}

std::size_t RegistryCtrl::readBinary(const std::string& section, const std::string& name, std::size_t size, void* buffer)
{
    if (buffer && size)
        std::memset(buffer, 0, size);
    const RegValue* v = lookup(section, name);
    if (!v || v->type != RegType::Binary)
        return 0;
    // An empty value (a file's "hex:" with no digits) has no bytes to copy from.
    if (buffer && size && !v->bytes.empty())
        std::memcpy(buffer, v->bytes.data(), std::min(size, v->bytes.size()));
    return v->bytes.size();
}

bool RegistryCtrl::exportKey(const std::string& keyIn, const std::string& fileName)
{
    std::string key = keyIn;
    if (!key.empty() && key.back() == '\\')
        key.pop_back();
    if (!key.empty() && key.front() == '\\')
        key.erase(key.begin());
    return writeRegedit4(*m_store, regRootName(m_root), key, fileName);
}

} // namespace zephalnav

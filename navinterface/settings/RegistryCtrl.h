#pragma once
// Settings access by section and value name, over the INI-backed store, and
// the REGEDIT4 text export of a key tree (the log snapshot).

#include "settings/RegistryStore.h"

#include <memory>
#include <string>

namespace zephalnav {

enum class RegRootKey : uint8_t { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig, DynData };

const char* regRootName(RegRootKey root);

class RegistryCtrl {
public:
    // The store defaults to the user's INI file; tests pass their own.
    explicit RegistryCtrl(std::shared_ptr<RegistryStore> store = nullptr);

    const std::string& regPath() const { return m_regPath; }
    void setRegPath(const std::string& path);
    RegRootKey regRoot() const { return m_root; }
    void setRegRoot(RegRootKey root) { m_root = root; }
    bool canCreate() const { return m_canCreate; }
    void setCanCreate(bool v) { m_canCreate = v; }
    RegistryStore& store() { return *m_store; }

    bool valueExists(const std::string& section, const std::string& name);
    // Writes report failure (false) where the original raised a registry error.
    bool writeInteger(const std::string& section, const std::string& name, int32_t value);
    bool writeString(const std::string& section, const std::string& name, const std::string& value);
    bool writeBinary(const std::string& section, const std::string& name, std::size_t size, const void* buffer);
    bool writeFloat(const std::string& section, const std::string& name, double value);
    bool writeByte(const std::string& section, const std::string& name, uint8_t value);
    bool writeBool(const std::string& section, const std::string& name, bool value);

    int32_t readInteger(const std::string& section, const std::string& name, int32_t def);
    double readFloat(const std::string& section, const std::string& name, double def);
    std::string readString(const std::string& section, const std::string& name, const std::string& def);
    uint8_t readByte(const std::string& section, const std::string& name, uint8_t def);
    bool readBool(const std::string& section, const std::string& name, bool def);
    // Zero-fills the buffer, copies at most `size` stored bytes, returns the stored size.
    std::size_t readBinary(const std::string& section, const std::string& name, std::size_t size, void* buffer);

    bool exportKey(const std::string& key, const std::string& fileName);

    // The full key (root name included) a section maps to.
    std::string sectionToKey(const std::string& section);

private:
    const RegValue* lookup(const std::string& section, const std::string& name);
    bool put(const std::string& section, const std::string& name, RegValue value);

    std::shared_ptr<RegistryStore> m_store;
    std::string m_regPath = "\\SOFTWARE\\Kalverstone\\";
    RegRootKey m_root = RegRootKey::CurrentUser;
    bool m_canCreate = true;
    std::string m_lastSection;
};

} // namespace zephalnav

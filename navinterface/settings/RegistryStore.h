#pragma once
// The typed key/value store that stands in for the registry: keys are
// backslash paths below a root name ("HKEY_CURRENT_USER\SOFTWARE\..."),
// values are strings, double words or binary blocks. It lives in one INI
// file under the user's XDG configuration folder.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zephalnav {

enum class RegType : uint8_t { String = 1, Binary = 3, DWord = 4 };

struct RegValue {
    RegType type = RegType::String;
    std::string text;              // String
    uint32_t dword = 0;            // DWord
    std::vector<uint8_t> bytes;    // Binary
};

class RegistryStore {
public:
    // Case-insensitive ordering of key paths, as the registry compares them.
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Values = std::map<std::string, RegValue, NoCase>;

    explicit RegistryStore(std::string iniPath);

    // "$XDG_CONFIG_HOME/Kalverstone/ZephalNavInterface.ini" (or ~/.config/...).
    static std::string defaultIniPath();

    const std::string& path() const { return m_path; }
    bool keyExists(const std::string& key) const;
    void createKey(const std::string& key);
    const RegValue* find(const std::string& key, const std::string& name) const;
    // Writes the value (creating the key) and saves the file; false when the
    // file cannot be written.
    bool put(const std::string& key, const std::string& name, RegValue value);
    const std::map<std::string, Values, NoCase>& keys() const { return m_keys; }

    bool reload();

private:
    bool save() const;
    std::string m_path;
    std::map<std::string, Values, NoCase> m_keys;
};

} // namespace zephalnav

#include "settings/RegistryStore.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zephalnav {

namespace {

// Names and texts are percent-encoded where INI syntax would break them.
std::string encode(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '%' || c == '=' || c == '[' || c == ']' || c == ';' || c < 0x20 || c == 0x7F) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool makeDirectories(const std::string& path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/')
        partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty())
            continue;
        partial += part + "/";
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

bool RegistryStore::NoCase::operator()(const std::string& a, const std::string& b) const
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

std::string RegistryStore::defaultIniPath()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        base = std::string(home) + "/.config";
    else
        base = "/tmp";
    return base + "/Kalverstone/ZephalNavInterface.ini";
}

RegistryStore::RegistryStore(std::string iniPath) : m_path(std::move(iniPath)) { reload(); }

bool RegistryStore::reload()
{
    m_keys.clear();
    std::ifstream in(m_path);
    if (!in)
        return false;
    std::string line;
    Values* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = &m_keys[decode(line.substr(1, line.size() - 2))];
            continue;
        }
        const auto eq = line.find('=');
        if (!current || eq == std::string::npos)
            continue;
        const std::string name = decode(line.substr(0, eq));
        const std::string data = line.substr(eq + 1);
        RegValue value;
        if (data.rfind("dword:", 0) == 0) {
            value.type = RegType::DWord;
            value.dword = static_cast<uint32_t>(std::strtoul(data.c_str() + 6, nullptr, 16));
        } else if (data.rfind("hex:", 0) == 0) {
            value.type = RegType::Binary;
            const std::string hex = data.substr(4);
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
                const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
                if (hi < 0 || lo < 0)
                    break;
                value.bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
            }
        } else if (data.rfind("sz:", 0) == 0) {
            value.type = RegType::String;
            value.text = decode(data.substr(3));
        } else {
            continue;
        }
        (*current)[name] = std::move(value);
    }
    return true;
}

bool RegistryStore::save() const
{
    const auto slash = m_path.rfind('/');
    if (slash != std::string::npos && !makeDirectories(m_path.substr(0, slash)))
        return false;
    const std::string temporary = m_path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return false;
        for (const auto& [key, values] : m_keys) {
            out << '[' << encode(key) << "]\n";
            for (const auto& [name, value] : values) {
                out << encode(name) << '=';
                switch (value.type) {
                case RegType::DWord: {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%08X", value.dword);
                    out << "dword:" << buf;
                    break;
                }
                case RegType::Binary: {
                    out << "hex:";
                    for (uint8_t b : value.bytes) {
                        char buf[4];
                        std::snprintf(buf, sizeof buf, "%02X", b);
                        out << buf;
                    }
                    break;
                }
                case RegType::String:
                    out << "sz:" << encode(value.text);
                    break;
                }
                out << '\n';
            }
        }
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), m_path.c_str()) == 0;
}

bool RegistryStore::keyExists(const std::string& key) const { return m_keys.count(key) != 0; }

void RegistryStore::createKey(const std::string& key) { m_keys[key]; }

const RegValue* RegistryStore::find(const std::string& key, const std::string& name) const
{
    auto k = m_keys.find(key);
    if (k == m_keys.end())
        return nullptr;
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
}

bool RegistryStore::put(const std::string& key, const std::string& name, RegValue value)
{
    m_keys[key][name] = std::move(value);
    return save();
}

} // namespace zephalnav

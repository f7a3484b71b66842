#include "settings/Regedit4Writer.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace zephalnav {

namespace {

std::string doubledBackslashes(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\\')
            out += '\\';
    }
    return out;
}

bool hasPrefixNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    return !RegistryStore::NoCase()(text.substr(0, prefix.size()), prefix) &&
           !RegistryStore::NoCase()(prefix, text.substr(0, prefix.size()));
}

void exportTree(std::ofstream& out, const RegistryStore& store, const std::string& rootName, const std::string& path)
{
    const std::string full = rootName + (path.empty() ? "" : "\\" + path);
    out << "\r\n[" << full << "]\r\n";
    auto key = store.keys().find(full);
    std::set<std::string, RegistryStore::NoCase> subkeys;
    if (key != store.keys().end())
        for (const auto& [name, value] : key->second)
            out << regedit4ValueLine(name, value) << "\r\n";
    // Direct children: the stored keys below this one, one level deeper.
    const std::string prefix = full + "\\";
    for (const auto& [name, values] : store.keys()) {
        if (!hasPrefixNoCase(name, prefix))
            continue;
        const std::string rest = name.substr(prefix.size());
        subkeys.insert(rest.substr(0, rest.find('\\')));
    }
    for (const std::string& sub : subkeys)
        exportTree(out, store, rootName, path.empty() ? sub : path + "\\" + sub);
}

} // namespace

std::string regedit4ValueLine(const std::string& name, const RegValue& value)
{
    std::string line = name.empty() ? std::string("@") : "\"" + doubledBackslashes(name) + "\"";
    line += '=';
    switch (value.type) {
    case RegType::String:
        line += "\"" + doubledBackslashes(value.text) + "\"";
        break;
    case RegType::DWord: {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08X", value.dword);
        line += buf;
        break;
    }
    case RegType::Binary: {
        line += "hex:";
        int commas = 0;
        for (std::size_t i = 0; i < value.bytes.size(); ++i) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02X", value.bytes[i]);
            line += buf;
            if (i + 1 < value.bytes.size()) {
                line += ',';
                ++commas;
                if (commas == 22 || (commas > 22 && (commas - 22) % 25 == 0))
                    line += "\\\r\n  ";
            }
        }
        break;
    }
    }
    return line;
}

bool writeRegedit4(const RegistryStore& store, const std::string& rootName, const std::string& keyPath,
                   const std::string& fileName)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "REGEDIT4\r\n";
    exportTree(out, store, rootName, keyPath);
    out.flush();
    return static_cast<bool>(out);
}

} // namespace zephalnav

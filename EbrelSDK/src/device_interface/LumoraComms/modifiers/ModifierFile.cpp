#include "modifiers/ModifierFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lmr {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A line without its end ("\n" or "\r\n"); false at the end of the file.
bool readLine(std::FILE* f, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        if (line.size() > 64)
            return false;
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

bool parseLong(const std::string& text, int base, long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return false;
    value = v;
    return true;
}

// One data byte: the character itself, then its line end.
bool readByte(std::FILE* f, uint8_t& byte)
{
    const int c = std::fgetc(f);
    if (c == EOF)
        return false;
    int end = std::fgetc(f);
    if (end == '\r')
        end = std::fgetc(f);
    if (end != '\n')
        return false;
    byte = static_cast<uint8_t>(c);
    return true;
}

bool atEnd(std::FILE* f)
{
    const int c = std::fgetc(f);
    if (c == EOF)
        return true;
    std::ungetc(c, f);
    return false;
}

} // namespace

int writeModifierFile(const std::string& path, const ModifierSets& sets)
{
    File file(std::fopen(path.c_str(), "w"), &std::fclose);
    if (!file)
        return modifierfile::NotOpened;
    for (const ModifierSet& set : sets) {
        if (set.data.empty())
            break;
        if (std::fprintf(file.get(), "%X\n%d\n", set.address, static_cast<int>(set.data.size())) <= 0)
            return modifierfile::WriteFailed;
        for (const uint8_t b : set.data) {
            if (std::fputc(b, file.get()) == EOF || std::fputc('\n', file.get()) == EOF)
                return modifierfile::WriteFailed;
        }
    }
    if (std::fflush(file.get()) != 0)
        return modifierfile::WriteFailed;
    return modifierfile::Written;
}

int readModifierFile(const std::string& path, ModifierSets& sets)
{
    File file(std::fopen(path.c_str(), "r"), &std::fclose);
    if (!file)
        return modifierfile::NotOpened;
    size_t read = 0;
    std::string line;
    for (ModifierSet& set : sets) {
        if (atEnd(file.get()))
            break;
        long address = 0, length = 0;
        if (!readLine(file.get(), line) || !parseLong(line, 16, address) || address < 0 || address > 0xFFFFFFFFL)
            return modifierfile::FormatError;
        if (!readLine(file.get(), line) || !parseLong(line, 10, length) || length <= 0 ||
            length > modifierfile::MaxSetLength)
            return modifierfile::FormatError;
        std::vector<uint8_t> data(static_cast<size_t>(length));
        for (uint8_t& b : data) {
            if (!readByte(file.get(), b))
                return modifierfile::FormatError;
        }
        set.address = static_cast<uint32_t>(address);
        set.data = std::move(data);
        ++read;
    }
    return read > 0 ? modifierfile::Written : modifierfile::FormatError;
}

} // namespace lmr

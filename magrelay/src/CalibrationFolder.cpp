#include "CalibrationFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace magrelay {

namespace {

namespace fs = std::filesystem;

// The platform's limit for the folder's text, as the log's path is built from it.
constexpr std::size_t MaxFolderLength = 1023;
// Past this many numbered logs of one sensor something else is wrong.
constexpr int MaxNumberedNames = 100000;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" from the user-dirs file.
std::string userDirsEntry(const std::string& home)
{
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome.front() != '/')
        configHome = home.empty() ? std::string() : home + "/.config";
    if (configHome.empty())
        return {};
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0)
            value = home.empty() ? std::string() : home + value.substr(5);
        return value;
    }
    return {};
}

bool entryExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

std::string documentsFolder()
{
    const std::string fromEnvironment = environment("XDG_DOCUMENTS_DIR");
    if (!fromEnvironment.empty() && fromEnvironment.front() == '/')
        return fromEnvironment;
    const std::string home = environment("HOME");
    const std::string fromUserDirs = userDirsEntry(home);
    if (!fromUserDirs.empty() && fromUserDirs.front() == '/')
        return fromUserDirs;
    if (!home.empty() && home.front() == '/')
        return home + "/Documents";
    return {};
}

std::string makeCalibrationFolder()
{
    std::string documents = documentsFolder();
    if (documents.empty() || documents.size() > MaxFolderLength)
        return {};
    std::string folder = documents + "/Halvorn/Calibration/";
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        return {};
    return folder;
}

std::optional<std::string> firstFreeName(const std::string& folder, const std::string& bareName)
{
    if (!entryExists(folder + bareName))
        return bareName;
    const auto dot = bareName.rfind('.');
    const std::string stem = dot == std::string::npos ? bareName : bareName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : bareName.substr(dot);
    for (int n = 1; n <= MaxNumberedNames; ++n) {
        const std::string name = stem + "_" + std::to_string(n) + extension;
        if (!entryExists(folder + name))
            return name;
    }
    return std::nullopt;
}

std::string bareLogName(unsigned int deviceNumber)
{
    char text[32];
    std::snprintf(text, sizeof text, "HVN_%08X.mtb", deviceNumber);
    return text;
}

} // namespace magrelay

#pragma once
// What the imaging sonar's back-end device shares between its files: the
// pending actions and programming states, and the byte helpers of its requests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace console {
namespace lumoradevice {

constexpr int64_t kNsPerMs = 1000000;
constexpr int32_t kRunStateCombinedSonarTest = 10;

enum PendingAction : int32_t {
    NoAction = 0,
    GoOffline = 1,
    ProgramFirmware = 2,
    AbortProgramming = 3,
    ConfigureMainPort = 6,
    PublishProgress = 7,
};

enum ProgrammingState : int32_t { Started = 0, Succeeded = 1, Complete = 2, Failed = 3, BackToNormal = 4 };

template <typename T>
T valueAt(const void* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Copies `text` into a fixed array, cut to fit, NUL-terminated.
template <std::size_t N>
void putText(char (&to)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

inline std::string fixedText(const char* text, std::size_t capacity) { return std::string(text, strnlen(text, capacity)); }

} // namespace lumoradevice
} // namespace console

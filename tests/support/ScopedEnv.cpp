/*
 * Two scope guards for tests: one puts an environment variable back as it was, the other removes
 * its folder tree.
 */
#include "support/ScopedEnv.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

ScopedEnv::ScopedEnv(std::string name, const std::string& value)
    : m_name(std::move(name))
{
    // Copied before setenv, which may invalidate the pointer. Unset leaves m_previous empty,
    // distinct from a variable set to an empty string.
    if (const char* old = std::getenv(m_name.c_str()))
        m_previous = old;
    ::setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_previous)
        ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "halvorn-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace testsupport

/*
 * Decides whether a name stays within a folder by making both paths canonical and comparing them
 * component by component. The parts of a name that do not exist yet are accepted, and a file
 * system error gives no path.
 */
#include "PathInFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace console {

namespace fs = std::filesystem;

std::optional<std::string> pathInsideFolder(const std::string& folder, const std::string& named)
{
    if (folder.empty() || named.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return std::nullopt;
    fs::path candidate(named);
    if (candidate.is_relative())
        candidate = base / candidate;
    candidate = fs::weakly_canonical(candidate, ec);
    if (ec)
        return std::nullopt;
    // Compare whole components, so that "/data/set2" is not taken as inside "/data/set".
    auto b = base.begin(), c = candidate.begin();
    for (; b != base.end(); ++b, ++c) {
        if (b->empty() && std::next(b) == base.end())
            break;   // a trailing separator of the folder
        if (c == candidate.end() || *b != *c)
            return std::nullopt;
    }
    // Nothing of the candidate is left beyond the folder, so it is the folder itself, as for the
    // name "." here.
    if (c == candidate.end() || (c->empty() && std::next(c) == candidate.end()))
        return std::nullopt;
    return candidate.string();
}

} // namespace console

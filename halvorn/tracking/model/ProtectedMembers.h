#pragma once
// Members of a zip archive protected by the archive password with the
// traditional zip encryption, which the system's minizip is built without:
// read raw, decrypted, inflated and checked against their CRC here.

#include <string>
#include <vector>

namespace tracking {

// Writes every member to be read with the password (all but those whose
// extension is in `plainExtensions`, which are read without it, so a
// protected one is never read) that has a plain name (no folder part, no
// "..", not absolute) into `folder` (mode 0600, never over an existing
// file); a member stored without encryption is taken as it is. A member that the password does not open, or whose data does not
// match its CRC, is not written. Returns the paths written.
std::vector<std::string> extractProtectedMembers(const std::string& archive, const std::string& folder,
                                                 const std::string& password,
                                                 const std::vector<std::string>& plainExtensions);

} // namespace tracking

#pragma once
// Host and address texts of the node protocol.

#include <string>

namespace navnet {

// Digits and dots only, exactly three dots, none doubled or trailing, at most
// three digits a group. Group values are not checked and the first group may
// be empty, so this says "looks like an address", not "is one".
bool isValidIPAddress(const std::string& text);

// This computer's host name in upper case and its first IPv4 address.
bool localHostNameAndIP(std::string& name, std::string& address);

} // namespace navnet

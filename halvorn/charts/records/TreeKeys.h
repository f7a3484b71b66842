#pragma once
// Reading the keys of a chart record's project tree.

#include <boost/property_tree/ptree.hpp>

namespace chartkeys {

// Stores the key's value when the tree holds one of the field's type and
// reports whether it did; otherwise the field keeps what it held, so a
// project file written before the key existed keeps the field's default.
template <typename T>
bool readKey(const boost::property_tree::ptree& node, const char* key, T& value)
{
    const auto found = node.get_optional<T>(key);
    if (!found)
        return false;
    value = *found;
    return true;
}

} // namespace chartkeys

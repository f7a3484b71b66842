/*
 * Looks a key up in a project tree and assigns only after a successful conversion; a dotted key
 * such as a.b descends into child nodes.
 */
#include "application/settings/TreeValues.h"

#include <boost/property_tree/ptree.hpp>

namespace app {

template <typename T>
void readIfPresent(const ptree& node, const char* key, T& member)
{
    if (auto value = node.get_optional<T>(ptree::path_type(key, '.')))
        member = *value;
}

// The template's body is visible only here, so a new type needs a line here and its extern twin in
// the header.
template void readIfPresent<double>(const ptree&, const char*, double&);
template void readIfPresent<float>(const ptree&, const char*, float&);
template void readIfPresent<int>(const ptree&, const char*, int&);
template void readIfPresent<unsigned>(const ptree&, const char*, unsigned&);
template void readIfPresent<bool>(const ptree&, const char*, bool&);
template void readIfPresent<std::string>(const ptree&, const char*, std::string&);

} // namespace app

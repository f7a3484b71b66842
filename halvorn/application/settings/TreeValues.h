#pragma once
// Reading members out of a project tree: a key that is missing or does not
// convert leaves the member as it was.

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace app {

using boost::property_tree::ptree;

template <typename T>
void readIfPresent(const ptree& node, const char* key, T& member);

extern template void readIfPresent<double>(const ptree&, const char*, double&);
extern template void readIfPresent<float>(const ptree&, const char*, float&);
extern template void readIfPresent<int>(const ptree&, const char*, int&);
extern template void readIfPresent<unsigned>(const ptree&, const char*, unsigned&);
extern template void readIfPresent<bool>(const ptree&, const char*, bool&);
extern template void readIfPresent<std::string>(const ptree&, const char*, std::string&);

} // namespace app

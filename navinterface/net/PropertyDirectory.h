#pragma once
// The published properties a peer may ask a local node about (control
// records 8 and 9): a table per node kind, never found out at run time.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zephalnav {
class ConNode;
}

namespace navnet {

struct PublishedProperty {
    std::string name;
    std::string kind;          // "tkInteger", "tkLString", ...
    std::string objectClass;   // for "tkClass" properties
};

struct PropertyListing {
    std::string className;
    std::vector<PublishedProperty> properties;
    const PublishedProperty* find(const std::string& name) const;
};

// A host with node kinds of its own gives their tables; every other node is
// described by the base node's table.
using PropertyDirectory = std::function<std::optional<PropertyListing>(const zephalnav::ConNode&)>;

// The properties every node serves as text.
const PropertyListing& baseNodeListing();

} // namespace navnet

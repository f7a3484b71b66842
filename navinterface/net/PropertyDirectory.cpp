#include "PropertyDirectory.h"

namespace navnet {

const PublishedProperty* PropertyListing::find(const std::string& name) const
{
    for (const auto& property : properties)
        if (property.name == name)
            return &property;
    return nullptr;
}

const PropertyListing& baseNodeListing()
{
    static const PropertyListing listing{
        "TConNode",
        {{"Key", "tkLString", ""},
         {"CanActivate", "tkEnumeration", ""},
         {"ForceRemote", "tkEnumeration", ""},
         {"AppClass", "tkInteger", ""},
         {"RemoteConnectType", "tkEnumeration", ""},
         {"Location", "tkLString", ""},
         {"NodeId", "tkInteger", ""},
         {"Priority", "tkInteger", ""},
         {"ForceLocal", "tkEnumeration", ""},
         {"AlwaysMaster", "tkEnumeration", ""}}};
    return listing;
}

} // namespace navnet

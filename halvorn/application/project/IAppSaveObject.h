#pragma once
// What the project file handling asks of the main window: put the current
// state into a tree and a binary stream, take it back, and show the name.

#include <boost/property_tree/ptree_fwd.hpp>

#include <QString>

#include <iosfwd>

namespace app {

class IAppSaveObject {
public:
    virtual ~IAppSaveObject() = default;
    // false: there is nothing to save.
    virtual bool saveSettings(boost::property_tree::ptree& tree) = 0;
    virtual void saveBinary(std::ostream& out) = 0;
    virtual void beforeSave() = 0;
    // false: the tree was not applied.
    virtual bool loadSettings(const boost::property_tree::ptree& tree) = 0;
    // The stream stands at the first byte after the marker's line.
    virtual void loadBinary(std::istream& in) = 0;
    virtual void clearAll() = 0;
    virtual void setProjectName(const QString& name) = 0;
};

} // namespace app

#include "logger/SettingsSnapshot.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QSettings>
#include <QStringList>

#include <fstream>

namespace gui {

namespace {

using Tree = boost::property_tree::ptree;
using Path = Tree::path_type;

void settingsToTree(QSettings& store, Tree& tree)
{
    for (const QString& key : store.childKeys())
        tree.put(Path(key.toStdString(), '.'), store.value(key).toString().toStdString());
    for (const QString& group : store.childGroups()) {
        store.beginGroup(group);
        Tree& child = tree.put(Path(group.toStdString(), '.'), std::string());
        settingsToTree(store, child);
        store.endGroup();
    }
}

} // namespace

void writeSettingsFile(const QString& path, QSettings& store, const QString& version)
{
    Tree tree;
    QString title = QStringLiteral("Halvorn (") + version.split(QLatin1Char('.')).join(QLatin1Char(',')) +
                    QLatin1Char(')');
    Tree& root = tree.put(Path(title.toStdString(), '\0'), std::string());
    settingsToTree(store, root);
    std::ofstream out(path.toStdString(), std::ios::out | std::ios::trunc);
    if (!out)
        return;
    boost::property_tree::write_xml(out, tree, boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
}

} // namespace gui

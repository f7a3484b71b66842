#include "logger/SettingsSnapshot.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <fstream>

namespace gui {

namespace {

using Tree = boost::property_tree::ptree;
using Path = Tree::path_type;

// A settings key as an XML element name: characters a name cannot hold become
// "_", and a name that cannot start as it does gets a leading "_".
std::string elementName(const QString& key)
{
    QString name = key;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            c = QLatin1Char('_');
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == QLatin1Char('_')) ||
        name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        name.prepend(QLatin1Char('_'));
    return name.toStdString();
}

void settingsToTree(QSettings& store, Tree& tree)
{
    for (const QString& key : store.childKeys()) {
        if (isSecretSetting(key))
            continue;
        tree.put(Path(elementName(key), '.'), store.value(key).toString().toStdString());
    }
    for (const QString& group : store.childGroups()) {
        store.beginGroup(group);
        Tree& child = tree.put(Path(elementName(group), '.'), std::string());
        settingsToTree(store, child);
        store.endGroup();
    }
}

} // namespace

bool isSecretSetting(const QString& key)
{
    static const QRegularExpression secret(QStringLiteral("pass(word|wd)|secret|token|credential|api_?key"),
                                           QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

void writeSettingsFile(const QString& path, QSettings& store, const QString& version)
{
    // One element for the program, its version as an attribute ("1,10,4,4"
    // for 1.10.4.4): a name with blanks and brackets would not be XML.
    Tree tree;
    Tree& root = tree.put(Path("Halvorn", '\0'), std::string());
    root.put("<xmlattr>.version", version.split(QLatin1Char('.')).join(QLatin1Char(',')).toStdString());
    settingsToTree(store, root);
    std::ofstream out(path.toStdString(), std::ios::out | std::ios::trunc);
    if (!out)
        return;
    boost::property_tree::write_xml(out, tree, boost::property_tree::xml_writer_make_settings<std::string>(' ', 4, "utf-8"));
}

} // namespace gui

#pragma once
// The widgets' colour themes "Night" and "Ocean"; the chosen one is kept in the
// settings store (group "app_themes", key "theme", default "Night"). GUI thread only.

#include <QMap>
#include <QPalette>
#include <QStringList>

namespace app {

class AppThemes {
public:
    AppThemes();

    QStringList themeNames() const { return m_themes.keys(); }
    QString currentThemeName() const;
    void setCurrentThemeName(const QString& name);
    // The stored theme's palette, or the default palette for a name that is no theme.
    QPalette currentPalette() const;
    QPalette palette(const QString& name) const { return m_themes.value(name, defaultPalette()); }

    static void setDefaultPalette(const QPalette& palette);
    static QPalette defaultPalette();

    // Sets the palette for the application and for widgets of class "MainWindow".
    static void apply(const QPalette& palette);

private:
    QMap<QString, QPalette> m_themes;
};

} // namespace app

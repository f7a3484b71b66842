/*
 * Builds the named palettes, keeps the chosen theme's name in the settings store and hands
 * palettes to Qt. Storing a name or a default palette changes nothing on screen by itself; that
 * takes a call of apply().
 */
#include "application/theme/AppThemes.h"

#include "application/settings/StoreWrites.h"

#include <QApplication>

namespace app {
namespace {

// Made on first use and shared process-wide: a plain QPalette until setDefaultPalette() replaces
// it.
QPalette& processDefaultPalette()
{
    static QPalette palette;
    return palette;
}

void setTextColours(QPalette& palette, const QColor& normal, const QColor& disabled)
{
    // All includes the Disabled group, so each Disabled brush has to follow its All brush or be
    // overwritten.
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(normal));
    palette.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(disabled));
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(normal));
    palette.setBrush(QPalette::Disabled, QPalette::Text, QBrush(disabled));
    palette.setBrush(QPalette::All, QPalette::ButtonText, QBrush(normal));
    // darker(200) halves the brightness: Night's disabled grey of 190 becomes 95 on buttons.
    palette.setBrush(QPalette::Disabled, QPalette::ButtonText, QBrush(disabled.darker(200)));
    palette.setBrush(QPalette::All, QPalette::Link, QBrush(normal));
    palette.setBrush(QPalette::All, QPalette::LinkVisited, QBrush(normal));
}

const QColor highlight(53, 141, 222);

} // namespace

AppThemes::AppThemes()
{
    QPalette night(QColor(43, 43, 43, 220));
    night.setColor(QPalette::All, QPalette::Highlight, highlight);
    setTextColours(night, QColor(235, 235, 235), QColor(190, 190, 190));
    night.setColor(QPalette::Disabled, QPalette::Button, night.color(QPalette::Disabled, QPalette::Button).darker(200));
    m_themes.insert(QStringLiteral("Night"), night);

    QPalette ocean(QColor(0, 40, 85, 220));
    ocean.setColor(QPalette::All, QPalette::Highlight, highlight);
    setTextColours(ocean, QColor(235, 235, 235), QColor(255, 255, 255));
    m_themes.insert(QStringLiteral("Ocean"), ocean);
}

QString AppThemes::currentThemeName() const
{
    // With no name stored, Night is the theme.
    return app::store::value(QStringLiteral("app_themes/theme"), QStringLiteral("Night")).toString();
}

// Written on the disk worker: the GUI thread never waits for the store's file.
void AppThemes::setCurrentThemeName(const QString& name)
{
    app::store::writeLater({{QStringLiteral("app_themes/theme"), name}});
}

QPalette AppThemes::currentPalette() const { return palette(currentThemeName()); }

void AppThemes::setDefaultPalette(const QPalette& palette) { processDefaultPalette() = palette; }

QPalette AppThemes::defaultPalette() { return processDefaultPalette(); }

void AppThemes::apply(const QPalette& palette)
{
    QApplication::setPalette(palette);
    // Comes second because a call without a class name overrides palettes set earlier for single
    // classes.
    QApplication::setPalette(palette, "MainWindow");
}

} // namespace app

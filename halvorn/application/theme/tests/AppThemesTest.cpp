/*
 * Checks the theme palettes colour by colour, then follows a chosen name from setCurrentThemeName
 * through the disk worker into QSettings and back into a palette. The second test works on the
 * settings store and replaces the static default palette, which outlives the AppThemes objects, so
 * it runs in a sandbox and puts a plain default back at its end.
 */
#include "application/theme/AppThemes.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

using app::AppThemes;

TEST(AppThemes, PalettesOfBothThemes)
{
    AppThemes themes;
    EXPECT_EQ(themes.themeNames(), (QStringList{"Night", "Ocean"}));
    struct Expect {
        const char* name;
        QColor button;
        QColor disabledText;
    };
    for (const Expect& e : {Expect{"Night", QColor(43, 43, 43, 220), QColor(190, 190, 190)},
                            Expect{"Ocean", QColor(0, 40, 85, 220), QColor(255, 255, 255)}}) {
        const QPalette p = themes.palette(e.name);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Button), e.button) << e.name;
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), e.button) << e.name;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(p.color(group, QPalette::Highlight), QColor(53, 141, 222)) << e.name;
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Link, QPalette::LinkVisited})
            EXPECT_EQ(p.color(QPalette::Active, role), QColor(235, 235, 235)) << e.name << " role " << role;
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), e.disabledText) << e.name;
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), e.disabledText) << e.name;
        // darker(200) halves the brightness, so Night's disabled button text is about 95 grey
        // where its other disabled text is 190.
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::ButtonText), e.disabledText.darker(200)) << e.name;
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Link), QColor(235, 235, 235)) << e.name;
    }
    // QPalette derives the disabled button colour from the button colour given to its constructor;
    // Ocean keeps that derived colour, while Night halves its brightness.
    const QColor oceanDisabledButton = QPalette(QColor(0, 40, 85, 220)).color(QPalette::Disabled, QPalette::Button);
    EXPECT_EQ(themes.palette("Ocean").color(QPalette::Disabled, QPalette::Button), oceanDisabledButton);
    const QColor nightDisabledButton = QPalette(QColor(43, 43, 43, 220)).color(QPalette::Disabled, QPalette::Button);
    EXPECT_EQ(themes.palette("Night").color(QPalette::Disabled, QPalette::Button), nightDisabledButton.darker(200));
}

TEST(AppThemes, StoredNameChoosesThePalette)
{
    apptest::SettingsSandbox sandbox;
    QPalette standard(QColor(10, 200, 10));
    AppThemes::setDefaultPalette(standard);
    AppThemes themes;
    EXPECT_EQ(themes.currentThemeName(), "Night");
    EXPECT_EQ(themes.currentPalette(), themes.palette("Night"));
    themes.setCurrentThemeName("Ocean");
    // A new object, so the name cannot come from a member of themes; it must be found even if the
    // worker has not written it yet.
    EXPECT_EQ(AppThemes().currentPalette(), themes.palette("Ocean")) << "the name on its way to the store";
    app::diskwork::finish();   // written on the disk worker
    EXPECT_EQ(QSettings().value("app_themes/theme").toString(), "Ocean");
    EXPECT_EQ(AppThemes().currentPalette(), themes.palette("Ocean"));
    // No theme has this name, so the palette falls back to the green-based standard set above.
    themes.setCurrentThemeName("Sunrise");
    EXPECT_EQ(themes.currentPalette(), standard);
    AppThemes::setDefaultPalette(QPalette());
}

} // namespace

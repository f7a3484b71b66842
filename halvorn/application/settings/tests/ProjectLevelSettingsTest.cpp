/*
 * Checks how the environment, coordinate and display settings load from and save to a property
 * tree, and which Qt signals go out on the way. Each test builds its own settings object and tree,
 * so nothing carries over between tests. A QSignalSpy counts from the moment it is attached, so
 * its place in a test decides which changes it sees. The groups follow different rules: a load of
 * the environment or coordinate settings is silent here, while a display load without its node
 * signals both colours.
 */
#include "application/settings/AppDisplaySettings.h"
#include "application/settings/CoordSettings.h"
#include "application/settings/EnvironmentSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace app;
using boost::property_tree::ptree;

TEST(EnvironmentSettings, PartialNodeChangesOnlyItsKeysAndSignalsNothing)
{
    EnvironmentSettings env;
    QSignalSpy pressure(&env, &EnvironmentSettings::atmosphericPressureChanged);
    QSignalSpy density(&env, &EnvironmentSettings::densityChanged);
    ptree application;
    env.load(application);   // no "environment": untouched
    EXPECT_EQ(env.atmosphericPressure, 1013.25);

    application.put("environment.pressure", "990.5");
    // Text that does not convert leaves density at its default of 1.029, and does not stop the
    // pressure of 990.5 from being taken in the same load.
    application.put("environment.density", "not a number");
    env.load(application);
    EXPECT_EQ(env.atmosphericPressure, 990.5);
    EXPECT_EQ(env.density, 1.029);
    EXPECT_EQ(env.latitude, 42.8);
    EXPECT_EQ(env.localGravity, 9.80421);
    EXPECT_EQ(env.sosFixed, 1475.0);
    EXPECT_EQ(env.latitudeGpsSource, "None");
    EXPECT_EQ(pressure.count() + density.count(), 0);
}

TEST(EnvironmentSettings, RoundTripKeepsGpsSourceAndFlag)
{
    EnvironmentSettings saved;
    saved.onSetLatitudeSetFromGps(true);
    saved.onSetLatitudeGpsSource("Deck GPS");
    // 1502.125 is 1502 and 1/8, which a double holds exactly, so the loaded value can be compared
    // for equality.
    saved.onSetSosFixed(1502.125);
    ptree application;
    saved.save(application);
    // Read as text to pin the stored form: the flag is written as the word "true", not as 1.
    EXPECT_EQ(application.get<std::string>("environment.set_latitude_from_gps"), "true");

    EnvironmentSettings loaded;
    loaded.load(application);
    EXPECT_TRUE(loaded.latitudeSetFromGps);
    EXPECT_EQ(loaded.latitudeGpsSource, "Deck GPS");
    EXPECT_EQ(loaded.sosFixed, 1502.125);
}

TEST(EnvironmentSettings, SettersSignalOnlyChanges)
{
    EnvironmentSettings env;
    QSignalSpy density(&env, &EnvironmentSettings::densityChanged);
    // 1.029 is already the default, so this call changes nothing and must stay silent.
    env.onSetDensity(1.029);
    EXPECT_EQ(density.count(), 0);
    env.onSetDensity(1.0);
    // Stops the test here on a wrong count, because at(0) below needs a recorded signal.
    ASSERT_EQ(density.count(), 1);
    EXPECT_EQ(density.at(0).at(0).toDouble(), 1.0);
    QSignalSpy latitude(&env, &EnvironmentSettings::latitudeChanged);
    env.setDefaults();
    EXPECT_EQ(density.count(), 2);      // back to 1.029
    EXPECT_EQ(latitude.count(), 0);     // unchanged
}

TEST(CoordSettings, SettersAlwaysSignalAndLoadDoesNot)
{
    CoordSettings coords;
    QSignalSpy type(&coords, &CoordSettings::coordTypeChanged);
    coords.onSetCoordType(coordLatLong);
    EXPECT_EQ(type.count(), 1);
    ptree application;
    // Enumerations are stored by number: 3 loads as Clarke1866 and 2 as degreesMinutesSeconds, so
    // renumbering them would change the meaning of saved projects.
    application.put("coordinates.ellipsoid", 3);
    application.put("coordinates.latLongDisplay", 2);
    coords.load(application);
    EXPECT_EQ(coords.ellipsoid, CEllipsoid::Clarke1866);
    // The tree holds no coordinate type, so the one set above survives the load.
    EXPECT_EQ(coords.coordType, coordLatLong);
    EXPECT_EQ(coords.latLongDisplay, degreesMinutesSeconds);
    EXPECT_EQ(type.count(), 1);
}

TEST(AppDisplaySettings, ColoursAreStoredAsOpaqueArgbIntegers)
{
    AppDisplaySettings display;
    ptree application;
    display.save(application);
    // Opaque red is 0xFFFF0000, which is -65536 as a signed 32-bit integer; opaque white,
    // 0xFFFFFFFF, is -1.
    EXPECT_EQ(application.get<int>("display_settings.region_colour"), -65536);
    EXPECT_EQ(application.get<int>("display_settings.text_colour"), -1);

    ptree transparent;
    transparent.put("display_settings.region_colour", 0x000000FF);   // blue with alpha 0
    display.load(transparent);
    EXPECT_EQ(display.regionColour, QColor(0, 0, 255));
    EXPECT_EQ(display.regionColour.alpha(), 255);
}

TEST(AppDisplaySettings, RegionColourSignalsOnlyItsOwnSignal)
{
    AppDisplaySettings display;
    QSignalSpy region(&display, &AppDisplaySettings::regionColourChanged);
    QSignalSpy text(&display, &AppDisplaySettings::textColourChanged);
    QColor blue(Qt::blue);
    display.onSetRegionColour(blue);
    EXPECT_EQ(region.count(), 1);
    EXPECT_EQ(text.count(), 0);
    EXPECT_EQ(display.regionColour, QColor(Qt::blue));
}

TEST(AppDisplaySettings, MissingNodeRestoresDefaultsButKeepsPorts)
{
    AppDisplaySettings display;
    QColor blue(Qt::blue);
    display.onSetTextColour(blue);
    display.annotatePort = "/dev/ttyUSB0";
    display.cursorOutputPort = "/dev/ttyS1";
    display.annotateBaudRate = 4800;
    display.extractImagesFrameSize = 720;
    // Attached after the text colour was set, so the counts below come from the load alone.
    QSignalSpy region(&display, &AppDisplaySettings::regionColourChanged);
    QSignalSpy text(&display, &AppDisplaySettings::textColourChanged);
    // An empty tree resets the display settings, whereas the environment settings stay untouched
    // in that case. The region colour still had its default and signals all the same.
    display.load(ptree());
    EXPECT_EQ(region.count(), 1);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(display.textColour, QColor(Qt::white));
    EXPECT_EQ(display.annotateBaudRate, 9600);
    EXPECT_EQ(display.extractImagesFrameSize, 1080u);
    EXPECT_EQ(display.annotatePort, "/dev/ttyUSB0");
    EXPECT_EQ(display.cursorOutputPort, "/dev/ttyS1");
}

} // namespace

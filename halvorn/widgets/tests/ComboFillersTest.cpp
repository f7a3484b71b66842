/*
 * Checks that the combo box fillers replace old entries, produce the expected lists and send no
 * index change while doing so. Each test starts from a box that already has entries and compares
 * its texts afterwards.
 */
#include "widgets/ComboFillers.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace widgets {
namespace {

QStringList entries(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

TEST(ComboFillers, ListsAreSplitAtCommasSkippingEmptyPartsWithoutSignals)
{
    QComboBox combo;
    combo.addItems({"old", "entries"});
    combo.setCurrentIndex(1);
    QSignalSpy changes(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
    // The string splits into five parts, three of them empty, which leaves "Off" and "On".
    fillComboFromList(&combo, ",Off,,On,");
    EXPECT_EQ(entries(combo), (QStringList{"Off", "On"}));
    EXPECT_EQ(changes.count(), 0);
    // Silence during the filling must not outlast it.
    EXPECT_FALSE(combo.signalsBlocked());
    EXPECT_TRUE(combo.itemData(0).isNull());
    // A null combo box is accepted; getting past this call is the whole check.
    fillComboFromList(nullptr, "a,b");
}

TEST(ComboFillers, BaudRatesBySerialAndLowRate)
{
    struct Case {
        bool serial;
        bool lowRate;
        QStringList expected;
    };
    // The low rate flag only matters for serial ports, where it puts 4800 in front. Without serial
    // both settings give the same three rates.
    const Case cases[] = {
        {true, true, {"4800", "9600", "19200", "38400", "57600", "115200"}},
        {true, false, {"9600", "19200", "38400", "57600", "115200"}},
        {false, false, {"312", "156", "78"}},
        {false, true, {"312", "156", "78"}},
    };
    for (const Case& c : cases) {
        QComboBox combo;
        combo.addItem("stale");
        QSignalSpy changes(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
        fillBaudRateCombo(&combo, c.serial, c.lowRate);
        EXPECT_EQ(entries(combo), c.expected) << c.serial << c.lowRate;
        EXPECT_EQ(changes.count(), 0);
    }
}

} // namespace
} // namespace widgets

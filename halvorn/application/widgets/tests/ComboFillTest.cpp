/*
 * Checks what filling a combo box leaves in it, for baud rates and for serial ports, while a spy
 * on the index signal shows that the filling is silent.
 */
#include "application/widgets/ComboFill.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

std::vector<int> rates(const QComboBox& box)
{
    std::vector<int> values;
    for (int i = 0; i < box.count(); ++i) {
        // Text and data must agree, so the returned list speaks for both.
        EXPECT_EQ(box.itemText(i), QString::number(box.itemData(i).toInt()));
        values.push_back(box.itemData(i).toInt());
    }
    return values;
}

TEST(ComboFill, BaudRateLists)
{
    QComboBox box;
    QSignalSpy spy(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    app::populateComboBox(&box, false);
    EXPECT_EQ(rates(box), (std::vector<int>{300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200,
                                            230400, 460800, 921600}));
    // Fills the same box again: seven rates, not twenty-one, show that the first fourteen were
    // replaced.
    app::populateComboBox(&box, true);
    EXPECT_EQ(rates(box), (std::vector<int>{2400, 4800, 9600, 19200, 38400, 57600, 115200}));
    EXPECT_EQ(spy.count(), 0);
}

TEST(ComboFill, PortsInUseAreGreyedButTheCurrentOneIsSelected)
{
    QComboBox box;
    QSignalSpy spy(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
    // The second used name differs from the listed port only in case, so that port must stay
    // enabled.
    app::fillComboBoxNoSignals(&box, {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}, {"/dev/ttyUSB0", "/dev/ttyusb1"},
                               "/dev/ttyUSB0");
    ASSERT_EQ(box.count(), 3);
    // The port in use is still selected by the fill, though its flags keep the user from picking
    // it.
    EXPECT_EQ(box.currentIndex(), 1);
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    const Qt::ItemFlags used = model->item(1)->flags();
    EXPECT_FALSE(used & Qt::ItemIsEnabled);
    EXPECT_FALSE(used & Qt::ItemIsSelectable);
    EXPECT_EQ(model->item(1)->foreground().color(), box.palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(model->item(2)->flags() & Qt::ItemIsEnabled);   // names compare case-sensitively
    EXPECT_FALSE(box.itemData(0).isValid());
    EXPECT_EQ(spy.count(), 0);
    // A null box must be accepted; the test passes by not crashing.
    app::fillComboBoxNoSignals(nullptr, {"x"}, {}, "x");
}

} // namespace

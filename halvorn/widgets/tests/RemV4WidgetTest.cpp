/*
 * Tests the table that routes a device's data to serial or UDP outputs, with a port, baud rate,
 * mode, format and enable box in each row. A test hands over port names and a routing, which
 * builds the boxes, then changes a box and compares three things: the box, the slot in the table's
 * routing and the routing last emitted. These must agree also after a refusal, when the table
 * undoes part of the choice. The Table subclass collects refusals as text, and the last test lets
 * the real message box open and closes it from a timer.
 */
#include "widgets/RemV4Widget.h"

#include "FakePropertyDevice.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>

// The test framework finds these printers through the argument's namespace, so they stand in the
// global one, where the Qt types are declared, and not inside widgets.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) { *out << '[' << list.join("|").toStdString() << ']'; }

namespace widgets {
namespace {

using testing::waitUntil;
using Column = RemV4Widget::Column;

// Records refusals instead of showing a modal box.
class Table : public RemV4Widget {
public:
    QStringList refusals;

protected:
    void showRefusal(const QString& text) override { refusals << text; }
};

// Both texts are compared whole with what the table reports, so wording and spelling have to match
// the widget letter for letter.
const QString serialRefusal =
    "Serial output is not currently avalaible for this Format, select UDP or change Format...";
const QString udpRefusal = "UDP output is not currently available for this Format, select a COM Port or change Format...";

// Fills the format and port of the first two entries. The remaining fields and entries keep the
// defaults of the routing type, and a test that needs others sets them itself.
devset::OutputRouting routingWith(int format0, const std::string& port0, int format1, const std::string& port1)
{
    devset::OutputRouting routing;
    routing.entries[0].outputFormat = format0;
    routing.entries[0].port = port0;
    routing.entries[1].outputFormat = format1;
    routing.entries[1].port = port1;
    return routing;
}

// A shown table for the imaging sonar with two rows, by default target images without a port and
// the sentence on COM1. COM3 is in the second list, the ports that other devices use. The spy is
// declared after the table because its initialiser takes the table's address.
struct Fixture {
    explicit Fixture(devset::OutputRouting routing = routingWith(0, "<None>", 1, "COM1"), bool pkrvtr = true)
    {
        // The names come before the routing, since setRouting builds the port boxes from them.
        table.setPortNames({"<None>", "COM1", "COM2", "COM3"}, {"COM3"});
        table.setRouting(RemV4Widget::kindImagingSonar, 2, routing, pkrvtr, QString(), 0);
        table.show();
        // setRouting has already emitted by now. Clearing the spy leaves only what the test's own
        // choices cause.
        spy.clear();
    }
    QComboBox* box(int row, Column column) { return table.box(row, column); }
    const devset::OutputSlot& slot(int row) const { return table.routing().entries[static_cast<std::size_t>(row)]; }
    // Chooses by the exact text shown, as a user would. The box signals a change only when the
    // index differs, so choosing the present entry does nothing. A missing text fails the test but
    // returns from this function only; the test itself goes on.
    void choose(int row, Column column, const QString& text)
    {
        const int index = box(row, column)->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box(row, column)->setCurrentIndex(index);
    }
    // Needs at least one emission since the fixture was built, because last() must not be called
    // on an empty list.
    devset::OutputRouting lastEmitted() const { return spy.last().at(0).value<devset::OutputRouting>(); }

    Table table;
    QSignalSpy spy{&table, &RemV4Widget::setRemV4Output};
};

QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

TEST(RemV4Widget, StartsWithItsDefaultRoutingAndNoRows)
{
    RemV4Widget table;
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.routing().leadByte, 0);
    EXPECT_EQ(table.routing().activeSlot, -1);
    for (const devset::OutputSlot& slot : table.routing().entries) {
        EXPECT_EQ(slot.baudRate, 115200);
        EXPECT_EQ(slot.outputMode, 2);
        EXPECT_EQ(slot.commsMode, 6);
        EXPECT_TRUE(slot.flag);
        EXPECT_EQ(slot.setting, 34);
        EXPECT_EQ(slot.addressMask, 0x00FFFFFFu);
        EXPECT_EQ(slot.secondUdpPort, 52905u);
        EXPECT_EQ(slot.udpPort, 52904u);
        EXPECT_EQ(slot.imageCompression, 1u);
    }
    auto* grid = table.findChild<QTableWidget*>("tableWidget_DataOutput");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 5);
    // The grid has four rows from the start while the routing counts two. The boxes come with
    // setRouting, so none exist yet.
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Enabled");
    EXPECT_EQ(table.findChildren<QComboBox*>().size(), 0);
}

TEST(RemV4Widget, BuildsTheRowsOfTheImagingSonar)
{
    Fixture f;
    auto* grid = f.table.findChild<QTableWidget*>("tableWidget_DataOutput");
    EXPECT_FALSE(grid->isRowHidden(1));
    EXPECT_TRUE(grid->isRowHidden(2));
    EXPECT_TRUE(grid->isRowHidden(3));
    for (const char* name : {"Port1", "Baud1", "Mode1", "Format1", "Enable1", "Port2", "Enable2"})
        EXPECT_NE(f.table.findChild<QComboBox*>(name), nullptr) << name;
    EXPECT_EQ(f.table.findChild<QComboBox*>("Port3"), nullptr);

    // Row 1 sends target images: UDP or nothing, no baud rate.
    EXPECT_EQ(itemsOf(f.box(0, RemV4Widget::columnPort)), (QStringList{"<None>", "COM1", "COM2", "COM3", "UDP"}));
    EXPECT_EQ(f.box(0, RemV4Widget::columnPort)->currentText(), "<None>");
    EXPECT_EQ(f.box(0, RemV4Widget::columnBaud)->count(), 0);
    EXPECT_EQ(itemsOf(f.box(0, RemV4Widget::columnFormat)), (QStringList{"TgtImgRec", "$PKRVTR"}));
    EXPECT_EQ(itemsOf(f.box(0, RemV4Widget::columnEnable)), (QStringList{"Off", "On"}));
    // Row 2 sends the sentence on a serial port.
    EXPECT_EQ(itemsOf(f.box(1, RemV4Widget::columnPort)), (QStringList{"<None>", "COM1", "COM2", "COM3"}));
    EXPECT_EQ(f.box(1, RemV4Widget::columnPort)->currentText(), "COM1");
    EXPECT_EQ(f.box(1, RemV4Widget::columnFormat)->currentText(), "$PKRVTR");
    EXPECT_EQ(itemsOf(f.box(1, RemV4Widget::columnMode)), (QStringList{"ASCII"}));
    // Mode numbers count through the full list, ASCII 0, Hex 1, Binary 2, CSV 3, even where the
    // row offers a single mode. They are not the index in the row's own box.
    EXPECT_EQ(f.slot(1).outputMode, 0);
    EXPECT_EQ(f.slot(1).commsMode, 3);

    // A port another device uses cannot be chosen.
    auto* model = qobject_cast<QStandardItemModel*>(f.box(1, RemV4Widget::columnPort)->model());
    EXPECT_FALSE(model->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(model->item(2)->flags() & Qt::ItemIsEnabled);

    // Rebuilding with a row count of 5 keeps the rows.
    devset::OutputRouting routing = f.table.routing();
    // The routing is a copy, because setRouting takes it by reference and may change it.
    f.table.setRouting(RemV4Widget::kindImagingSonar, 5, routing, true, QString(), 0);
    EXPECT_EQ(f.table.rowCount(), 2);
    EXPECT_EQ(f.table.findChild<QComboBox*>("Port3"), nullptr);
    // The replaced boxes are waiting for deferred deletion, which no event loop has carried out
    // here. After this call the count is two rows of five boxes, 10; without it the old ones could
    // still be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.table.findChildren<QComboBox*>().size(), 10);   // the old boxes are gone
}

TEST(RemV4Widget, OtherKindsOfferTheirFormatsAndAllModes)
{
    Table table;
    table.setPortNames({"<None>", "COM1"}, {});
    // Format numbers are read against the list of the device kind: 3 is "Duskfin Long" for the
    // altimeter, while the imaging sonar's list has just the two entries 0 and 1.
    devset::OutputRouting routing = routingWith(3, "COM1", 0, "<None>");
    routing.entries[0].outputMode = 3;
    routing.entries[0].baudRate = 4800;
    routing.entries[0].commsMode = 3;
    table.setRouting(RemV4Widget::kindAltimeter, 3, routing, true, QString(), 0);
    auto* grid = table.findChild<QTableWidget*>("tableWidget_DataOutput");
    EXPECT_FALSE(grid->isRowHidden(3));
    EXPECT_EQ(itemsOf(table.box(2, RemV4Widget::columnMode)), (QStringList{"ASCII", "Hex", "Binary", "CSV"}));
    EXPECT_EQ(table.box(0, RemV4Widget::columnFormat)->currentText(), "Duskfin Long");
    EXPECT_EQ(table.box(0, RemV4Widget::columnMode)->currentText(), "CSV");
    EXPECT_EQ(table.box(0, RemV4Widget::columnBaud)->currentText(), "4800");
    EXPECT_EQ(table.routing().entries[0].outputMode, 3);
    EXPECT_EQ(table.routing().entries[0].baudRate, 4800);
    EXPECT_EQ(outputFormatNames(RemV4Widget::kindBarometer, true), (QStringList{"Vaisala Baro", "DB2 Baro", "DQ Baro"}));
    EXPECT_EQ(outputFormatNames(0, true).size(), 12);
    EXPECT_EQ(outputFormatNames(1, true).size(), 6);
    EXPECT_TRUE(outputFormatNames(5, true).isEmpty());

    // Mode and baud edits go into the routing; an unknown rate becomes 19200.
    table.box(0, RemV4Widget::columnMode)->setCurrentIndex(1);
    EXPECT_EQ(table.routing().entries[0].outputMode, 1);
    // 14400 reaches the slot unchanged; the fallback does not touch it.
    table.box(0, RemV4Widget::columnBaud)->setCurrentText("14400");
    EXPECT_EQ(table.routing().entries[0].baudRate, 14400);
}

// The pair of format and port is judged only while the row is On. The comms mode follows the port:
// 3 after a serial port is chosen, 1 after UDP.
TEST(RemV4Widget, RefusesSerialTargetImagesAndSwitchesTheRowOff)
{
    Fixture f;
    f.choose(0, RemV4Widget::columnPort, "COM2");   // allowed while Off
    EXPECT_EQ(f.slot(0).port, "COM2");
    EXPECT_EQ(f.slot(0).commsMode, 3);
    EXPECT_TRUE(f.table.refusals.isEmpty());

    // A refusal does more than report: the enable box goes back to Off, the slot stays disabled,
    // and the routing is still emitted so that listeners see the row as off.
    f.choose(0, RemV4Widget::columnEnable, "On");
    EXPECT_EQ(f.table.refusals, QStringList{serialRefusal});
    EXPECT_EQ(f.box(0, RemV4Widget::columnEnable)->currentText(), "Off");
    EXPECT_FALSE(f.slot(0).enabled);
    EXPECT_FALSE(f.lastEmitted().entries[0].enabled);

    // With UDP the same row may be switched On; then a serial port is refused.
    f.choose(0, RemV4Widget::columnPort, "UDP");
    f.choose(0, RemV4Widget::columnEnable, "On");
    EXPECT_TRUE(f.slot(0).enabled);
    // The row is On this time, so the port choice itself is refused. The slot and the box return
    // to UDP with comms mode 1, and the row is switched Off as well.
    f.choose(0, RemV4Widget::columnPort, "COM1");
    EXPECT_EQ(f.table.refusals.size(), 2);
    EXPECT_EQ(f.table.refusals.last(), serialRefusal);
    EXPECT_FALSE(f.slot(0).enabled);
    EXPECT_EQ(f.slot(0).port, "UDP");
    EXPECT_EQ(f.slot(0).commsMode, 1);
    EXPECT_EQ(f.box(0, RemV4Widget::columnPort)->currentText(), "UDP");
}

TEST(RemV4Widget, RefusesUdpForTheSentence)
{
    Fixture f;
    // A sentence row never offers UDP; one that shows it anyway (an old
    // routing) cannot be switched On.
    QComboBox* port = f.box(1, RemV4Widget::columnPort);
    EXPECT_LT(port->findText("UDP"), 0);
    // With signals blocked the table does not hear of the new entry: the box shows UDP while the
    // slot still holds COM1. The refusal that follows therefore comes from the port shown in the
    // box and not from the one stored.
    port->blockSignals(true);
    port->addItem("UDP");
    port->setCurrentText("UDP");
    port->blockSignals(false);
    f.choose(1, RemV4Widget::columnEnable, "On");
    EXPECT_EQ(f.table.refusals, QStringList{udpRefusal});
    EXPECT_FALSE(f.slot(1).enabled);
    EXPECT_EQ(f.box(1, RemV4Widget::columnEnable)->currentText(), "Off");
    EXPECT_EQ(f.slot(1).port, "COM1");
    EXPECT_EQ(port->currentText(), "COM1");   // the box shows the port the slot kept
    EXPECT_FALSE(f.lastEmitted().entries[1].enabled);

    // Choosing past the end of the offered names chooses the first one.
    f.table.refusals.clear();
    // The added entry has index 4, while the offered names run from 0 to 3. The choice falls back
    // to the first name, "<None>", and a sentence row keeps comms mode 3 even without a port.
    port->setCurrentIndex(port->count() - 1);
    EXPECT_TRUE(f.table.refusals.isEmpty());
    EXPECT_EQ(f.slot(1).port, "<None>");
    EXPECT_EQ(f.slot(1).commsMode, 3);
}

TEST(RemV4Widget, FormatChangesRewriteModeBaudPortAndCommsMode)
{
    devset::OutputRouting routing = routingWith(0, "<None>", 1, "COM1");
    // The two rows start with different rates, so the 9600 found in row 0 after the change shows
    // that the new format replaced its 230400.
    routing.entries[0].baudRate = 230400;
    routing.entries[1].baudRate = 9600;
    Fixture f(routing);
    f.choose(0, RemV4Widget::columnFormat, "$PKRVTR");
    EXPECT_EQ(itemsOf(f.box(0, RemV4Widget::columnMode)), QStringList{"ASCII"});
    EXPECT_EQ(f.slot(0).outputMode, 0);
    EXPECT_EQ(f.slot(0).commsMode, 3);
    EXPECT_EQ(f.slot(0).baudRate, 9600);
    EXPECT_EQ(f.box(0, RemV4Widget::columnBaud)->currentText(), "9600");
    EXPECT_EQ(f.slot(0).outputFormat, 1);

    // The way back to target images empties the baud box, drops COM1 for "<None>" and sets comms
    // mode 6 and 115200. The stored rate is thus not readable from the box, which has no entries.
    f.choose(1, RemV4Widget::columnFormat, "TgtImgRec");
    EXPECT_EQ(f.box(1, RemV4Widget::columnBaud)->count(), 0);
    EXPECT_EQ(f.slot(1).port, "<None>");
    EXPECT_EQ(f.slot(1).commsMode, 6);
    EXPECT_EQ(f.slot(1).baudRate, 115200);
    EXPECT_EQ(itemsOf(f.box(1, RemV4Widget::columnMode)), QStringList{"Binary"});
    EXPECT_EQ(f.slot(1).outputMode, 2);   // follows the box, not the sentence's ASCII
    EXPECT_TRUE(f.box(1, RemV4Widget::columnPort)->findText("UDP") >= 0);
    EXPECT_EQ(f.lastEmitted().entries[1].commsMode, 6);

    f.choose(1, RemV4Widget::columnPort, "UDP");
    EXPECT_EQ(f.slot(1).commsMode, 1);
    EXPECT_EQ(f.box(1, RemV4Widget::columnBaud)->count(), 0);
    // "<None>" chosen by hand gives comms mode 3 and fills the baud box with its 11 rates. The
    // same port set by the format change above gave mode 6 and an empty box, so the result depends
    // on how the row got there.
    f.choose(1, RemV4Widget::columnPort, "<None>");
    EXPECT_EQ(f.slot(1).commsMode, 3);
    EXPECT_EQ(f.box(1, RemV4Widget::columnBaud)->count(), 11);
    // The active slot is the row edited last: 1 after the port choice, 0 after the baud change
    // below.
    EXPECT_EQ(f.table.routing().activeSlot, 1);
    f.choose(0, RemV4Widget::columnBaud, "19200");
    EXPECT_EQ(f.table.routing().activeSlot, 0);
    EXPECT_EQ(f.slot(0).baudRate, 19200);
}

// The second slot still asks for format 1, which is not offered when the sentence is switched off,
// so its box shows the one format left.
TEST(RemV4Widget, WithoutThePkrvtrSentenceASentenceSlotShowsTargetImages)
{
    Fixture f(routingWith(0, "UDP", 1, "COM1"), false);
    EXPECT_EQ(itemsOf(f.box(1, RemV4Widget::columnFormat)), QStringList{"TgtImgRec"});
    EXPECT_EQ(f.box(1, RemV4Widget::columnFormat)->currentText(), "TgtImgRec");
    EXPECT_EQ(f.box(0, RemV4Widget::columnPort)->currentText(), "UDP");
}

TEST(RemV4Widget, ReportsSentenceAndUdpRowsWithEveryRouting)
{
    Table table;
    table.setPortNames({"<None>", "COM1"}, {});
    QSignalSpy pkrvtr(&table, &RemV4Widget::displayPKRVTR);
    QSignalSpy udp(&table, &RemV4Widget::displayUDPPort);
    QSignalSpy udpOn(&table, &RemV4Widget::setUDPEnabled);
    QSignalSpy routing(&table, &RemV4Widget::setRemV4Output);
    devset::OutputRouting given = routingWith(0, "UDP", 1, "COM1");
    given.entries[0].commsMode = 1;
    given.entries[0].enabled = true;
    table.setRouting(RemV4Widget::kindImagingSonar, 2, given, true, QString(), 0);
    // setRouting emits by itself, so listeners hear of a new routing without an edit by the user.
    ASSERT_FALSE(routing.isEmpty());
    // The three flags sum up the rows: row 1 carries the sentence, row 0 uses UDP, and that UDP
    // row is On. Switching row 0 Off clears the last flag; giving row 1 target images leaves no
    // sentence row and clears the first.
    EXPECT_TRUE(pkrvtr.last().at(0).toBool());
    EXPECT_TRUE(udp.last().at(0).toBool());
    EXPECT_TRUE(udpOn.last().at(0).toBool());

    table.box(0, RemV4Widget::columnEnable)->setCurrentIndex(0);
    EXPECT_FALSE(udpOn.last().at(0).toBool());
    table.box(1, RemV4Widget::columnFormat)->setCurrentIndex(0);
    EXPECT_FALSE(pkrvtr.last().at(0).toBool());

    // A negative index does nothing; a sender that is no box still reports.
    const int before = routing.size();
    table.TableWidgetItemChanged(-1);
    EXPECT_EQ(routing.size(), before);
    // Called directly, the slot has no sending box to tell it the row. It emits once more and the
    // active slot stays 1, the row edited last.
    table.TableWidgetItemChanged(0);
    EXPECT_EQ(routing.size(), before + 1);
    EXPECT_EQ(routing.last().at(0).value<devset::OutputRouting>().activeSlot, 1);
}

TEST(RemV4Widget, SharedPortGivesItsBaudRateToSentenceOutputs)
{
    Table table;
    table.setPortNames({"<None>", "COM1", "COM2"}, {"COM2"});
    devset::OutputRouting routing = routingWith(1, "COM2", 1, "<None>");
    routing.entries[0].baudRate = 4800;
    routing.entries[1].baudRate = 4800;
    // The last two arguments are a port shared with another sonar and its rate. Entry 0 is on COM2
    // and goes from 4800 to 57600, in the caller's routing as well as in the table, and the result
    // true says that a rate was changed.
    EXPECT_TRUE(table.setRouting(RemV4Widget::kindImagingSonar, 2, routing, true, "COM2", 57600));
    EXPECT_EQ(routing.entries[0].baudRate, 57600);
    EXPECT_EQ(routing.entries[1].baudRate, 4800);   // no port
    EXPECT_EQ(table.routing().entries[0].baudRate, 57600);
    EXPECT_EQ(table.box(0, RemV4Widget::columnBaud)->currentText(), "57600");
    // The shared port stays selectable although another sonar uses it.
    auto* model = qobject_cast<QStandardItemModel*>(table.box(0, RemV4Widget::columnPort)->model());
    EXPECT_TRUE(model->item(2)->flags() & Qt::ItemIsEnabled);
    // The same rate again changes nothing.
    EXPECT_FALSE(table.setRouting(RemV4Widget::kindImagingSonar, 2, routing, true, "COM2", 57600));
    // A new rate on the shared port's row becomes the shared rate.
    table.box(0, RemV4Widget::columnBaud)->setCurrentText("38400");
    // Row 0 is on the shared port, so its 38400 has just become the shared rate. Row 1 joins the
    // port and must take that rate over in place of its own 4800, since one port cannot run at two
    // speeds.
    table.box(1, RemV4Widget::columnPort)->setCurrentText("COM2");
    EXPECT_EQ(table.routing().entries[1].baudRate, 38400);
}

TEST(RemV4Widget, TheRefusalIsACriticalMessageBox)
{
    RemV4Widget table;
    table.setPortNames({"<None>", "COM1"}, {});
    devset::OutputRouting routing = routingWith(0, "<None>", 1, "COM1");
    table.setRouting(RemV4Widget::kindImagingSonar, 2, routing, true, QString(), 0);
    table.show();
    // Allowed because the row is still Off; the refusal comes when it is switched On below.
    table.box(0, RemV4Widget::columnPort)->setCurrentText("COM1");

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer closer;
    // The timer repeats because the box does not exist yet when it starts. It goes on firing in
    // the box's own event loop until it finds the box visible, and ticks without one do nothing.
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // Read first, then clicked: OK ends the box's loop and lets the setCurrentIndex call
            // below return.
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start();
    table.box(0, RemV4Widget::columnEnable)->setCurrentIndex(1);   // returns once the box is closed
    closer.stop();
    EXPECT_EQ(title, "Unsupported Selection");
    EXPECT_EQ(text, serialRefusal);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(table.box(0, RemV4Widget::columnEnable)->currentIndex(), 0);
}

} // namespace
} // namespace widgets

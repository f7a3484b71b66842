/*
 * Drives the gain widget as an operator would, through named spin boxes, keystrokes and mouse
 * clicks, and checks the shown values against the curves it reports. GainForm shows a widget and
 * records a copy of each emission; numberedCurves supplies a table in which every value names its
 * own curve and row, so a swapped column or row shows up as a wrong number. The cases go from the
 * untouched form, over translation and model bands, to edits, limits and the independence of
 * columns.
 */
#include "devices/lumora/views/widgets/GainCurveWidget.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTranslator>

#include <cstring>
#include <vector>

namespace gui {
namespace {

// A copy of the signal's arguments, because the referenced curve is valid only during the
// emission.
struct Emission {
    alignas(8) console::LumoraGainConfig curve;   // packed record, kept aligned for the checks
    console::GAIN_SETTINGS index;
};

struct GainForm {
    GainForm()
    {
        QObject::connect(&widget, &DeviceLumoraGainWidget::gainConfigChanged,
                         [this](console::GAIN_SETTINGS index, console::LumoraGainConfig& curve) {
                             emitted.push_back({curve, index});
                         });
        widget.show();
        // Clicks and keys need a window that is really on the screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    QDoubleSpinBox* box(const QString& name) { return widget.findChild<QDoubleSpinBox*>("doubleSpinBox_" + name); }
    QString title(const char* name) { return widget.findChild<QLabel*>(name)->text(); }
    // Types a value the way an operator does: focus, select all, type, Enter.
    void type(const QString& name, const QString& text)
    {
        QDoubleSpinBox* field = box(name);
        QTest::mouseClick(field->findChild<QLineEdit*>(), Qt::LeftButton);
        EXPECT_TRUE(apptest::focusForKeys(field));
        // Selecting all makes the typed text replace the old value instead of being added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(apptest::typeInto(field, text));
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Typing emits on every keystroke that changes the value; the last one holds the final value.
    const Emission& last() const { return emitted.back(); }
    // True for an empty list as well, so the callers first assert that something was emitted.
    bool allFor(console::GAIN_SETTINGS index) const
    {
        for (const Emission& e : emitted)
            if (e.index != index)
                return false;
        return true;
    }

    DeviceLumoraGainWidget widget;
    std::vector<Emission> emitted;
};

// A configuration whose curve n holds n*10+1 .. n*10+4.
console::LumoraConfig numberedCurves()
{
    console::LumoraConfig config;
    console::LumoraGainConfigArray table;
    // Curve 7 gets 71, 72, 73 and 74. The largest value, 94, lies under the 99.99 limit of the
    // boxes, so none is clamped when shown.
    for (int n = 0; n < 10; ++n)
        table.sets[n] = {n * 10 + 1.0, n * 10 + 2.0, n * 10 + 3.0, n * 10 + 4.0};
    // The record holds the table as plain bytes, so the typed array is copied in rather than
    // assigned.
    std::memcpy(config.gainBoost, &table, sizeof table);
    return config;
}

TEST(GainCurveWidget, FormHasItsNamesTextsAndRanges)
{
    GainForm f;
    EXPECT_EQ(f.widget.objectName(), "DeviceLumoraGainWidget");
    EXPECT_EQ(f.widget.windowTitle(), "Form");
    EXPECT_EQ(f.title("label_LowCW"), "720 CW");
    EXPECT_EQ(f.title("label_HighCW"), "1200 CW");
    EXPECT_EQ(f.title("label_LowChirp"), "720 CHIRP");
    EXPECT_EQ(f.title("label_HighChirp"), "1200 CHIRP");
    EXPECT_EQ(f.title("label_GainStart"), "Gain Start");
    EXPECT_EQ(f.title("label_LongRangeEnd"), "Long Range End");
    EXPECT_EQ(f.title("label_ShortRangeEnd"), "Short Range End");
    EXPECT_EQ(f.title("label_GainClamp"), "Gain Clamp");
    for (const char* row : {"GainStart", "LongRangeEnd", "ShortRangeEnd", "GainClamp"}) {
        for (const char* column : {"LowCW", "HighCW", "LowCP", "HighCP"}) {
            QDoubleSpinBox* box = f.box(QString(row) + column);
            ASSERT_NE(box, nullptr) << row << column;
            EXPECT_EQ(box->minimum(), -99.99);
            EXPECT_EQ(box->maximum(), QString(row) == "GainClamp" ? 999.0 : 99.99) << row << column;
            EXPECT_EQ(box->decimals(), 2);
            EXPECT_EQ(box->singleStep(), 1.0);
            EXPECT_EQ(box->value(), 0.0);
            EXPECT_EQ(box->parentWidget()->objectName(), QString("widget_") + row);
        }
    }
    // Until the owner sets them: the default curves of a type-41 sonar.
    EXPECT_EQ(f.widget.deviceType(), 41);
    for (const console::LumoraGainConfig& curve : f.widget.gainConfig().sets) {
        EXPECT_EQ(curve.start, 6.0);
        EXPECT_EQ(curve.longRange, 12.0);
        EXPECT_EQ(curve.shortRange, 30.0);
        EXPECT_EQ(curve.clamp, 95.0);
    }
}

// Marks every text it is asked for in the gain widget's context.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        // A null string tells Qt that this translator has no answer, so texts of other contexts
        // stay as they are.
        return QByteArray(context) == "DeviceLumoraGainWidget" ? QStringLiteral("<%1>").arg(source) : QString();
    }
    // A QTranslator with no loaded file counts as empty, and installTranslator returns false for
    // an empty one; the assertions on it rely on this override.
    bool isEmpty() const override { return false; }
};

TEST(GainCurveWidget, TheFormsTextsAreTranslatedAndTheModelTitlesAreNot)
{
    MarkingTranslator marking;
    ASSERT_TRUE(QCoreApplication::installTranslator(&marking));
    DeviceLumoraGainWidget widget;
    // Installed only while the constructor runs: the marks read below show that the form's texts
    // were translated there and remain after the removal.
    QCoreApplication::removeTranslator(&marking);
    const auto text = [&widget](const char* name) { return widget.findChild<QLabel*>(name)->text(); };
    const struct {
        const char* label;
        const char* formText;
    } form[] = {{"label_LowCW", "<720 CW>"},         {"label_HighCW", "<1200 CW>"},
                {"label_LowChirp", "<720 CHIRP>"},   {"label_HighChirp", "<1200 CHIRP>"},
                {"label_GainStart", "<Gain Start>"}, {"label_GainClamp", "<Gain Clamp>"}};
    for (const auto& c : form)
        EXPECT_EQ(text(c.label).toStdString(), c.formText) << c.label;
    EXPECT_EQ(widget.findChild<QGroupBox*>("groupBox_Gain")->title(), "<Gain>");
    // The titles a model's frequencies give are the sonar's own.
    ASSERT_TRUE(QCoreApplication::installTranslator(&marking));
    // The translator is active again here, so a title that went through it would come back in
    // angle brackets.
    widget.setGainConfig(numberedCurves(), 47);
    QCoreApplication::removeTranslator(&marking);
    EXPECT_EQ(text("label_LowCW"), "435 CW");
    EXPECT_EQ(text("label_HighChirp"), "720 CHIRP");
}

TEST(GainCurveWidget, ShowsTheCurvesOfEachModelBandWithoutEmitting)
{
    struct Case {
        int type;
        const char* titles[4]; // LowCW, HighCW, LowChirp, HighChirp
        int curves[4];         // LowCW, HighCW, LowCP, HighCP
    };
    // The columns run low CW, high CW, low CHIRP, high CHIRP, while the table stores each
    // frequency's CW and CHIRP side by side, hence 0, 2, 1, 3 and not 0 to 3.
    const Case cases[] = {
        {64, {"720 CW", "1200 CW", "720 CHIRP", "1200 CHIRP"}, {0, 2, 1, 3}},
        {41, {"720 CW", "1200 CW", "720 CHIRP", "1200 CHIRP"}, {0, 2, 1, 3}},
        {14, {"435 CW", "720 CW", "435 CHIRP", "720 CHIRP"}, {6, 8, 7, 9}},
        {47, {"435 CW", "720 CW", "435 CHIRP", "720 CHIRP"}, {6, 8, 7, 9}},
    };
    for (const Case& c : cases) {
        GainForm f;
        f.widget.setGainConfig(numberedCurves(), c.type);
        EXPECT_EQ(f.title("label_LowCW"), c.titles[0]) << c.type;
        EXPECT_EQ(f.title("label_HighCW"), c.titles[1]) << c.type;
        EXPECT_EQ(f.title("label_LowChirp"), c.titles[2]) << c.type;
        EXPECT_EQ(f.title("label_HighChirp"), c.titles[3]) << c.type;
        const char* columns[4] = {"LowCW", "HighCW", "LowCP", "HighCP"};
        for (int col = 0; col < 4; ++col) {
            // For type 47 the HighCP column is curve 9, so its four boxes show 91, 92, 93 and 94.
            const double base = c.curves[col] * 10;
            EXPECT_EQ(f.box(QString("GainStart") + columns[col])->value(), base + 1) << c.type << columns[col];
            EXPECT_EQ(f.box(QString("LongRangeEnd") + columns[col])->value(), base + 2);
            EXPECT_EQ(f.box(QString("ShortRangeEnd") + columns[col])->value(), base + 3);
            EXPECT_EQ(f.box(QString("GainClamp") + columns[col])->value(), base + 4);
        }
        // Loading a configuration changes all sixteen boxes, and none of that may look like an
        // operator's edit.
        EXPECT_TRUE(f.emitted.empty()) << c.type;
    }
}

TEST(GainCurveWidget, AnEditReportsTheWholeCurveOfItsColumn)
{
    struct Case {
        int type;
        int expectedIndex;
    };
    for (const Case c : {Case {64, 3}, Case {47, 9}}) {
        GainForm f;
        f.widget.setGainConfig(numberedCurves(), c.type);
        f.type("GainClampHighCP", "500");
        ASSERT_FALSE(f.emitted.empty()) << c.type;
        // Typing 500 can pass through 5 and 50; the intermediate reports must name the same curve
        // too.
        EXPECT_TRUE(f.allFor(console::GAIN_SETTINGS(c.expectedIndex))) << c.type;
        const double base = c.expectedIndex * 10;
        EXPECT_EQ(f.last().curve.start, base + 1);
        EXPECT_EQ(f.last().curve.longRange, base + 2);
        EXPECT_EQ(f.last().curve.shortRange, base + 3);
        EXPECT_EQ(f.last().curve.clamp, 500.0);
        EXPECT_EQ(f.widget.gainConfig().sets[c.expectedIndex].clamp, 500.0);
    }
}

TEST(GainCurveWidget, OtherTypesKeepTheFormButEditTheLowerBandCurves)
{
    GainForm f;
    f.widget.setGainConfig(numberedCurves(), 16);
    EXPECT_EQ(f.widget.deviceType(), 16);
    // The table is taken over in full, 73 being the third number of curve 7, although the two
    // checks below find the title and the box as they were before.
    EXPECT_EQ(f.widget.gainConfig().sets[7].shortRange, 73.0);
    EXPECT_EQ(f.title("label_LowCW"), "720 CW");
    EXPECT_EQ(f.box("GainStartLowCW")->value(), 0.0);
    f.type("ShortRangeEndLowCP", "-12.5");
    ASSERT_FALSE(f.emitted.empty());
    EXPECT_TRUE(f.allFor(console::GAIN_435_LOW_CHIRP));
    // 71 comes from the loaded curve 7, not from the 0 that the boxes show: an edit replaces one
    // number of the stored curve and leaves the rest.
    EXPECT_EQ(f.last().curve.start, 71.0);
    EXPECT_EQ(f.last().curve.shortRange, -12.5);
}

TEST(GainCurveWidget, FieldsStopAtTheirLimits)
{
    GainForm f;
    f.widget.setGainConfig(numberedCurves(), 60);
    f.type("GainClampLowCW", "999");
    f.type("GainStartLowCW", "150");   // the box refuses digits beyond 99.99
    f.type("LongRangeEndLowCW", "-150");
    EXPECT_EQ(f.box("GainClampLowCW")->value(), 999.0);
    // Bounds and not exact values are checked, since how much of 150 or -150 is accepted depends
    // on the box's validation of each keystroke.
    EXPECT_LE(f.box("GainStartLowCW")->value(), 99.99);
    EXPECT_GE(f.box("LongRangeEndLowCW")->value(), -99.99);
    // The limits must hold for reports made in mid-typing as well, not just for the final values.
    for (const Emission& e : f.emitted) {
        EXPECT_EQ(e.index, console::GAIN_LOW_CW);
        EXPECT_LE(e.curve.start, 99.99);
        EXPECT_GE(e.curve.longRange, -99.99);
    }
    EXPECT_EQ(f.widget.gainConfig().sets[0].clamp, 999.0);
}

TEST(GainCurveWidget, EditsInTwoColumnsChangeTwoCurves)
{
    GainForm f;
    f.widget.setGainConfig(numberedCurves(), 41);
    // The up arrow of one box, clicked with the mouse, then typing into another.
    QDoubleSpinBox* low = f.box("GainStartLowCW");
    QStyleOptionSpinBox option;
    option.initFrom(low);
    option.subControls = QStyle::SC_SpinBoxUp;
    // The arrow's rectangle comes from the style itself, so the click hits it whichever style the
    // platform uses.
    const QRect up = low->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, low);
    QTest::mouseClick(low, Qt::LeftButton, {}, up.center());
    ASSERT_EQ(f.emitted.size(), 1u);
    EXPECT_EQ(f.emitted[0].index, console::GAIN_LOW_CW);
    // Curve 0 starts at 1, and one step of 1.0 makes it 2.
    EXPECT_EQ(f.emitted[0].curve.start, 2.0);
    f.type("GainStartHighCW", "7");
    ASSERT_GE(f.emitted.size(), 2u);
    // Element 0 is the report of the arrow click; what follows comes from the second box.
    for (std::size_t i = 1; i < f.emitted.size(); ++i)
        EXPECT_EQ(f.emitted[i].index, console::GAIN_HIGH_CW);
    EXPECT_EQ(f.last().curve.start, 7.0);
    EXPECT_EQ(f.widget.gainConfig().sets[0].start, 2.0);
    EXPECT_EQ(f.widget.gainConfig().sets[2].start, 7.0);

    // The folder is made first because saving an image does not create it.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    EXPECT_TRUE(f.widget.grab().save(HALVORN_TEST_ARTEFACTS "/lumora/gain-curve-widget.png"));
}

} // namespace
} // namespace gui

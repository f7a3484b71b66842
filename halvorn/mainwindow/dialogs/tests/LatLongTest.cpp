// The latitude/longitude validator and parser read from one table: every text
// the validator calls Acceptable parses, to the value the row gives.

#include "widgets/dialogs/LatLongValidator.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using State = QValidator::State;
constexpr State Invalid = QValidator::Invalid;
constexpr State Intermediate = QValidator::Intermediate;
constexpr State Acceptable = QValidator::Acceptable;

// Built from the code point, so it does not depend on the encoding of the source file.
const QString deg = QString(QChar(0x00B0));

// One row: a text, the form and range it is judged under, and what validator and parser must each
// make of it.
struct Vector {
    // Cast to ELatLongDisplay by the test: 0 is decimal degrees, 1 degrees and minutes, 2 degrees,
    // minutes and seconds; 3 stands for an unknown form.
    int form;
    // The limit on both sides of zero, 90 for latitude and 180 for longitude.
    int range;
    QString typed;          // the text as it stands, cursor at its end
    State state;
    QString after;          // the text after validation (a space may become a mark)
    // May be set although the state is Invalid: the parser checks no limits, so "90.5" gives 90.5
    // with a range of 90.
    std::optional<double> value;   // what the text parses to; none: it does not parse
};

// Decodes UTF-8, where the degree sign takes two bytes, into one character.
QString t(const char* latin) { return QString::fromUtf8(latin); }

// The table is built at the first call, so it is ready whenever the test range below asks for its
// size.
const std::vector<Vector>& vectors()
{
    // Rows worth knowing: "12°60" is refused, yet parses to 13; "-0°30" gives -0.5, so the sign
    // must be taken from the text and not from the whole number, which is zero; "12°30 " in the
    // third form becomes 12°30' and is judged after that change, while "12°99 " gets its mark and
    // is refused all the same.
    static const std::vector<Vector> table = {
        // Decimal degrees.
        {0, 90, "", Intermediate, "", std::nullopt},
        {0, 90, "-", Intermediate, "-", std::nullopt},
        {0, 90, "--", Invalid, "--", std::nullopt},
        {0, 90, "90.0", Acceptable, "90.0", 90.0},
        {0, 90, "90.5", Invalid, "90.5", 90.5},
        {0, 180, "-179.25", Acceptable, "-179.25", -179.25},
        {0, 180, "+12.5", Acceptable, "+12.5", 12.5},
        {0, 90, "nan", Invalid, "nan", std::nullopt},
        {0, 90, "12,5", Invalid, "12,5", std::nullopt},
        // Whole degrees and decimal minutes.
        {1, 90, "12 ", Acceptable, t("12°"), 12.0},
        {1, 90, t("12° "), Invalid, t("12° "), std::nullopt},
        {1, 90, t("12°"), Acceptable, t("12°"), 12.0},
        {1, 90, t("12°60"), Invalid, t("12°60"), 13.0},
        {1, 90, t("12°59.9"), Acceptable, t("12°59.9"), 12.0 + 59.9 / 60},
        {1, 90, "12.5", Invalid, "12.5", std::nullopt},
        {1, 90, t("-12°30"), Acceptable, t("-12°30"), -12.5},
        {1, 90, t("-0°30"), Acceptable, t("-0°30"), -0.5},
        {1, 90, "12", Acceptable, "12", 12.0},
        {1, 90, "-", Intermediate, "-", std::nullopt},
        {1, 90, t("-°30"), Invalid, t("-°30"), std::nullopt},
        {1, 90, "91", Invalid, "91", 91.0},
        {1, 90, t("90°30"), Invalid, t("90°30"), 90.5},
        {1, 90, t("90°0"), Acceptable, t("90°0"), 90.0},
        {1, 90, "abc ", Invalid, t("abc°"), std::nullopt},
        {1, 90, t("12°30°"), Invalid, t("12°30°"), std::nullopt},
        {1, 90, t("12°-5"), Invalid, t("12°-5"), 12.0 - 5.0 / 60},
        // Whole degrees, whole minutes and decimal seconds.
        {2, 90, "12 ", Acceptable, t("12°"), 12.0},
        {2, 90, "+", Intermediate, "+", std::nullopt},
        {2, 90, t("12°30 "), Acceptable, t("12°30'"), 12.5},
        {2, 90, t("12°30'15 "), Acceptable, t("12°30'15\""), 12.0 + 30.0 / 60 + 15.0 / 3600},
        {2, 90, t("12°30'15\" "), Invalid, t("12°30'15\" "), std::nullopt},
        {2, 90, t("12°"), Acceptable, t("12°"), 12.0},
        {2, 90, t("12°30'"), Acceptable, t("12°30'"), 12.5},
        {2, 90, t("12°30"), Acceptable, t("12°30"), 12.5},
        {2, 90, t("12°60'"), Invalid, t("12°60'"), 13.0},
        {2, 90, t("12°30'60"), Invalid, t("12°30'60"), 12.0 + 30.0 / 60 + 60.0 / 3600},
        {2, 90, t("12°30'59.99\""), Acceptable, t("12°30'59.99\""), 12.0 + 30.0 / 60 + 59.99 / 3600},
        {2, 90, t("12°30'36\""), Acceptable, t("12°30'36\""), 12.51},
        {2, 90, t("-12°30'36"), Acceptable, t("-12°30'36"), -12.51},
        {2, 90, t("-0°0'36"), Acceptable, t("-0°0'36"), -0.01},
        {2, 90, t("12°'"), Intermediate, t("12°'"), std::nullopt},
        {2, 90, t("12°'5"), Intermediate, t("12°'5"), std::nullopt},
        {2, 90, t("12°30''"), Invalid, t("12°30''"), std::nullopt},
        {2, 90, t("12°30'15'9"), Invalid, t("12°30'15'9"), std::nullopt},
        {2, 90, t("12°30.5"), Invalid, t("12°30.5"), std::nullopt},
        {2, 90, t("12°30'\""), Invalid, t("12°30'\""), std::nullopt},
        {2, 90, t("12°99 "), Invalid, t("12°99'"), 12.0 + 99.0 / 60},
        {2, 180, t("180°0'0"), Acceptable, t("180°0'0"), 180.0},
        {2, 180, t("180°0'1"), Invalid, t("180°0'1"), 180.0 + 1.0 / 3600},
        // A form the program does not know.
        {3, 90, "12", Intermediate, "12", std::nullopt},
    };
    return table;
}

// The parameter is an index into the table, so a failing test's number leads to its row.
class LatLongTable : public ::testing::TestWithParam<size_t> {
protected:
    app::ProjectSettings settings;   // the registered instance: the form is read from it
};

TEST_P(LatLongTable, ValidatorAndParserAgree)
{
    const Vector& row = vectors().at(GetParam());
    settings.coordinates.latLongDisplay = static_cast<app::ELatLongDisplay>(row.form);
    LatLongValidator validator(row.range);
    QString text = row.typed;
    int pos = text.size();
    // May change text and pos. The parser below gets the changed text, as it would from an entry
    // field.
    const State state = validator.validate(text, pos);
    SCOPED_TRACE(row.typed.toStdString() + " in form " + std::to_string(row.form));
    EXPECT_EQ(state, row.state);
    EXPECT_EQ(text, row.after);

    // No row expects this value, so a parser that reports success without storing a result is
    // caught.
    double value = -999;
    const bool parsed = parseLatLongString(value, text);
    EXPECT_EQ(parsed, row.value.has_value());
    if (row.value) {
        EXPECT_NEAR(value, *row.value, 1e-12);
    }
    // Holds for any acceptable row, apart from the value it lists: the text must parse and lie
    // within the range, limits included.
    if (state == Acceptable) {
        ASSERT_TRUE(parsed) << "acceptable but not parsed";
        EXPECT_LE(std::abs(value), row.range);
    }
}

// The upper end is excluded and follows the table, so a new row is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Vectors, LatLongTable, ::testing::Range<size_t>(0, vectors().size()));

TEST(LatLongValidator, OnlyASpaceAtTheCursorAtTheEndBecomesAMark)
{
    app::ProjectSettings settings;
    settings.coordinates.latLongDisplay = app::degreesMinutesSeconds;
    LatLongValidator validator(90);
    QString text = "12 ";
    // The cursor stands after the "1" while the space is the last character, so the space must
    // stay a space.
    int pos = 1;
    const State state = validator.validate(text, pos);
    EXPECT_EQ(text, "12 ");
    // The number conversions ignore surrounding blanks, and so does the parser.
    EXPECT_EQ(state, Acceptable);
    double value = 0;
    EXPECT_TRUE(parseLatLongString(value, text));
    EXPECT_EQ(value, 12.0);
}

TEST(LatLongValidator, FormIsReadAtEveryCall)
{
    app::ProjectSettings settings;
    LatLongValidator validator(90);
    QString text = "12.5";
    int pos = text.size();
    // New settings start in a form that accepts decimal degrees. After the switch the same
    // validator refuses the same text, because degrees must then be whole.
    EXPECT_EQ(validator.validate(text, pos), Acceptable);
    settings.coordinates.onSetLatLongDisplay(app::degreesDecimalMinutes);
    EXPECT_EQ(validator.validate(text, pos), Invalid);
    EXPECT_EQ(validator.minimum(), -90);
    EXPECT_EQ(validator.maximum(), 90);
}

TEST(LatLongParser, AgreesWithTheDegreeMinuteHelpersAwayFromZero)
{
    app::ProjectSettings settings;
    // Zero is left out because an int has no negative zero, so the helpers could not be given the
    // sign of -0°30'.
    for (int degrees : {-170, -12, -1, 1, 45, 179}) {
        for (double minutes : {0.0, 0.5, 30.0, 59.9}) {
            double value = 0;
            settings.coordinates.latLongDisplay = app::degreesDecimalMinutes;
            // QString::number writes up to six significant digits, enough to give these values in
            // full.
            const QString dm = QString::number(degrees) + deg + QString::number(minutes);
            ASSERT_TRUE(parseLatLongString(value, dm));
            EXPECT_DOUBLE_EQ(value, app::degMinToDegrees(degrees, minutes)) << dm.toStdString();
            settings.coordinates.latLongDisplay = app::degreesMinutesSeconds;
            // The cast cuts off the fraction: 59.9 becomes 59 whole minutes, and the seconds are
            // 59.9 × 0.5 = 29.95, which gives a text such as -12°59'29.95".
            const int wholeMinutes = static_cast<int>(minutes);
            const QString dms = QString::number(degrees) + deg + QString::number(wholeMinutes) + "'" +
                                QString::number(minutes * 0.5) + "\"";
            ASSERT_TRUE(parseLatLongString(value, dms));
            EXPECT_DOUBLE_EQ(value, app::degMinSecToDegrees(degrees, wholeMinutes, minutes * 0.5)) << dms.toStdString();
        }
    }
}

// Every short text over the characters of angle entry, in every form and
// both ranges: whatever the validator accepts, the parser reads, in range.
TEST(LatLongValidator, EveryAcceptableShortTextParsesWithinRange)
{
    app::ProjectSettings settings;
    const QString alphabet = QString::fromUtf8("15-.°'\" 9");
    std::vector<QString> texts{QString()};
    for (int length = 1; length <= 5; ++length) {
        std::vector<QString> longer;
        // Extends just the texts of the previous length, so none is made twice. The new ones are
        // gathered apart because adding to texts would invalidate the loop over it. With nine
        // characters and up to five places this gives 1 + 9 + 81 + 729 + 6561 + 59049 = 66430
        // texts.
        for (const QString& text : texts)
            if (text.size() == length - 1)
                for (QChar c : alphabet)
                    longer.push_back(text + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    int acceptable = 0;
    for (int form : {0, 1, 2}) {
        settings.coordinates.latLongDisplay = static_cast<app::ELatLongDisplay>(form);
        for (int range : {90, 180}) {
            LatLongValidator validator(range);
            for (const QString& typed : texts) {
                // A copy, since validate may put a mark in place of a space and the list is used
                // again for the other forms and ranges.
                QString text = typed;
                int pos = text.size();
                if (validator.validate(text, pos) != Acceptable)
                    continue;
                ++acceptable;
                double value = 0;
                ASSERT_TRUE(parseLatLongString(value, text)) << form << " " << text.toStdString();
                ASSERT_LE(std::abs(value), range) << form << " " << text.toStdString();
            }
        }
    }
    // Without this the test would also pass if the validator accepted nothing.
    EXPECT_GT(acceptable, 0);
}

} // namespace

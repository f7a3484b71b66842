#include "Iso8211FixtureWriter.h"

#include "charts/iso8211/Iso8211File.h"
#include "charts/iso8211/Iso8211Values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace chartstest;

namespace {

const FieldDescription Record{"0001", "", "", '0', '0'};

std::string dsidFile(const std::vector<FieldDescription>& fields,
                     const std::vector<std::vector<std::pair<std::string, std::string>>>& records,
                     const LeaderOptions& ddrOptions = {})
{
    std::string bytes = ddrBytes(fields, ddrOptions);
    for (const auto& r : records)
        bytes += recordBytes(r);
    return bytes;
}

// Reads the DDR and the first record up to its field with the given tag.
bool selectIn(Iso8211File& file, const std::string& tag)
{
    if (!file.readDDR() || !file.readNextRecord())
        return false;
    while (file.hasMoreFields()) {
        if (!file.readNextField())
            return false;
        if (file.currentTag() == tag)
            return file.selectField();
    }
    return false;
}

} // namespace

TEST(Iso8211Reader, ValuesOfEveryFormat)
{
    const FieldDescription values{"VALS", "TEXT!INTG!REAL!UBIN!SBIN!WIDE!BITS!FIXT",
                                  "(A,I,R,b11,b22,b24,B(40),A(3))"};
    const std::string content = unit("hello") + unit("  -42") + unit("2.5") + le(200, 1) + le(0xFFFE, 2) +
                                le(0xFFFFFFF6u, 4) + std::string("\x01\x02\x03\x04\x05", 5) + "xyz";
    TempFile file(dsidFile({Record, values}, {{{"0001", le(1, 2)}, {"VALS", content}}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "VALS")) << f.errorText();
    EXPECT_EQ(f.fileName(), file.path());

    const Iso8211Reader& r = f.reader();
    std::string text;
    EXPECT_TRUE(r.getString("TEXT", text));
    EXPECT_EQ(text, "hello");
    int32_t i = 0;
    EXPECT_TRUE(r.getInt("INTG", i));
    EXPECT_EQ(i, -42);
    double d = 0;
    EXPECT_TRUE(r.getDouble("REAL", 10.0, d));
    EXPECT_EQ(d, 2.5); // the factor applies to binary values only
    uint32_t u = 0;
    EXPECT_TRUE(r.getUInt("UBIN", u));
    EXPECT_EQ(u, 200u);
    EXPECT_TRUE(r.getInt("SBIN", i));
    EXPECT_EQ(i, -2);
    EXPECT_TRUE(r.getDouble("WIDE", 0.5, d));
    EXPECT_EQ(d, -5.0);
    EXPECT_TRUE(r.getString("BITS", text));
    EXPECT_EQ(text, std::string("\x01\x02\x03\x04\x05", 5));
    EXPECT_TRUE(r.getString("FIXT", text));
    EXPECT_EQ(text, "xyz");
    int code = 0;
    EXPECT_TRUE(r.getEnum("UBIN", nullptr, code));
    EXPECT_EQ(code, 200);

    // Wrong kinds and unknown labels fail with zero values.
    u = 7;
    EXPECT_FALSE(r.getUInt("SBIN", u));
    EXPECT_EQ(u, 0u);
    EXPECT_FALSE(r.getInt("TEXT", i));
    EXPECT_FALSE(r.getDouble("NONE", 1, d));
    EXPECT_FALSE(r.getEnum("INTG", nullptr, code));
    EXPECT_FALSE(r.getString("NONE", text));
}

TEST(Iso8211Reader, SameBytesSignedAndUnsigned)
{
    TempFile file(dsidFile({FieldDescription{"BINS", "SIGN!UNSG", "(b22,b12)"}},
                           {{{"BINS", std::string("\xFE\xFF\xFE\xFF", 4)}}}));
    Iso8211File g(file.path());
    ASSERT_TRUE(selectIn(g, "BINS")) << g.errorText();
    int32_t s = 0;
    uint32_t u = 0;
    EXPECT_TRUE(g.reader().getUInt("UNSG", u));
    EXPECT_EQ(u, 65534u);
    EXPECT_TRUE(g.reader().getInt("SIGN", s));
    EXPECT_EQ(s, -2);
}

TEST(Iso8211Reader, LongSubfieldIsTextOnly)
{
    const std::string forty(40, '1');
    TempFile file(dsidFile({FieldDescription{"LONG", "NUMB", "(I)"}}, {{{"LONG", forty}}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "LONG"));
    uint32_t u = 5;
    EXPECT_FALSE(f.reader().getUInt("NUMB", u));
    EXPECT_EQ(u, 0u);
    std::string text;
    EXPECT_TRUE(f.reader().getString("NUMB", text));
    EXPECT_EQ(text, forty);
}

TEST(Iso8211Reader, FixedRepeatingGroupsStopAtAnIncompleteGroup)
{
    const FieldDescription coords{"SG2D", "*YCOO!XCOO", "(2b24)"};
    std::string three;
    for (int k = 0; k < 3; ++k)
        three += le(uint32_t(10 * k + 1), 4) + le(uint32_t(10 * k + 2), 4);
    const std::string twoAndAHalf = three.substr(0, 20);
    TempFile file(dsidFile({coords}, {{{"SG2D", three}}, {{"SG2D", twoAndAHalf}}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "SG2D"));
    const auto& defn = f.reader().fieldDefinitions().at("SG2D");
    EXPECT_EQ(defn.repeatStart, 0u);
    EXPECT_EQ(defn.repeatSize, 8u);
    const char* labels[] = {"YCOO", "XCOO"};
    const double factors[] = {1.0, 0.1};
    std::vector<double> values;
    EXPECT_TRUE(f.reader().getDoubleGroups(2, labels, factors, values));
    EXPECT_THAT(values, ::testing::ElementsAre(1, 0.2, 11, ::testing::DoubleEq(1.2), 21, ::testing::DoubleEq(2.2)));

    ASSERT_TRUE(f.readNextRecord());
    ASSERT_TRUE(f.readNextField());
    ASSERT_TRUE(f.selectField());
    EXPECT_TRUE(f.reader().getDoubleGroups(2, labels, factors, values));
    EXPECT_EQ(values.size(), 4u);
}

TEST(Iso8211Reader, VariableWidthGroupsAreFoundBySplitting)
{
    const FieldDescription attf{"ATTF", "*ATTL!ATVL", "(b12,A)"};
    const std::string content = le(116, 2) + unit("Harbour") + le(75, 2) + unit("1,3") + le(87, 2) + "12.5";
    TempFile file(dsidFile({attf}, {{{"ATTF", content}}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "ATTF"));
    EXPECT_EQ(f.reader().fieldDefinitions().at("ATTF").repeatSize, 0u);
    std::vector<int> codes;
    EXPECT_TRUE(f.reader().getEnumList("ATTL", nullptr, codes));
    EXPECT_EQ(codes, (std::vector<int>{116, 75, 87}));
    std::vector<std::string> texts;
    EXPECT_TRUE(f.reader().getStrings("ATVL", texts));
    EXPECT_EQ(texts, (std::vector<std::string>{"Harbour", "1,3", "12.5"}));
    std::vector<uint32_t> pairs;
    const char* one[] = {"ATTL"};
    EXPECT_TRUE(f.reader().getUIntGroups(1, one, pairs));
    EXPECT_EQ(pairs, (std::vector<uint32_t>{116, 75, 87}));
    EXPECT_FALSE(f.reader().getStrings("ATTL", texts)); // not a text subfield
}

TEST(Iso8211Reader, RepeatCountServesConsecutiveLabels)
{
    const FieldDescription f3{"THRE", "AAAA!BBBB!CCCC!DDDD", "(3A(2),I(1))"};
    TempFile file(dsidFile({f3}, {{{"THRE", "aabbcc7"}}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "THRE")) << f.errorText();
    const auto& defn = f.reader().fieldDefinitions().at("THRE");
    ASSERT_EQ(defn.subfields.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(defn.subfields[i].type, Iso8211SubfieldType::Text);
        EXPECT_EQ(defn.subfields[i].width, 2u);
    }
    std::string text;
    EXPECT_TRUE(f.reader().getString("CCCC", text));
    EXPECT_EQ(text, "cc");
    uint32_t u = 0;
    EXPECT_TRUE(f.reader().getUInt("DDDD", u));
    EXPECT_EQ(u, 7u);
}

TEST(Iso8211Reader, BinaryWidthsAndBitStrings)
{
    Iso8211FieldDefn defn;
    std::string message;
    ASSERT_TRUE(defn.parseDescriptors("ABCD!EFGH!IJKL", "(b13,B(12),b29)", message)) << message;
    EXPECT_EQ(defn.subfields[0].type, Iso8211SubfieldType::UnsignedBinary);
    EXPECT_EQ(defn.subfields[0].width, 3u);
    EXPECT_EQ(defn.subfields[1].type, Iso8211SubfieldType::BitString);
    EXPECT_EQ(defn.subfields[1].bitCount, 12u);
    EXPECT_EQ(defn.subfields[1].width, 2u);
    EXPECT_EQ(defn.subfields[2].type, Iso8211SubfieldType::SignedBinary);
    EXPECT_EQ(defn.subfields[2].width, 9u);
    ASSERT_TRUE(defn.parseDescriptors("ABCD!EFGH", "(A( ),@)", message));
    EXPECT_EQ(defn.subfields.size(), 1u); // the at sign defines nothing
    EXPECT_EQ(defn.subfields[0].width, 0u);
}

struct DescriptorError {
    const char* arrayDescriptor;
    const char* formatControls;
    const char* message;
};

class Iso8211DescriptorErrors : public ::testing::TestWithParam<DescriptorError> {};

TEST_P(Iso8211DescriptorErrors, NameTheItem)
{
    const DescriptorError& c = GetParam();
    Iso8211FieldDefn defn;
    std::string message;
    EXPECT_FALSE(defn.parseDescriptors(c.arrayDescriptor, c.formatControls, message));
    EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Items, Iso8211DescriptorErrors,
    ::testing::Values(
        DescriptorError{"ABCD", "(b10)", "Error reading sub-field format descriptor \"b10\" (invalid length)"},
        DescriptorError{"ABCD", "(b31)", "Error reading sub-field format descriptor \"b31\" (invalid binary indicator)"},
        DescriptorError{"ABCD", "(b1)", "Error reading sub-field format descriptor \"b1\" (invalid binary indicator)"},
        DescriptorError{"ABCD", "(X)", "Error reading sub-field format descriptor \"X\" (unknown format)"},
        DescriptorError{"ABCD", "(A(0))", "Error reading sub-field format descriptor \"A(0)\" (invalid length)"},
        DescriptorError{"ABCD", "(A(2x))", "Error reading sub-field format descriptor \"A(2x)\" (invalid length)"},
        DescriptorError{"ABCD", "(A2)", "Error reading sub-field format descriptor \"A2\" (missing brackets)"},
        DescriptorError{"ABCD", "(B)", "Error reading sub-field format descriptor \"B\" (missing brackets)"},
        DescriptorError{"ABCD", "(A", "Error reading sub-field format descriptor (bracket missing)"},
        DescriptorError{"ABCD", "()", "Error reading sub-field format descriptor (bracket missing)"},
        DescriptorError{"ABCD!EF", "(A,A)", "Error reading sub-field label descriptor"},
        DescriptorError{"ABCD!EFGH", "(A)", "Error reading sub-field format descriptor (missing format)"},
        DescriptorError{"ABCD!EFGH", "(A,)", "Error reading sub-field format descriptor (missing format)"}));

namespace {
// The error text of reading a whole file: DDR, then every record and field.
std::string errorOfReading(const std::string& bytes, std::string& path)
{
    TempFile file(bytes);
    path = file.path();
    Iso8211File f(file.path());
    if (f.readDDR()) {
        while (f.readNextRecord()) {
            while (f.hasMoreFields() && f.readNextField())
                f.selectField();
        }
    }
    return f.errorText();
}

std::string context(const std::string& path, const std::string& message, const std::string& where)
{
    return path + ": " + message + " (reading " + where + ")";
}
} // namespace

TEST(Iso8211Errors, ExtendedCharacterSet)
{
    std::string path;
    EXPECT_EQ(errorOfReading(ddrBytes({Record}, LeaderOptions{"", " ! "}), path), "");
    const std::string error = errorOfReading(ddrBytes({Record}, LeaderOptions{"", " X "}), path);
    EXPECT_EQ(error,
              context(path, "Invalid extended character set indicator", "DDR Leader at file offset 0"));
}

TEST(Iso8211Errors, DataRecordLeaderIdentifierIsCheckedAndFreezesTheReader)
{
    const std::string ddr = ddrBytes({FieldDescription{"DATA", "VALU", "(A)"}});
    const std::string bytes = ddr + recordBytes({{"DATA", "x"}}, LeaderOptions{" R     "});
    TempFile file(bytes);
    Iso8211File f(file.path());
    ASSERT_TRUE(f.readDDR());
    EXPECT_TRUE(f.readNextRecord());
    EXPECT_EQ(f.errorText(),
              context(file.path(), "Invalid characters found (actual \" R     \", expected \" D     \")",
                      "DR 1 Leader at file offset " + std::to_string(ddr.size())));
    EXPECT_FALSE(f.readNextField());
    EXPECT_FALSE(f.readNextRecord());
    EXPECT_FALSE(f.atEnd());
}

TEST(Iso8211Errors, NormalEndOfFile)
{
    TempFile file(ddrBytes({FieldDescription{"DATA", "VALU", "(A)"}}) + recordBytes({{"DATA", "x"}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(f.readDDR());
    ASSERT_TRUE(f.readNextRecord());
    ASSERT_TRUE(f.readNextField());
    EXPECT_FALSE(f.hasMoreFields());
    EXPECT_FALSE(f.readNextRecord());
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(f.errorText(), "");
}

TEST(Iso8211Errors, DirectoryPositionNotAtTheNextField)
{
    const std::string ddr = ddrBytes({FieldDescription{"DATA", "VALU", "(A)"}});
    const std::string dr = recordBytes({{"DATA", "x"}}, LeaderOptions{"", "   ", 1});
    std::string path;
    const std::string error = errorOfReading(ddr + dr, path);
    EXPECT_EQ(error,
              context(path, "Field data corrupted", "DR 1 Fields at file offset " + std::to_string(ddr.size() + 24 + 12)));
}

struct DdrFieldError {
    FieldDescription field;
    const char* message;
};

class Iso8211DdrErrors : public ::testing::TestWithParam<DdrFieldError> {};

TEST_P(Iso8211DdrErrors, StopReadingTheDDR)
{
    const DdrFieldError& c = GetParam();
    const std::string bytes = ddrBytes({c.field});
    TempFile file(bytes);
    Iso8211File f(file.path());
    EXPECT_FALSE(f.readDDR());
    // The field is the one after the leader, the directory and the control field.
    const size_t fieldOffset = 24 + 2 * 11 + 1 + std::string("0000;&   0001").size() + 4 + 1;
    EXPECT_EQ(f.errorText(), context(file.path(), c.message,
                                     "DDR Data Descriptive Fields at file offset " + std::to_string(fieldOffset)));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Iso8211DdrErrors,
    ::testing::Values(DdrFieldError{FieldDescription{"DATA", "VALU", "(A)", '1', '3'}, "Invalid data type code"},
                      DdrFieldError{FieldDescription{"DATA", "VALU", "(A)", '1', '6', "-B "},
                                    "Invalid lexical level type"},
                      DdrFieldError{FieldDescription{"DATA", "VALU", "(X)"},
                                    "Error reading sub-field format descriptor \"X\" (unknown format)"},
                      DdrFieldError{FieldDescription{"DATA", "VALU", "(A)", 'Z'}, "Invalid number found"}));

TEST(Iso8211Errors, DataTypeCodesAndLevelsAccepted)
{
    const std::vector<FieldDescription> fields{{"AAAA", "VALU", "(A)", '1', '0', "   "},
                                               {"BBBB", "VALU", "(A)", '2', '1', "-A "},
                                               {"CCCC", "VALU", "(A)", '1', '5', "%/A"}};
    TempFile file(ddrBytes(fields));
    Iso8211File f(file.path());
    ASSERT_TRUE(f.readDDR()) << f.errorText();
    const auto& defs = f.reader().fieldDefinitions();
    EXPECT_EQ(defs.at("AAAA").dataType, 0);
    EXPECT_TRUE(defs.at("AAAA").isVector);
    EXPECT_EQ(defs.at("BBBB").lexicalLevel, 1);
    EXPECT_FALSE(defs.at("BBBB").isVector);
    EXPECT_EQ(defs.at("CCCC").dataType, 2);
    EXPECT_EQ(defs.at("CCCC").lexicalLevel, 2);
}

TEST(Iso8211Errors, LabelCountExceeded)
{
    TempFile file(ddrBytes({FieldDescription{"DATA", "AAAA!BBBB!CCCC!DDDD", "(4b11)"}}) +
                  recordBytes({{"DATA", "\x01\x02\x03\x04"}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "DATA"));
    const char* labels[] = {"AAAA", "BBBB", "CCCC", "DDDD"};
    std::vector<uint32_t> values;
    EXPECT_FALSE(f.reader().getUIntGroups(4, labels, values));
    EXPECT_NE(f.errorText().find("GetSubField(): label count exceeded (reading DR 1 Fields"), std::string::npos)
        << f.errorText();
}

TEST(Iso8211Errors, TruncatedFieldIsAnUnexpectedEnd)
{
    const std::string ddr = ddrBytes({FieldDescription{"DATA", "VALU", "(A)"}});
    std::string dr = recordBytes({{"DATA", "abcdefgh"}});
    dr.resize(dr.size() - 4);
    std::string path;
    const std::string error = errorOfReading(ddr + dr, path);
    EXPECT_EQ(error,
              context(path, "Unexpected end of file", "DR 1 Fields at file offset " + std::to_string(ddr.size() + 24 + 12)));
}

TEST(Iso8211Errors, MissingFileFailsTheDDR)
{
    Iso8211File f("/nonexistent/halvorn/cell.000");
    EXPECT_FALSE(f.readDDR());
    EXPECT_FALSE(f.readNextRecord());
}

TEST(Iso8211Names, LongAndRecordNames)
{
    const FieldDescription ffpt{"FFPT", "*LNAM!RIND", "(B(64),b11)"};
    const FieldDescription fspt{"FSPT", "*NAME!ORNT", "(B(40),b11)"};
    const std::string lnam = le(550, 2) + le(123456, 4) + le(7, 2);
    const std::string name = le(130, 1) + le(99, 4);
    TempFile file(ddrBytes({ffpt, fspt}) +
                  recordBytes({{"FFPT", lnam + le(2, 1) + lnam + le(3, 1)}, {"FSPT", name + le(1, 1)}}));
    Iso8211File f(file.path());
    ASSERT_TRUE(selectIn(f, "FFPT"));
    std::vector<S57LongName> longNames;
    EXPECT_TRUE(f.reader().getLongNames("LNAM", longNames));
    ASSERT_EQ(longNames.size(), 2u);
    EXPECT_EQ(longNames[0].AGEN, 550);
    EXPECT_EQ(longNames[0].FIDN, 123456u);
    EXPECT_EQ(longNames[0].FIDS, 7);
    EXPECT_EQ(longNames[0].key(), (uint64_t(550) << 48) | (uint64_t(7) << 32) | 123456u);
    ASSERT_TRUE(f.readNextField());
    ASSERT_TRUE(f.selectField());
    std::vector<S57RecordName> names;
    EXPECT_TRUE(f.reader().getRecordNames("NAME", names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].RCNM, 130u);
    EXPECT_EQ(names[0].RCID, 99u);
    EXPECT_FALSE(f.reader().getRecordNames("ORNT", names));
}

TEST(Iso8211Names, TextLongName)
{
    S57LongName name;
    EXPECT_TRUE(iso8211::decodeLongName("XX000012345600042", Iso8211SubfieldType::Text, name));
    EXPECT_EQ(name.FIDN, 123456u);
    EXPECT_EQ(name.FIDS, 42);
    EXPECT_EQ(name.AGEN, 0);
    EXPECT_FALSE(iso8211::decodeLongName("XX00001234560004", Iso8211SubfieldType::Text, name));
    EXPECT_EQ(name.FIDN, 0u);
}

// A writer may list a record's directory out of file order: the fields are
// still found by their positions, in file order.
TEST(Iso8211Reader, ADirectoryListedOutOfOrderStillFindsEachField)
{
    const FieldDescription first{"FRST", "VALU", "(A)"};
    const FieldDescription second{"SCND", "VALU", "(A)"};
    std::string dr = recordBytes({{"FRST", "one"}, {"SCND", "two"}});
    constexpr size_t kLeader = 24, kEntry = 4 + 3 + 4;
    ASSERT_EQ(dr.substr(kLeader, 4), "FRST");
    ASSERT_EQ(dr.substr(kLeader + kEntry, 4), "SCND");
    const std::string entryOne = dr.substr(kLeader, kEntry);
    dr.replace(kLeader, kEntry, dr.substr(kLeader + kEntry, kEntry));
    dr.replace(kLeader + kEntry, kEntry, entryOne);
    TempFile file(ddrBytes({first, second}) + dr);
    Iso8211File f(file.path());
    ASSERT_TRUE(f.readDDR());
    ASSERT_TRUE(f.readNextRecord());
    std::vector<std::pair<std::string, std::string>> seen;
    while (f.hasMoreFields()) {
        ASSERT_TRUE(f.readNextField()) << f.reader().errorText();
        ASSERT_TRUE(f.selectField());
        std::string value;
        EXPECT_TRUE(f.reader().getString("VALU", value));
        seen.emplace_back(f.currentTag(), value);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"FRST", "one"}, {"SCND", "two"}}));
}

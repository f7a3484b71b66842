// Text at the ODBC boundary: conversions, connection attributes, identifiers.

#include "tracking/odbc/OdbcDatabase.h"
#include "tracking/odbc/OdbcText.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

namespace {

using namespace tracking::odbc;

TEST(OdbcText, ConnectionAttributesCannotBeInjected)
{
    struct Case {
        std::string value;
        std::string expected;
    } cases[] = {
        {"plain", "PWD=plain"},
        {"", "PWD="},
        {"a;ReadOnly=false", "PWD={a;ReadOnly=false}"},
        {"x}y;z", "PWD={x}}y;z}"},
        {"{b}", "PWD={{b}}}"},
        {" lead", "PWD={ lead}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(connectionAttribute("PWD", c.value), c.expected) << c.value;
}

TEST(OdbcText, ConnectionStringHasEveryAttributeInOrderAndOnlyReadOnlyDiffers)
{
    class Probe : public OdbcDatabase {
    public:
        bool open(const OdbcSettings&, bool, std::string&) override { return false; }
        void listReportColumns(SqlColumns&) override {}
        bool readTargets(const SqlColumns&, SqlRows&) override { return false; }
    } probe;
    OdbcSettings s;
    s.dsnName = "Targets";
    s.userName = "op";
    s.password = "p;w";
    s.databaseName = "survey";
    EXPECT_EQ(probe.connectionString(s, false), "DSN=Targets;UID=op;PWD={p;w};DBQ=survey;ReadOnly=false");
    EXPECT_EQ(probe.connectionString(s, true), "DSN=Targets;UID=op;PWD={p;w};DBQ=survey;ReadOnly=true");
}

TEST(OdbcText, QuotedIdentifiersDoubleTheirClosingQuote)
{
    EXPECT_EQ(quotedIdentifier("a`b", IdentifierQuote::BackQuote), "`a``b`");
    EXPECT_EQ(quotedIdentifier("x]; DROP DATABASE y", IdentifierQuote::Bracket), "[x]]; DROP DATABASE y]");
}

TEST(OdbcText, Utf16RoundTripAndInvalidInputIsRefused)
{
    const std::string text = "Sm\xc3\xb8rbr\xc3\xb8""d \xe2\x82\xac \xf0\x9f\x90\x9f";   // two-, three- and four-byte forms
    const WideText wide = toWide(text);
    EXPECT_EQ(wide.size(), 13u);   // the fish takes two UTF-16 units
    EXPECT_EQ(fromWide(wide), text);
    for (const std::string& bad : {std::string("\xc3"), std::string("\xc0\xaf"), std::string("\xed\xa0\x80"),
                                  std::string("a\xffz")})
        EXPECT_THROW(toWide(bad), OdbcConversionError);
    const SQLWCHAR lone[] = {0xD800, 'a'};
    EXPECT_THROW(fromWide(lone, 2), OdbcConversionError);
}

// This test has no secret store (its session bus is a dead address): the
// reference resolves from the run's memory, as it would from the store.
// Loading keeps the reference; the connection turns it into the password.
TEST(OdbcText, SettingsSaveThePasswordOnlyAsAReferenceAndLoadKeepsWhatIsMissing)
{
    OdbcSettings s;
    s.dsnName = "Targets";
    s.databaseName = "survey";
    s.userName = "tracker";
    s.password = "secret-pw-9";
    s.port = 3306;
    boost::property_tree::ptree tree;
    s.save(tree);
    const std::string stored = tree.get<std::string>("odbc_settings.odbc_password");
    EXPECT_EQ(stored.find("secret-pw-9"), std::string::npos) << stored;
    EXPECT_EQ(stored.rfind("secret-service:", 0), 0u) << stored;
    OdbcSettings loaded;
    loaded.load(tree);
    EXPECT_EQ(loaded.password, stored);
    EXPECT_TRUE(holdsPasswordReference(loaded));
    EXPECT_EQ(clearPassword(loaded), "secret-pw-9");
    loaded.password = clearPassword(loaded);
    EXPECT_EQ(loaded, s);
    // Saved again, the reference stays as it is.
    OdbcSettings fromReference;
    fromReference.load(tree);
    boost::property_tree::ptree again;
    fromReference.save(again);
    EXPECT_EQ(again.get<std::string>("odbc_settings.odbc_password"), stored);

    // Without a password none is written, and loading keeps the one it has.
    s.password.clear();
    boost::property_tree::ptree bare;
    s.save(bare);
    EXPECT_FALSE(bare.get_child("odbc_settings").get_child_optional("odbc_password"));
    OdbcSettings typed;
    typed.password = "typed";
    typed.load(bare);
    EXPECT_EQ(typed.dsnName, "Targets");
    EXPECT_EQ(typed.port, 3306);
    EXPECT_EQ(typed.password, "typed");
    EXPECT_EQ(typed.hostName, "localhost");

    // An older file's clear password is taken as it stands.
    boost::property_tree::ptree old;
    old.put("odbc_settings.odbc_password", "clear-pw");
    OdbcSettings fromOld;
    fromOld.load(old);
    EXPECT_EQ(fromOld.password, "clear-pw");
}

} // namespace

#pragma once
// The round trip every record must pass: its defaults give the golden text;
// a second golden text in which every stored value differs loads into a record
// with the defaults and saves back unchanged; the defaults' text loads back
// over that changed record; and an entry without the record's node changes
// nothing.

#include "TreeSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

namespace devset {
namespace test {

// Leaves whose value is the same in both texts, by path (keys joined with "/").
std::set<std::string> equalLeaves(const ptree& first, const ptree& second, const std::string& path = std::string());

template <typename Record>
struct RoundTripCase {
    explicit RoundTripCase(std::string caseName, std::set<std::string> same = {})
        : name(std::move(caseName)), sameInBoth(std::move(same))
    {
    }

    std::string name;
    std::function<Record()> make = [] { return Record(); };
    std::function<void(const Record&, ptree&)> save = [](const Record& record, ptree& entry) { record.save(entry); };
    std::function<void(Record&, const ptree&)> load = [](Record& record, const ptree& entry) { record.load(entry); };
    // Paths of keys that keep their value in the changed text (counts, versions).
    std::set<std::string> sameInBoth;
    // False where the defaults hold values a load refuses on purpose (an unset
    // marker position is no valid position), so they cannot be loaded back.
    bool defaultsLoadBack = true;
    // Turns text that depends on the machine into a fixed form before comparing.
    std::function<std::string(std::string)> normalise = [](std::string text) { return text; };
};

template <typename Record>
std::string savedXml(const RoundTripCase<Record>& c, const Record& record)
{
    ptree entry;
    c.save(record, entry);
    return c.normalise(entryXml(entry));
}

template <typename Record>
void expectRoundTrip(const RoundTripCase<Record>& c)
{
    SCOPED_TRACE(c.name);
    const std::string defaultsText = golden(c.name + ".defaults");
    const std::string changedText = golden(c.name + ".changed");
    const Record defaults = c.make();
    const std::string written = savedXml(c, defaults);
    if (written != defaultsText)
        keepArtefact(c.name + ".defaults.actual", written);
    EXPECT_EQ(written, defaultsText);
    ASSERT_FALSE(defaultsText.empty());
    ASSERT_FALSE(changedText.empty());
    EXPECT_EQ(equalLeaves(entryFromXml(defaultsText), entryFromXml(changedText)), c.sameInBoth);

    Record record = c.make();
    c.load(record, entryFromXml(changedText));
    const std::string changedWritten = savedXml(c, record);
    if (changedWritten != changedText)
        keepArtefact(c.name + ".changed.actual", changedWritten);
    EXPECT_EQ(changedWritten, changedText);

    c.load(record, ptree());
    EXPECT_EQ(savedXml(c, record), changedText) << "an entry without the node changed the record";

    if (c.defaultsLoadBack) {
        c.load(record, entryFromXml(defaultsText));
        EXPECT_EQ(savedXml(c, record), defaultsText);
    }
}

} // namespace test
} // namespace devset

/*
 * Runs the gate's decision over a table of host identities against one fixed configuration, then
 * checks the shape of the built-in configuration. Each row becomes its own named test, so a
 * failure is reported by the row's name. The rows show two ways through: a matching domain
 * together with a host prefix, or a machine name on its own.
 */
#include "application/cmdline/DeveloperGate.h"

#include <gtest/gtest.h>

namespace {

using app::DeveloperGateConfig;
using app::HostIdentity;

// The rows spell these entries in another case ("lab.example", "GH-42", "bench-2"), so they pass
// only if the comparisons ignore case.
const DeveloperGateConfig gate{"Lab.Example", {"ab", "cd", "ef", "gh", "ij", "kl", "mn"}, {"BENCH", "rig"}};

struct GateCase {
    const char* name;
    HostIdentity host;
    bool passes;
};

class GateTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTable, Decides)
{
    EXPECT_EQ(app::developerGatePasses(GetParam().host, gate), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, GateTable,
    ::testing::Values(
        GateCase{"domain_and_prefix", {true, "lab.example", true, "GH-42"}, true},
        GateCase{"domain_is_prefix_matched", {true, "lab.example.corp", true, "mn7"}, true},
        GateCase{"domain_without_prefix", {true, "lab.example", true, "zz-1"}, false},
        GateCase{"domain_without_prefix_but_machine", {true, "lab.example", true, "rig"}, true},
        GateCase{"other_domain_prefix", {true, "home.example", true, "ab1"}, false},
        GateCase{"machine_name_any_case", {true, "home.example", true, "bench-2"}, true},
        GateCase{"no_domain_no_host", {false, "", false, ""}, false},
        GateCase{"host_query_failed", {true, "lab.example", false, ""}, false},
        GateCase{"shorter_than_configured", {true, "home", true, "ri"}, false}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST(DeveloperGate, BuiltInListsHaveTheirFixedLengthsAndNoEmptyEntry)
{
    const auto& config = app::builtInDeveloperGate();
    EXPECT_EQ(config.hostPrefixes.size(), 7);
    EXPECT_EQ(config.machineNames.size(), 2);
    EXPECT_FALSE(config.domain.isEmpty());
    for (const auto& entry : config.hostPrefixes + config.machineNames)
        EXPECT_FALSE(entry.isEmpty());
}

} // namespace

/*
 * Feeds coordinate pairs through the external cs2cs program and parses what it prints. The pairs
 * go into a temporary file whose path is the last argument, after the output format and the
 * caller's projection words. The child must finish before the file is removed and its output is
 * read. Failures are reported as non-fatal test expectations, so a caller still gets a result,
 * possibly an empty one.
 */
#include "ProjTool.h"

#include "charts/geodesy/Ellipsoid.h"
#include "support/ChildProgram.h"
#include "support/ProgramOnPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace chartstest {

std::string projAxes(int ellipsoidIndex)
{
    const CEllipsoid& e = GetEllipsoid(ellipsoidIndex);
    char text[128];
    std::snprintf(text, sizeof text, "+a=%.6f +b=%.6f", e.semiMajorAxis, e.semiMinorAxis);
    return text;
}

std::vector<Pair> runCs2cs(const std::vector<std::string>& arguments, const std::vector<Pair>& input)
{
    // mkstemp overwrites the X characters in place, so this has to be a writable array.
    char path[] = "/tmp/halvorn-cs2cs-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    if (fd < 0)
        return {};
    close(fd);
    {
        // The inner scope closes the stream, which flushes the pairs to disk before the child
        // opens the file.
        std::ofstream out(path);
        // Seventeen significant digits let a double survive the trip through text unchanged.
        out.precision(17);
        for (const Pair& p : input)
            out << p.first << ' ' << p.second << '\n';
    }
    std::vector<std::string> args{"-f", "%.12f"};
    // Each "+key=value" is its own argument.
    for (const std::string& a : arguments) {
        // An argument such as "+proj=utm +zone=31" is split at white space into two.
        std::istringstream words(a);
        std::string word;
        while (words >> word)
            args.push_back(word);
    }
    args.push_back(path);
    const std::string program = testsupport::programOnPath("cs2cs");
    EXPECT_FALSE(program.empty()) << "cs2cs (PROJ, package proj-bin) is needed";
    if (program.empty())
        return {};
    testsupport::ChildProgram child(program, args);
    const auto status = child.finish(std::chrono::seconds(60));
    std::remove(path);
    EXPECT_TRUE(status.has_value() && *status == 0) << child.err();

    std::vector<Pair> result;
    for (const std::string& line : testsupport::linesOf(child.out())) {
        std::istringstream fields(line);
        std::string a, b;
        fields >> a >> b;
        // cs2cs writes "*" for a point it cannot convert; such a point reads as NaN.
        result.emplace_back(std::strtod(a.c_str(), nullptr), std::strtod(b.c_str(), nullptr));
        // strtod turns "*" into 0, which would pass for a real coordinate. One starred field makes
        // both values NaN.
        if (a == "*" || b == "*")
            result.back() = {NAN, NAN};
    }
    EXPECT_EQ(result.size(), input.size()) << child.err();
    return result;
}

} // namespace chartstest

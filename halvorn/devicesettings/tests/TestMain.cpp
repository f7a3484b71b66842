// Runs the tests; with --comma-locale the process's C++ locale (and Qt's
// default locale) use "," as the decimal separator and "." for grouping, as a
// German user's would, for the whole run.

#include "TreeSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cstring>
#include <locale>

namespace {

class CommaDecimals : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
    std::string do_truename() const override { return "wahr"; }
    std::string do_falsename() const override { return "falsch"; }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    bool comma = false;
    for (int i = 1; i < argc; ++i)
        comma = comma || std::strcmp(argv[i], "--comma-locale") == 0;

    const std::locale previous = std::locale::global(std::locale::classic());
    const QLocale previousQt;
    if (comma) {
        // A German C locale is used when the system has one; the C++ locale is
        // built here so that the run does not depend on installed locales.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        devset::test::setCommaLocaleActive(true);
    }
    const int result = RUN_ALL_TESTS();
    std::locale::global(previous);
    QLocale::setDefault(previousQt);
    std::setlocale(LC_ALL, "C");
    return result;
}

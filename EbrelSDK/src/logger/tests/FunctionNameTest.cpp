/*
 * Checks how logger::qualifiedFunctionName cuts the qualified name out of a compiler signature,
 * dropping the return type, the parameters and trailing notes. A table of written-out signatures
 * covers the different shapes, and a further test feeds in __PRETTY_FUNCTION__ strings from probe
 * functions, which ties the table to what g++ really produces.
 */
#include "logger/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The label names the case in test output, pretty is the signature passed in, and expected is the
// name to be cut from it.
struct NameCase {
    const char* label;
    const char* pretty;
    const char* expected;
};

// Keeps the discovered test names short and stable.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class LoggerFunctionName : public ::testing::TestWithParam<NameCase> {};

TEST_P(LoggerFunctionName, CutsQualifiedNameOutOfSignature) {
    EXPECT_EQ(logger::qualifiedFunctionName(GetParam().pretty), GetParam().expected);
}

// Spaces, commas and brackets inside template arguments must not split the name: the return type
// of makeMap holds a comma and spaces, yet only ns::makeMap remains. In operator<, operator<< and
// operator-> the angle brackets belong to the name, and a conversion operator keeps the type after
// its space. operatorCount merely begins with that word and is treated as a plain name. For a
// lambda the result is the enclosing method.
INSTANTIATE_TEST_SUITE_P(
    LoggerSignatures, LoggerFunctionName,
    ::testing::Values(
        NameCase{"member", "void ns::Class::method(int, const std::string&)", "ns::Class::method"},
        NameCase{"staticMember", "static void logger::Logger::initFromConfig(const string&)", "logger::Logger::initFromConfig"},
        NameCase{"main", "int main()", "main"},
        NameCase{"constructor", "ns::Class::Class()", "ns::Class::Class"},
        NameCase{"destructor", "ns::Class::~Class()", "ns::Class::~Class"},
        NameCase{"virtualConst", "virtual bool ns::Derived::check() const", "ns::Derived::check"},
        NameCase{"templateReturnType", "std::map<int, std::__cxx11::basic_string<char> > ns::makeMap()", "ns::makeMap"},
        NameCase{"templateNote", "void ns::Holder<T>::store(T) [with T = std::pair<int, int>]", "ns::Holder<T>::store"},
        NameCase{"operatorLess", "bool ns::Value::operator<(const ns::Value&) const", "ns::Value::operator<"},
        NameCase{"operatorShift", "ns::Stream& ns::Stream::operator<<(int)", "ns::Stream::operator<<"},
        NameCase{"operatorArrow", "const ns::Item* ns::Ptr::operator->() const", "ns::Ptr::operator->"},
        NameCase{"callOperator", "void ns::Functor::operator()(int)", "ns::Functor::operator()"},
        NameCase{"conversionOperator", "ns::Value::operator bool() const", "ns::Value::operator bool"},
        NameCase{"conversionToTemplate", "ns::Value::operator std::vector<int>() const", "ns::Value::operator std::vector<int>"},
        NameCase{"nameStartingWithOperator", "int ns::operatorCount(int)", "ns::operatorCount"},
        NameCase{"lambda", "ns::Class::method(int)::<lambda(int)>", "ns::Class::method"},
        NameCase{"anonymousNamespace", "void {anonymous}::helper()", "{anonymous}::helper"},
        NameCase{"returnsFunctionPointer", "void (* ns::handlerFor(int))(int)", "ns::handlerFor"},
        NameCase{"plainName", "Logger::initFromConfig", "Logger::initFromConfig"},
        NameCase{"empty", "", ""}));

// Null is an accepted input and gives the same result as an empty signature.
TEST(LoggerFunctionNameNull, NullGivesEmptyName) { EXPECT_EQ(logger::qualifiedFunctionName(nullptr), ""); }

} // namespace

// The compiler's own signatures, as SYS_LOG hands them over.
namespace halvorn_name_probe {

template <typename T>
struct Box {
    // A constructor returns nothing, so its signature leaves through the pointer, which must not
    // be null.
    explicit Box(std::string* out) { *out = __PRETTY_FUNCTION__; }
    std::string get() const { return __PRETTY_FUNCTION__; }
    // The parameter type puts angle brackets and a comma inside the parameter list.
    static std::string create(std::vector<std::pair<T, int>>) { return __PRETTY_FUNCTION__; }
};

inline std::string fromLambda() {
    // Here __PRETTY_FUNCTION__ describes the lambda's call operator, while the test expects the
    // name of the enclosing function.
    auto body = [](int) { return std::string(__PRETTY_FUNCTION__); };
    return body(1);
}

} // namespace halvorn_name_probe

namespace {

TEST(LoggerFunctionNameCompiler, RealSignaturesOfGpp) {
    using Box = halvorn_name_probe::Box<long>;
    std::string constructor;
    const Box box(&constructor);
    // g++ prints the parameter as T and gives its binding in a trailing note, so the result for
    // Box<long> reads Box<T>.
    EXPECT_EQ(logger::qualifiedFunctionName(constructor.c_str()), "halvorn_name_probe::Box<T>::Box");
    EXPECT_EQ(logger::qualifiedFunctionName(box.get().c_str()), "halvorn_name_probe::Box<T>::get");
    EXPECT_EQ(logger::qualifiedFunctionName(Box::create({}).c_str()), "halvorn_name_probe::Box<T>::create");
    EXPECT_EQ(logger::qualifiedFunctionName(halvorn_name_probe::fromLambda().c_str()),
              "halvorn_name_probe::fromLambda");
    // GoogleTest makes a class from the suite and test names and puts the body in TestBody, so
    // renaming this test changes the expected string.
    EXPECT_EQ(logger::qualifiedFunctionName(__PRETTY_FUNCTION__),
              "{anonymous}::LoggerFunctionNameCompiler_RealSignaturesOfGpp_Test::TestBody");
}

} // namespace

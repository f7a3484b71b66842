#pragma once
// Text at the ODBC boundary: the system keeps UTF-8, the driver manager's
// wide functions take UTF-16. Conversions throw OdbcConversionError
// ("bad conversion") on input that is not valid in its encoding.

#include <sql.h>

#include <stdexcept>
#include <string>

namespace tracking::odbc {

class OdbcConversionError : public std::runtime_error {
public:
    OdbcConversionError() : std::runtime_error("bad conversion") {}
};

using WideText = std::basic_string<SQLWCHAR>;

WideText toWide(const std::string& utf8);
std::string fromWide(const SQLWCHAR* text, std::size_t length);
std::string fromWide(const WideText& text);

// One "key=value" attribute of a connection string. A value holding ';',
// '=', '{' or '}' (or blanks at either end) is enclosed in braces with every
// '}' doubled, so that it cannot end early or add an attribute of its own.
std::string connectionAttribute(const std::string& key, const std::string& value);

// A name as a quoted identifier: back-quoted (with '`' doubled) or
// bracketed (with ']' doubled).
enum class IdentifierQuote { BackQuote, Bracket };
std::string quotedIdentifier(const std::string& name, IdentifierQuote quote);

} // namespace tracking::odbc

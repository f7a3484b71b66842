/*
 * Makes the buffers that result columns are bound to and renders their contents as text. A
 * definer's createResult returns a fresh binder whose constructor sets the C type and buffer
 * length that go with its buffer. Once a row has been fetched, toValue looks at the indicator
 * first and reads the buffer only when the column is not NULL. The next fetch reuses the buffer,
 * so values have to be taken row by row.
 */
#include "tracking/odbc/SqlColumnBinders.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace tracking::odbc {

namespace {

// The type stays that of the column's kind, so a NULL integer still reports type 2.
SqlValue nullValue(int type) { return SqlValue {std::string(), type, true}; }

// The classic locale keeps the decimal point and leaves out digit grouping, whatever global locale
// the program has set.
std::ostringstream classicStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

} // namespace

std::shared_ptr<SqlResultInterface> SqlDataDefinerString::createResult() const
{
    // A new binder for each call keeps two selects made from the same definer from sharing a
    // buffer.
    auto result = std::make_shared<SqlResultInterfaceString>(m_bufferSize);
    result->m_expression = m_expression;
    return result;
}

std::shared_ptr<SqlResultInterface> SqlDataDefinerInteger::createResult() const
{
    auto result = std::make_shared<SqlResultInterfaceInteger>();
    result->m_expression = m_expression;
    return result;
}

std::shared_ptr<SqlResultInterface> SqlDataDefinerDouble::createResult() const
{
    auto result = std::make_shared<SqlResultInterfaceDouble>(m_precision);
    result->m_expression = m_expression;
    return result;
}

std::shared_ptr<SqlResultInterface> SqlDataDefinerTimestamp::createResult() const
{
    auto result = std::make_shared<SqlResultInterfaceTimestamp>();
    result->m_expression = m_expression;
    return result;
}

// At least one byte is allocated, which keeps the size less one in toValue from wrapping round.
// The length includes the terminator, so a size of 10 holds 9 bytes of text. The vector must not
// be resized while it is bound, as its storage could move.
SqlResultInterfaceString::SqlResultInterfaceString(int bufferSize)
    : m_buffer(static_cast<std::size_t>(std::max(bufferSize, 1)), '\0')
{
    m_cType = SQL_C_CHAR;
    m_bufferLength = static_cast<SQLLEN>(m_buffer.size());
}

SqlValue SqlResultInterfaceString::toValue() const
{
    if (isNull())
        return nullValue(0);
    // The driver terminates what it writes; the bound length bounds the read either way.
    // At most the buffer less its terminator, whatever a driver leaves there.
    const std::size_t usable = m_buffer.size() - 1;
    const char* end = static_cast<const char*>(std::memchr(m_buffer.data(), '\0', usable));
    // With no terminator in the usable part, all of it is taken; a one-byte buffer gives an empty
    // text.
    const std::size_t length = end ? static_cast<std::size_t>(end - m_buffer.data()) : usable;
    return SqlValue {std::string(m_buffer.data(), length), 0, false};
}

SqlResultInterfaceInteger::SqlResultInterfaceInteger()
{
    // SQL_C_LONG is the 32-bit SQLINTEGER, so the type of m_value and this constant have to change
    // together.
    m_cType = SQL_C_LONG;
    m_bufferLength = sizeof m_value;
}

SqlValue SqlResultInterfaceInteger::toValue() const
{
    if (isNull())
        return nullValue(2);
    return SqlValue {std::to_string(m_value), 2, false};
}

SqlResultInterfaceDouble::SqlResultInterfaceDouble(int precision) : m_precision(precision)
{
    m_cType = SQL_C_DOUBLE;
    m_bufferLength = sizeof m_value;
}

SqlValue SqlResultInterfaceDouble::toValue() const
{
    if (isNull())
        return nullValue(1);
    std::ostringstream out = classicStream();
    // Fixed notation always shows the chosen number of decimals: 2.5 at precision 3 gives "2.500".
    // A negative precision counts as 0.
    out << std::fixed << std::setprecision(std::clamp(m_precision, 0, 17)) << m_value;
    return SqlValue {out.str(), 1, false};
}

SqlResultInterfaceTimestamp::SqlResultInterfaceTimestamp()
{
    m_cType = SQL_C_TYPE_TIMESTAMP;
    m_bufferLength = sizeof m_value;
}

SqlValue SqlResultInterfaceTimestamp::toValue() const
{
    if (isNull())
        return nullValue(0);
    std::ostringstream out = classicStream();
    // The width applies to the next item only and is therefore repeated, while the fill character
    // stays. It is a minimum, so a four-digit year appears in full. The fraction is in nanoseconds
    // and is cut, not rounded, to hundredths: 129000000 gives 12, as in "2024/03/07 09:05:02.12".
    out << std::setfill('0') << std::setw(2) << m_value.year << '/' << std::setw(2) << m_value.month << '/'
        << std::setw(2) << m_value.day << ' ' << std::setw(2) << m_value.hour << ':' << std::setw(2)
        << m_value.minute << ':' << std::setw(2) << m_value.second << '.' << std::setw(2)
        << (m_value.fraction / 10000000u);
    return SqlValue {out.str(), 0, false};
}

} // namespace tracking::odbc

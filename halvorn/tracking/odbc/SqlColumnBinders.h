#pragma once
// Column-bound selects: a definer describes one column of a view (title,
// select expression, kind) and makes, for each select, a binder that owns
// the buffer bound to that result column and renders what a fetch left in
// it. Four kinds: text, integer, real and time.

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <vector>

namespace tracking::odbc {

// One fetched value as shown: type 0 text, 1 real, 2 integer. A NULL
// column shows as an empty text with `null` set.
struct SqlValue {
    std::string text;
    int type = 0;
    bool null = false;
};

class SqlResultInterface {
public:
    virtual ~SqlResultInterface() = default;
    virtual void* buffer() = 0;
    virtual SqlValue toValue() const = 0;

    SQLLEN m_bufferLength = 0;
    SQLSMALLINT m_cType = 0;
    SQLLEN m_indicator = 0;
    std::string m_expression;

protected:
    bool isNull() const { return m_indicator == SQL_NULL_DATA; }
};

class SqlDataDefiner {
public:
    SqlDataDefiner(std::string title, std::string expression)
        : m_title(std::move(title)), m_expression(std::move(expression)) {}
    virtual ~SqlDataDefiner() = default;
    virtual std::shared_ptr<SqlResultInterface> createResult() const = 0;

    const std::string m_title;
    const std::string m_expression;
};

using SqlColumns = std::vector<std::shared_ptr<SqlDataDefiner>>;
using SqlRows = std::vector<std::vector<SqlValue>>;

class SqlDataDefinerString : public SqlDataDefiner {
public:
    SqlDataDefinerString(std::string title, std::string expression, int bufferSize)
        : SqlDataDefiner(std::move(title), std::move(expression)), m_bufferSize(bufferSize) {}
    std::shared_ptr<SqlResultInterface> createResult() const override;
    const int m_bufferSize;
};

class SqlDataDefinerInteger : public SqlDataDefiner {
public:
    using SqlDataDefiner::SqlDataDefiner;
    std::shared_ptr<SqlResultInterface> createResult() const override;
};

class SqlDataDefinerDouble : public SqlDataDefiner {
public:
    SqlDataDefinerDouble(std::string title, std::string expression, int precision)
        : SqlDataDefiner(std::move(title), std::move(expression)), m_precision(precision) {}
    std::shared_ptr<SqlResultInterface> createResult() const override;
    const int m_precision;
};

class SqlDataDefinerTimestamp : public SqlDataDefiner {
public:
    using SqlDataDefiner::SqlDataDefiner;
    std::shared_ptr<SqlResultInterface> createResult() const override;
};

class SqlResultInterfaceString : public SqlResultInterface {
public:
    explicit SqlResultInterfaceString(int bufferSize);
    void* buffer() override { return m_buffer.data(); }
    SqlValue toValue() const override;
    std::vector<char> m_buffer;
};

class SqlResultInterfaceInteger : public SqlResultInterface {
public:
    SqlResultInterfaceInteger();
    void* buffer() override { return &m_value; }
    SqlValue toValue() const override;
    SQLINTEGER m_value = 0;
};

class SqlResultInterfaceDouble : public SqlResultInterface {
public:
    explicit SqlResultInterfaceDouble(int precision);
    void* buffer() override { return &m_value; }
    SqlValue toValue() const override;
    double m_value = 0.0;
    int m_precision = 2;
};

class SqlResultInterfaceTimestamp : public SqlResultInterface {
public:
    SqlResultInterfaceTimestamp();
    void* buffer() override { return &m_value; }
    SqlValue toValue() const override;
    SQL_TIMESTAMP_STRUCT m_value {};
};

} // namespace tracking::odbc

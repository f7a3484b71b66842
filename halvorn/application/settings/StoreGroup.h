#pragma once
// One group of the settings store, read or written through a single list of
// its keys: a record's load and save walk the same list, so they cannot name
// different keys. When reading, the member's current value is the default.

#include "application/settings/StoreValues.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <string>
#include <type_traits>

namespace app {
namespace store {

template <typename T>
void read(QSettings& settings, const char* key, T& member)
{
    if constexpr (std::is_enum_v<T>) {
        member = static_cast<T>(settings.value(key, static_cast<int>(member)).toInt());
    } else {
        member = settings.value(key, QVariant::fromValue(member)).template value<T>();
    }
}

inline void read(QSettings& settings, const char* key, std::string& member)
{
    member = settings.value(key, QString::fromStdString(member)).toString().toStdString();
}

// What the store keeps of a member.
template <typename T>
QVariant storedValue(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<int>(value);
    else
        return QVariant::fromValue(value);
}

inline QVariant storedValue(const std::string& value) { return QString::fromStdString(value); }

template <typename T>
void write(QSettings& settings, const char* key, const T& value)
{
    settings.setValue(key, storedValue(value));
}

// field(key, member) reads one key; field.group(name, fields) a nested group.
class Reader {
public:
    explicit Reader(QSettings& settings) : m_settings(settings) {}
    template <typename T>
    void operator()(const char* key, T& member) const { read(m_settings, key, member); }
    template <typename Fields>
    void group(const char* name, Fields&& fields) const
    {
        m_settings.beginGroup(name);
        fields(*this);
        m_settings.endGroup();
    }

private:
    QSettings& m_settings;
};

class Writer {
public:
    explicit Writer(QSettings& settings) : m_settings(settings) {}
    template <typename T>
    void operator()(const char* key, const T& value) const { write(m_settings, key, value); }
    template <typename Fields>
    void group(const char* name, Fields&& fields) const
    {
        m_settings.beginGroup(name);
        fields(*this);
        m_settings.endGroup();
    }

private:
    QSettings& m_settings;
};

// Gathers the values a Writer would set, under their groups' names.
class ValuesWriter {
public:
    explicit ValuesWriter(Values& values, QString prefix = QString()) : m_values(values), m_prefix(std::move(prefix)) {}
    template <typename T>
    void operator()(const char* key, const T& value) const
    {
        m_values.emplace_back(m_prefix + QLatin1String(key), storedValue(value));
    }
    template <typename Fields>
    void group(const char* name, Fields&& fields) const
    {
        fields(ValuesWriter(m_values, m_prefix + QLatin1String(name) + QLatin1Char('/')));
    }

private:
    Values& m_values;
    QString m_prefix;
};

// fields(field) names every key of the group, once for reading and once for writing.
template <typename Fields>
void load(const char* group, Fields&& fields)
{
    QSettings settings;
    Reader(settings).group(group, fields);
}

template <typename Fields>
void save(const char* group, Fields&& fields)
{
    QSettings settings;
    Writer(settings).group(group, fields);
}

template <typename Fields>
void gather(const char* group, Fields&& fields, Values& values)
{
    ValuesWriter(values).group(group, fields);
}

} // namespace store
} // namespace app

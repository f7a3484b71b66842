#pragma once
// One group of the settings store, read or written through a single list of
// its keys: a record's load and save walk the same list, so they cannot name
// different keys. When reading, the member's current value is the default.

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

template <typename T>
void write(QSettings& settings, const char* key, const T& value)
{
    if constexpr (std::is_enum_v<T>)
        settings.setValue(key, static_cast<int>(value));
    else
        settings.setValue(key, QVariant::fromValue(value));
}

inline void write(QSettings& settings, const char* key, const std::string& value)
{
    settings.setValue(key, QString::fromStdString(value));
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

} // namespace store
} // namespace app

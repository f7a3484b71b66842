/*
 * Moves typed values between record fields and the children of one property tree node. The put
 * overloads turn a value into text and end in the string overload, which appends a child; the read
 * overloads fetch the text of the first child with the key and hand it to the strict parsers of
 * TreeText. A failed lookup or conversion returns false before the field is assigned, which lets a
 * record load over its own defaults. Writer and reader hold references to the node, so the tree
 * has to outlive them.
 */
#include "application/records/SettingsNode.h"

#include "application/records/TreeText.h"

#include <QColor>
#include <QString>

#include <limits>

namespace devset {
namespace {

// Parses in 64 bits against the limits of T, so the narrowing cast cannot lose anything: for an
// 8-bit field "127" is stored, while "128" fails and leaves the field alone.
template <typename T>
bool readSigned(const std::string* text, T& field)
{
    std::int64_t value = 0;
    if (!text || !text::toSigned(*text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value))
        return false;
    field = static_cast<T>(value);
    return true;
}

template <typename T>
bool readUnsigned(const std::string* text, T& field)
{
    std::uint64_t value = 0;
    // The largest value of T doubles as the width mask, so a 16-bit field reads "-1" as 65535.
    if (!text || !text::toUnsigned(*text, std::numeric_limits<T>::max(), value))
        return false;
    field = static_cast<T>(value);
    return true;
}

} // namespace

ptree& addChild(ptree& node, const std::string& key)
{
    // The returned reference is to the child inside the tree, not to a copy, so the caller can
    // fill it in place.
    return node.push_back(ptree::value_type(key, ptree()))->second;
}

const ptree* findChild(const ptree& node, const std::string& key)
{
    // Walks the children in stored order, so with duplicate keys the earliest wins. Comparing
    // whole keys also keeps a dot in a key from being taken as a path separator.
    for (const auto& child : node)
        if (child.first == key)
            return &child.second;
    return nullptr;
}

std::string indexedKey(const char* name, unsigned index)
{
    return name + text::fromUnsigned(index);
}

void NodeWriter::put(const std::string& key, const std::string& value)
{
    m_node.push_back(ptree::value_type(key, ptree(value)));
}

void NodeWriter::put(const std::string& key, const QString& value)
{
    put(key, value.toStdString());
}

void NodeWriter::put(const std::string& key, bool value)
{
    put(key, text::fromBool(value));
}

void NodeWriter::put(const std::string& key, std::int8_t value)
{
    // Widened to 64 bits on the way; streamed as it is, an 8-bit integer would come out as a
    // character.
    put(key, text::fromSigned(value));
}

void NodeWriter::put(const std::string& key, std::uint8_t value)
{
    put(key, text::fromUnsigned(value));
}

void NodeWriter::put(const std::string& key, std::int16_t value)
{
    put(key, text::fromSigned(value));
}

void NodeWriter::put(const std::string& key, std::uint16_t value)
{
    put(key, text::fromUnsigned(value));
}

void NodeWriter::put(const std::string& key, std::int32_t value)
{
    put(key, text::fromSigned(value));
}

void NodeWriter::put(const std::string& key, std::uint32_t value)
{
    put(key, text::fromUnsigned(value));
}

void NodeWriter::put(const std::string& key, std::int64_t value)
{
    put(key, text::fromSigned(value));
}

void NodeWriter::put(const std::string& key, float value)
{
    put(key, text::fromFloat(value));
}

void NodeWriter::put(const std::string& key, double value)
{
    put(key, text::fromDouble(value));
}

void NodeWriter::putRgbSigned(const std::string& key, const QColor& colour)
{
    // Opaque red, 0xFFFF0000, is written as -65536 here and as 4294901760 by putRgbUnsigned. The
    // reader must use the matching signedness.
    put(key, static_cast<std::int32_t>(colour.rgb()));
}

void NodeWriter::putRgbUnsigned(const std::string& key, const QColor& colour)
{
    put(key, static_cast<std::uint32_t>(colour.rgb()));
}

void NodeWriter::putRgbaUnsigned(const std::string& key, const QColor& colour)
{
    put(key, static_cast<std::uint32_t>(colour.rgba()));
}

const std::string* NodeReader::text(const std::string& key) const
{
    // The pointer refers to the text inside the tree and is valid only while that child exists.
    // Null means a missing key, whereas an empty value gives a pointer to an empty string.
    const ptree* found = findChild(m_node, key);
    return found ? &found->data() : nullptr;
}

bool NodeReader::read(const std::string& key, std::string& field) const
{
    const std::string* value = text(key);
    if (!value)
        return false;
    field = *value;
    return true;
}

bool NodeReader::read(const std::string& key, QString& field) const
{
    const std::string* value = text(key);
    if (!value)
        return false;
    field = QString::fromStdString(*value);
    return true;
}

bool NodeReader::read(const std::string& key, bool& field) const
{
    const std::string* value = text(key);
    return value && text::toBool(*value, field);
}

bool NodeReader::read(const std::string& key, std::int8_t& field) const
{
    return readSigned(text(key), field);
}

bool NodeReader::read(const std::string& key, std::uint8_t& field) const
{
    // Going through 32 bits makes "-1" become 4294967295, which the limit rejects; an 8-bit mask
    // would have accepted it as 255.
    std::uint32_t wide = 0;
    if (!readUnsigned(text(key), wide) || wide > 255u)
        return false;
    field = static_cast<std::uint8_t>(wide);
    return true;
}

bool NodeReader::read(const std::string& key, std::int16_t& field) const
{
    return readSigned(text(key), field);
}

bool NodeReader::read(const std::string& key, std::uint16_t& field) const
{
    return readUnsigned(text(key), field);
}

bool NodeReader::read(const std::string& key, std::int32_t& field) const
{
    return readSigned(text(key), field);
}

bool NodeReader::read(const std::string& key, std::uint32_t& field) const
{
    return readUnsigned(text(key), field);
}

bool NodeReader::read(const std::string& key, std::int64_t& field) const
{
    return readSigned(text(key), field);
}

bool NodeReader::read(const std::string& key, float& field) const
{
    const std::string* value = text(key);
    return value && text::toFloat(*value, field);
}

bool NodeReader::read(const std::string& key, double& field) const
{
    const std::string* value = text(key);
    return value && text::toDouble(*value, field);
}

bool NodeReader::readDoubleIntoFloat(const std::string& key, float& field) const
{
    double wide = field;
    if (!read(key, wide))
        return false;
    field = static_cast<float>(wide);
    return true;
}

bool NodeReader::readUnsigned16Into(const std::string& key, std::int16_t& field) const
{
    // Values above 32767 come out negative: "65535" is stored as -1.
    std::uint16_t pattern = static_cast<std::uint16_t>(field);
    if (!read(key, pattern))
        return false;
    field = static_cast<std::int16_t>(pattern);
    return true;
}

void NodeReader::readRgbSigned(const std::string& key, QColor& colour) const
{
    // Starts from the current colour, so a failed read puts the same red, green and blue back,
    // with full alpha.
    std::int32_t value = static_cast<std::int32_t>(colour.rgb());
    read(key, value);
    colour.setRgb(static_cast<QRgb>(value));
}

void NodeReader::readRgbUnsigned(const std::string& key, QColor& colour) const
{
    std::uint32_t value = colour.rgb();
    read(key, value);
    colour.setRgb(static_cast<QRgb>(value));
}

void NodeReader::readRgbaUnsigned(const std::string& key, QColor& colour) const
{
    // Seeded with alpha included, so a failed read keeps the transparency too, unlike the two
    // opaque readers.
    std::uint32_t value = colour.rgba();
    read(key, value);
    colour.setRgba(static_cast<QRgb>(value));
}

} // namespace devset

#pragma once
// Writing and reading the keys of a settings node in a project tree.
//
// A writer appends each key once, in the order of the calls, as the text form of
// TreeText.h. A reader looks up the first child with a key and stores its value
// only when the whole text converts to the field's type; otherwise the field
// keeps what it held. Keys are single path components: no "." splitting.

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>

class QColor;
class QString;

namespace devset {

using boost::property_tree::ptree;

// Appends a new child with an empty value; never replaces an existing one.
ptree& addChild(ptree& node, const std::string& key);
// The first child with that key, or null.
const ptree* findChild(const ptree& node, const std::string& key);

class NodeWriter {
public:
    explicit NodeWriter(ptree& node) : m_node(node) {}

    void put(const std::string& key, const std::string& value);
    void put(const std::string& key, const char* value) { put(key, std::string(value)); }
    void put(const std::string& key, const QString& value);   // UTF-8
    void put(const std::string& key, bool value);
    void put(const std::string& key, std::int8_t value);      // as a number
    void put(const std::string& key, std::uint8_t value);     // as a number
    void put(const std::string& key, std::int16_t value);
    void put(const std::string& key, std::uint16_t value);
    void put(const std::string& key, std::int32_t value);
    void put(const std::string& key, std::uint32_t value);
    void put(const std::string& key, std::int64_t value);
    void put(const std::string& key, float value);
    void put(const std::string& key, double value);

    // The colour's opaque 0xAARRGGBB value as a signed or unsigned number.
    void putRgbSigned(const std::string& key, const QColor& colour);
    void putRgbUnsigned(const std::string& key, const QColor& colour);
    // The colour with its own alpha as an unsigned number.
    void putRgbaUnsigned(const std::string& key, const QColor& colour);

    ptree& addChild(const std::string& key) { return devset::addChild(m_node, key); }
    ptree& node() { return m_node; }

private:
    ptree& m_node;
};

class NodeReader {
public:
    explicit NodeReader(const ptree& node) : m_node(node) {}

    // Each returns true when the key was present and converted.
    bool read(const std::string& key, std::string& field) const;
    bool read(const std::string& key, QString& field) const;   // from UTF-8
    bool read(const std::string& key, bool& field) const;
    bool read(const std::string& key, std::int8_t& field) const;
    bool read(const std::string& key, std::uint8_t& field) const;   // read as 32 bits, at most 255
    bool read(const std::string& key, std::int16_t& field) const;
    bool read(const std::string& key, std::uint16_t& field) const;
    bool read(const std::string& key, std::int32_t& field) const;
    bool read(const std::string& key, std::uint32_t& field) const;
    bool read(const std::string& key, std::int64_t& field) const;
    bool read(const std::string& key, float& field) const;
    bool read(const std::string& key, double& field) const;

    // A double read narrowed into a float field (the current value as the default).
    bool readDoubleIntoFloat(const std::string& key, float& field) const;
    // An unsigned 16-bit read whose bit pattern goes into a signed 16-bit field.
    bool readUnsigned16Into(const std::string& key, std::int16_t& field) const;

    // A signed number applied opaque: the colour is re-set opaque even when the
    // key is missing or bad.
    void readRgbSigned(const std::string& key, QColor& colour) const;
    // An unsigned number applied opaque.
    void readRgbUnsigned(const std::string& key, QColor& colour) const;
    // An unsigned number applied with its own alpha byte.
    void readRgbaUnsigned(const std::string& key, QColor& colour) const;

    const ptree* child(const std::string& key) const { return findChild(m_node, key); }
    const std::string* text(const std::string& key) const;
    const ptree& node() const { return m_node; }

private:
    const ptree& m_node;
};

// A key name followed by a number, such as "output_port" 2 -> "output_port2".
std::string indexedKey(const char* name, unsigned index);

} // namespace devset

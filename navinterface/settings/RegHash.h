#pragma once
// A small fixed-bucket hash of names to 32-bit values (the root-key table).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zephalnav {

class RegHash {
public:
    explicit RegHash(std::size_t buckets = 23);
    ~RegHash();
    RegHash(const RegHash&) = delete;
    RegHash& operator=(const RegHash&) = delete;

    void add(const std::string& name, uint32_t value);
    void clear();
    std::size_t hash(const std::string& name) const;
    static bool sameName(const std::string& a, const std::string& b);
    // For tests: the value and spelling stored in the name's bucket.
    bool find(const std::string& name, uint32_t& value, std::string* spelling = nullptr) const;
    std::size_t bucketSize(std::size_t bucket) const;

private:
    struct Entry {
        std::string name;
        uint32_t value;
        std::unique_ptr<Entry> next;
    };
    std::vector<std::unique_ptr<Entry>> m_buckets;
};

// The table the library builds at load: the seven root key names to
// 0x80000000 .. 0x80000006.
void fillRootKeyTable(RegHash& table);

} // namespace zephalnav

#include "settings/RegHash.h"

#include <cctype>

namespace zephalnav {

RegHash::RegHash(std::size_t buckets) : m_buckets(buckets ? buckets : 1) {}

RegHash::~RegHash() { clear(); }

void RegHash::clear()
{
    for (auto& head : m_buckets) {
        // Unlinked one by one so a long chain is not freed recursively.
        while (head)
            head = std::move(head->next);
    }
}

std::size_t RegHash::hash(const std::string& name) const
{
    std::size_t sum = 0;
    std::size_t counter = m_buckets.size();
    for (unsigned char c : name) {
        const unsigned char lower = (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
        sum += (lower + counter) * 32;
        ++counter;
    }
    return sum % m_buckets.size();
}

bool RegHash::sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void RegHash::add(const std::string& name, uint32_t value)
{
    auto& head = m_buckets[hash(name)];
    for (Entry* e = head.get(); e; e = e->next.get()) {
        if (sameName(e->name, name)) {
            e->name = name;
            e->value = value;
            return;
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->value = value;
    entry->next = std::move(head);
    head = std::move(entry);
}

bool RegHash::find(const std::string& name, uint32_t& value, std::string* spelling) const
{
    for (const Entry* e = m_buckets[hash(name)].get(); e; e = e->next.get()) {
        if (sameName(e->name, name)) {
            value = e->value;
            if (spelling)
                *spelling = e->name;
            return true;
        }
    }
    return false;
}

std::size_t RegHash::bucketSize(std::size_t bucket) const
{
    std::size_t n = 0;
    for (const Entry* e = m_buckets.at(bucket).get(); e; e = e->next.get())
        ++n;
    return n;
}

void fillRootKeyTable(RegHash& table)
{
    static const char* const Names[] = {"HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE",
                                        "HKEY_USERS",            "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG",
                                        "HKEY_DYN_DATA"};
    uint32_t handle = 0x80000000u;
    for (const char* name : Names)
        table.add(name, handle++);
}

} // namespace zephalnav

/*
 * Splits a key-letter text into a map from letter to value text, which number() converts on
 * demand.
 */
#include "parsers/KeyLetterPairs.h"

#include "parsers/TextFields.h"

namespace zephalnav {

bool KeyLetterPairs::number(char key, double& out) const
{
    // An absent key leaves out untouched, unlike a present value that is not a number.
    auto it = values.find(key);
    if (it == values.end())
        return false;
    if (!parseNumber(it->second, out)) {
        out = 0;
        return false;
    }
    return true;
}

KeyLetterPairs keyLetterPairs(const std::string& text)
{
    KeyLetterPairs pairs;
    char key = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '$')
            continue;
        if (c == '*') {
            pairs.reachedStar = true;
            break;
        }
        if (c >= 'A' && c <= 'Z') {
            key = c;
            // A repeated letter starts afresh, so its last value wins.
            pairs.values[key].clear();
            continue;
        }
        if (key)
            pairs.values[key] += c;
    }
    return pairs;
}

} // namespace zephalnav

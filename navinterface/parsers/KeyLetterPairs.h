#pragma once
// Key-letter texts ("$C328.4P-2.3R1.0T22.5*3F"): an upper-case letter starts
// a pair, the following characters are its value.

#include <map>
#include <string>

namespace zephalnav {

struct KeyLetterPairs {
    std::map<char, std::string> values;
    bool reachedStar = false;

    bool has(char key) const { return values.count(key) != 0; }
    // False (and 0 in `out`) for a present value that is not a number.
    bool number(char key, double& out) const;
};

// Walks the first to the second-to-last character; '$' skipped, '*' ends.
KeyLetterPairs keyLetterPairs(const std::string& text);

} // namespace zephalnav

/*
 * Loads a text file of reference values into memory and looks lines up by the words they begin
 * with. Each look-up scans the lines in file order, and numbers() and bytes() turn the words found
 * into values to compare with.
 */
#pragma once
// The values written by reference/modifiers.py, keyed by the first words
// of each line.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lmr::test {

class ModifierReference {
public:
    explicit ModifierReference(const std::string& path)
    {
        // A file that cannot be opened leaves no lines, which loaded() reports just as it does for
        // an empty file.
        std::ifstream file(path);
        std::string line;
        while (std::getline(file, line))
            m_lines.push_back(line);
    }
    bool loaded() const { return !m_lines.empty(); }

    // The words after a line's key ("early focus"), or empty.
    std::vector<std::string> words(const std::string& key) const
    {
        for (const auto& line : m_lines) {
            // The space belongs to the comparison: "early" finds "early focus 1" but not
            // "earlyfocus 1".
            if (line.compare(0, key.size() + 1, key + " ") != 0)
                continue;
            std::istringstream in(line.substr(key.size() + 1));
            std::vector<std::string> out;
            for (std::string w; in >> w;)
                out.push_back(w);
            return out;
        }
        return {};
    }
    std::vector<double> numbers(const std::string& key) const
    {
        // A word that is no number makes std::stod throw.
        std::vector<double> out;
        for (const auto& w : words(key))
            out.push_back(std::stod(w));
        return out;
    }
    static std::vector<uint8_t> bytes(const std::string& hex)
    {
        std::vector<uint8_t> out;
        // "0aff" gives 10 and 255; an odd last digit is dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return out;
    }
    // Returns every matching line, where words() stops at the first.
    std::vector<std::vector<std::string>> linesStarting(const std::string& key) const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& line : m_lines) {
            if (line.compare(0, key.size() + 1, key + " ") != 0)
                continue;
            std::istringstream in(line.substr(key.size() + 1));
            std::vector<std::string> words;
            for (std::string w; in >> w;)
                words.push_back(w);
            out.push_back(words);
        }
        return out;
    }

private:
    std::vector<std::string> m_lines;
};

} // namespace lmr::test

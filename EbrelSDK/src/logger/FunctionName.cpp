/*
 * Cuts a compiler's full function signature down to the qualified name. One scan from the left
 * remembers where the last word outside angle brackets began and stops at the parameter list: "int
 * A<B, C>::f(int)" gives "A<B, C>::f". Operator names are handled apart, since they may hold
 * brackets and spaces themselves.
 */
#include "logger/Log.h"

#include <cctype>
#include <string_view>

namespace logger {
namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool operatorKeywordAt(std::string_view text, std::size_t pos) {
    constexpr std::string_view keyword = "operator";
    if (text.compare(pos, keyword.size(), keyword) != 0)
        return false;
    // Only the whole word counts: neither "myoperator" nor "operators" matches.
    if (pos > 0 && isIdentifierChar(text[pos - 1]))
        return false;
    const std::size_t after = pos + keyword.size();
    return after >= text.size() || !isIdentifierChar(text[after]);
}

// From just after "operator" to the '(' of the parameter list. Symbol
// operators ("<", "<<", "->") must not count as template brackets; conversion
// operators ("operator std::vector<int>") must.
std::size_t skipOperatorName(std::string_view text, std::size_t pos) {
    // The first pair of parentheses in "operator()(int)" belongs to the name.
    if (text.compare(pos, 2, "()") == 0)
        return pos + 2;
    const bool conversion = pos < text.size() && (text[pos] == ' ' || isIdentifierChar(text[pos]));
    int angle = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        // A '(' inside template arguments, as in "operator std::function<void(int)>()", does not
        // end the name.
        if (c == '(' && angle == 0)
            break;
        if (conversion && c == '<')
            ++angle;
        else if (conversion && c == '>')
            --angle;
        ++pos;
    }
    return pos;
}

} // namespace

std::string qualifiedFunctionName(const char* prettyFunction) {
    if (prettyFunction == nullptr)
        return {};
    std::string_view text(prettyFunction);
    const std::size_t templateNote = text.find(" [with ");
    if (templateNote != std::string_view::npos)
        text = text.substr(0, templateNote);

    std::size_t nameStart = 0;
    int angle = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (angle == 0 && operatorKeywordAt(text, i)) {
            const std::size_t end = skipOperatorName(text, i + 8);
            return std::string(text.substr(nameStart, end - nameStart));
        }
        if (c == '<') {
            ++angle;
        } else if (c == '>') {
            --angle;
        } else if (angle == 0 && c == ' ') {
            nameStart = i + 1;
        } else if (angle == 0 && c == '(') {
            // "void (* f(int))(int)": a function returning a function pointer.
            if (i + 1 < text.size() && (text[i + 1] == '*' || text[i + 1] == '&')) {
                // Steps onto the '*' and starts the name after it; the space that follows then
                // moves the start on to "f".
                nameStart = ++i + 1;
                continue;
            }
            return std::string(text.substr(nameStart, i - nameStart));
        }
    }
    // Without a parameter list, the last word outside brackets is the name.
    return std::string(text.substr(nameStart));
}

} // namespace logger

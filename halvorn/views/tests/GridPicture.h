#pragma once
// Grids in tests are drawn as rows of letters joined by '/': frame id 0 is
// 'A', 1 is 'B' and so on; '.' is an empty cell.

#include "views/GridModel.h"

#include <string>

namespace views::test {

inline FrameId F(char letter) { return letter - 'A'; }

inline std::string picture(const GridModel& grid)
{
    std::string text;
    for (int r = 0; r < grid.rowCount(); ++r) {
        if (r > 0)
            text += '/';
        for (int c = 0; c < grid.columnCount(); ++c) {
            const FrameId id = grid.itemAt(r, c);
            text += id == noFrame ? '.' : char('A' + id);
        }
    }
    return text;
}

// Builds a grid from a picture; every letter's cells must form a rectangle.
inline GridModel gridFrom(const std::string& text)
{
    GridModel grid;
    int row = 0, column = 0;
    for (char ch : text) {
        if (ch == '/') {
            ++row;
            column = 0;
            continue;
        }
        if (ch != '.') {
            auto rect = grid.rectOf(F(ch));
            if (!rect)
                grid.place(F(ch), {row, column, 1, 1});
            else
                grid.place(F(ch), {rect->row, rect->column, row - rect->row + 1,
                                   std::max(rect->columnSpan, column - rect->column + 1)});
        }
        ++column;
    }
    return grid;
}

} // namespace views::test

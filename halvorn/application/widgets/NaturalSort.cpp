#include "application/widgets/NaturalSort.h"

#include <QCollator>

#include <algorithm>

namespace app {
namespace {

// The collator's numeric mode is not available in every locale (the C locale
// among them), so runs of digits are compared here and only the text between
// them is left to the collator.
int compareNatural(const QString& a, const QString& b, const QCollator& collator)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a[i].isDigit();
        const bool digitB = b[j].isDigit();
        int endA = i;
        int endB = j;
        while (endA < a.size() && a[endA].isDigit() == digitA)
            ++endA;
        while (endB < b.size() && b[endB].isDigit() == digitB)
            ++endB;
        const QStringRef runA = a.midRef(i, endA - i);
        const QStringRef runB = b.midRef(j, endB - j);
        int order = 0;
        if (digitA && digitB) {
            // Compare by value: without leading zeros, the longer run is the larger number.
            int zerosA = 0;
            int zerosB = 0;
            while (zerosA < runA.size() - 1 && runA[zerosA] == '0')
                ++zerosA;
            while (zerosB < runB.size() - 1 && runB[zerosB] == '0')
                ++zerosB;
            const QStringRef valueA = runA.mid(zerosA);
            const QStringRef valueB = runB.mid(zerosB);
            order = valueA.size() != valueB.size() ? (valueA.size() < valueB.size() ? -1 : 1)
                                                   : valueA.compare(valueB);
        } else {
            order = collator.compare(runA.toString(), runB.toString());
        }
        if (order != 0)
            return order;
        i = endA;
        j = endB;
    }
    return (a.size() - i) - (b.size() - j);
}

} // namespace

void naturalSortStrings(QStringList& list)
{
    QCollator collator;
    std::sort(list.begin(), list.end(),
              [&](const QString& a, const QString& b) { return compareNatural(a, b, collator) < 0; });
}

} // namespace app

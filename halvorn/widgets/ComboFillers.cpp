#include "widgets/ComboFillers.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

namespace widgets {

void fillComboFromList(QComboBox* combo, const QString& list)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        combo->addItem(entry);
}

void fillBaudRateCombo(QComboBox* combo, bool serial, bool lowRate)
{
    if (!serial)
        fillComboFromList(combo, QStringLiteral("312,156,78"));
    else if (lowRate)
        fillComboFromList(combo, QStringLiteral("4800,9600,19200,38400,57600,115200"));
    else
        fillComboFromList(combo, QStringLiteral("9600,19200,38400,57600,115200"));
}

} // namespace widgets

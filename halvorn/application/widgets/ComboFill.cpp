/*
 * Refills combo boxes from scratch with the box's signals blocked, so that slots connected to it
 * do not take the refill for a choice by the user. A caller that depends on the new selection has
 * to read it from the box afterwards.
 */
#include "application/widgets/ComboFill.h"

#include "application/widgets/PortInUseNotice.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace app {

void populateComboBox(QComboBox* box, bool standardRatesOnly)
{
    struct Rate {
        int value;
        bool standard;
    };
    static const Rate rates[] = {{300, false},   {600, false},    {1200, false},   {2400, true},   {4800, true},
                                 {9600, true},   {14400, false},  {19200, true},   {38400, true},  {57600, true},
                                 {115200, true}, {230400, false}, {460800, false}, {921600, false}};
    // Clearing and adding items change the current index, which would otherwise be signalled. The
    // block is lifted at the end whatever it was before the call.
    box->blockSignals(true);
    box->clear();
    for (const Rate& rate : rates)
        if (rate.standard || !standardRatesOnly)
            box->addItem(QString::number(rate.value), rate.value);
    box->blockSignals(false);
}

void fillComboBoxNoSignals(QComboBox* box, const QStringList& ports, const QStringList& portsInUse,
                           const QString& current)
{
    if (!box)
        return;
    box->blockSignals(true);
    box->clear();
    box->addItems(ports);
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    for (const QString& port : portsInUse) {
        const int index = box->findText(port, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A port in use that is missing from the list is skipped, and a model of another type
        // leaves the items ungreyed.
        if (index < 0 || !model)
            continue;
        QStandardItem* item = model->item(index);
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        item->setForeground(box->palette().brush(QPalette::Disabled, QPalette::Text));
        explainPortsInUse(box);
    }
    // Setting the index from code ignores the item flags, so a greyed port can still be current. A
    // name not in the list leaves the selection as the fill made it.
    const int selected = box->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (selected >= 0)
        box->setCurrentIndex(selected);
    box->blockSignals(false);
}

} // namespace app

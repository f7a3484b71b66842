#include "devices/mechanical/panel/EngineeringFields.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QPalette>

namespace devset {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("DeviceMechanicalSonarProps", text); }

// A field that takes no input is drawn on the page's own colour, as a label would be.
void lookReadOnly(QAbstractSpinBox* field, bool readOnly)
{
    if (!readOnly) {
        field->setPalette(QPalette());   // the inherited look again
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
}

} // namespace

void offerInEngineeringMode(QAbstractSpinBox* field, bool engineering)
{
    field->setReadOnly(!engineering);
    field->setButtonSymbols(engineering ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    lookReadOnly(field, !engineering);
    field->setToolTip(engineering ? QString() : tr("Read from the head; changed in engineering mode only"));
}

void showReportedOnly(QAbstractSpinBox* field)
{
    field->setReadOnly(true);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lookReadOnly(field, true);
    field->setToolTip(tr("Read from the head"));
}

} // namespace devset

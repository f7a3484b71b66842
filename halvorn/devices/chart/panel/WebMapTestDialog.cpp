/*
 * Lays out a picture view above two read-only text rows and a button row. The constructor connects
 * no signals, so whoever opens the window fills the fields through the public pointers and acts on
 * the buttons.
 */
#include "devices/chart/panel/WebMapTestDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>

namespace gui {

WebMapTestDialog::WebMapTestDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GoogleMapsTest"));
    resize(338, 396);
    setWindowTitle(tr("Google Maps Test"));
    auto* form = new QFormLayout(this);
    form->setObjectName(QStringLiteral("formLayout"));
    // The dialog is the parent of this and the other widgets and deletes them, so the public
    // pointers are valid only as long as it lives.
    graphicsView = new QGraphicsView(this);
    graphicsView->setObjectName(QStringLiteral("graphicsView"));
    graphicsView->setMinimumSize(320, 320);
    form->setWidget(0, QFormLayout::SpanningRole, graphicsView);
    auto* statusLabel = new QLabel(tr("Status Code"), this);
    statusLabel->setObjectName(QStringLiteral("label_StatusCode"));
    lineEdit_StatusCode = new QLineEdit(this);
    lineEdit_StatusCode->setObjectName(QStringLiteral("lineEdit_StatusCode"));
    lineEdit_StatusCode->setReadOnly(true);
    form->addRow(statusLabel, lineEdit_StatusCode);
    auto* responseLabel = new QLabel(tr("Response:"), this);
    responseLabel->setObjectName(QStringLiteral("label_Response"));
    lineEdit_Response = new QLineEdit(this);
    lineEdit_Response->setObjectName(QStringLiteral("lineEdit_Response"));
    lineEdit_Response->setReadOnly(true);
    lineEdit_Response->setAcceptDrops(false);
    form->addRow(responseLabel, lineEdit_Response);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // The view holds row 0 and the two addRow calls take rows 1 and 2; another row added above
    // needs this number raised.
    form->setWidget(3, QFormLayout::SpanningRole, buttonBox);
}

} // namespace gui

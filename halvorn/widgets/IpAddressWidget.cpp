/*
 * Swaps between two panes: one shows the stored address, the other edits it in four boxes. Edit
 * copies m_address into the boxes, each box change runs checkAddress to enable or disable Ok, and
 * only Ok writes the boxes back and emits ipAddressChanged. Cancel just returns to the display.
 */
#include "widgets/IpAddressWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace widgets {

namespace {

QToolButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    return b;
}

} // namespace

IpAddressWidget::IpAddressWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("IpAddressWidget");
    setWindowTitle(tr("Form"));
    resize(501, 23);
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName("horizontalLayout");
    outer->setContentsMargins(0, 0, 0, 0);

    m_display = new QWidget(this);
    m_display->setObjectName("widgetDisplay");
    m_display->setMinimumSize(0, 0);
    auto* display = new QHBoxLayout(m_display);
    display->setObjectName("horizontalLayout_2");
    display->setContentsMargins(0, 0, 0, 0);
    m_text = new QLineEdit(m_display);
    m_text->setObjectName("lineEditIPDisplay");
    m_text->setEnabled(false);
    m_text->setReadOnly(true);
    m_editButton = button(m_display, "toolButtonEdit", tr("Edit"));
    display->addWidget(m_text);
    display->addWidget(m_editButton);

    m_edit = new QWidget(this);
    m_edit->setObjectName("widgetEdit");
    auto* edit = new QHBoxLayout(m_edit);
    edit->setObjectName("horizontalLayout_3");
    edit->setSpacing(2);
    edit->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QSpinBox(m_edit);
        m_boxes[i]->setObjectName(QString("spinBoxIP%1").arg(i + 1));
        m_boxes[i]->setRange(i == 0 ? 1 : 0, i == 3 ? 254 : 255);
        edit->addWidget(m_boxes[i]);
        if (i < 3) {
            auto* dot = new QLabel(".", m_edit);
            dot->setObjectName(QString("labelDot%1").arg(i + 1));
            edit->addWidget(dot);
        }
    }
    m_ok = button(m_edit, "toolButtonOk", tr("Ok"));
    edit->addWidget(m_ok);
    edit->addWidget(button(m_edit, "toolButtonCancel", tr("Cancel")));

    outer->addWidget(m_display);
    outer->addWidget(m_edit);
    // Connects the on_... slots by object name, so it has to come after the children exist and are
    // named. Renaming a child or a slot breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
    m_edit->hide();
    onSetAddress(0);
}

// The lowest byte is printed first: 0x04030201 gives the octets 1, 2, 3, 4.
QString IpAddressWidget::dottedText(quint32 address)
{
    return QString("%1.%2.%3.%4")
        .arg(address & 0xff)
        .arg((address >> 8) & 0xff)
        .arg((address >> 16) & 0xff)
        .arg((address >> 24) & 0xff);
}

// Emits nothing, and leaves the boxes alone, so an address arriving during an edit does not
// overwrite the typing. Cancel then shows the new one.
void IpAddressWidget::onSetAddress(uint address)
{
    m_address = address;
    m_text->setText(dottedText(address));
}

// Blocks only the way into editing; an edit already open can still be finished.
void IpAddressWidget::onSetEnabled(bool enabled)
{
    m_editButton->setEnabled(enabled);
}

void IpAddressWidget::addReservedAddress(quint32 address, const QString& message)
{
    // Adding the same address again replaces its message.
    m_reserved.insert(address, message);
}

void IpAddressWidget::setBroadcastAllowed(bool allowed)
{
    m_broadcast = allowed;
    // checkAddress tests the flag as well, so box limit and flag have to change together.
    m_boxes[3]->setMaximum(254 + (allowed ? 1 : 0));
}

void IpAddressWidget::setSubnetMode(bool subnet)
{
    m_subnet = subnet;
    m_boxes[3]->setEnabled(!subnet);
}

quint32 IpAddressWidget::boxesAddress() const
{
    // The fourth octet goes in first and is shifted up to the top byte, the reverse of dottedText.
    quint32 address = 0;
    for (int i = 3; i >= 0; --i)
        address = (address << 8) | quint32(m_boxes[i]->value());
    return address;
}

void IpAddressWidget::showDisplay(bool display)
{
    m_edit->setVisible(!display);
    m_display->setVisible(display);
}

void IpAddressWidget::on_toolButtonEdit_clicked()
{
    for (int i = 0; i < 4; ++i) {
        // Without the blocker each setValue would run checkAddress on a mix of new and old octets;
        // one check follows once all are set. The boxes clamp to their range, so a stored 0 opens
        // with 1 in the first box.
        const QSignalBlocker quiet(m_boxes[i]);
        m_boxes[i]->setValue(int((m_address >> (8 * i)) & 0xff));
    }
    showDisplay(false);
    m_ok->setEnabled(checkAddress());
}

void IpAddressWidget::on_toolButtonOk_clicked()
{
    // Address and display are updated before the signal, so a receiver calling address() gets the
    // new value.
    onSetAddress(boxesAddress());
    showDisplay(true);
    emit ipAddressChanged(m_address);
}

void IpAddressWidget::on_toolButtonCancel_clicked()
{
    showDisplay(true);
}

void IpAddressWidget::on_spinBoxIP1_valueChanged(int) { m_ok->setEnabled(checkAddress()); }
void IpAddressWidget::on_spinBoxIP2_valueChanged(int) { m_ok->setEnabled(checkAddress()); }
void IpAddressWidget::on_spinBoxIP3_valueChanged(int) { m_ok->setEnabled(checkAddress()); }
void IpAddressWidget::on_spinBoxIP4_valueChanged(int) { m_ok->setEnabled(checkAddress()); }

// Only the first rule broken is reported, as tooltip and red boxes: a first octet of 230 marks the
// first box as multicast, whatever the others hold. A reserved address marks all four.
bool IpAddressWidget::checkAddress()
{
    const int a = m_boxes[0]->value(), b = m_boxes[1]->value(), c = m_boxes[2]->value(), d = m_boxes[3]->value();
    QString message;
    bool marked[4] = {false, false, false, false};
    if (a == 0 || a == 127 || (a >= 224 && a <= 239)) {
        message = a == 0     ? tr("0.x.x.x is an invalid IP address")
                  : a == 127 ? tr("Cannot be a loopback address 127.x.x.x")
                             : tr("Cannot be a multicast address (224.x.x.x to 239.255.255.255)");
        marked[0] = true;
    } else if (m_subnet && d == 255) {
        message = tr("Subnet cannot be x.x.x.%1.").arg(255);
        marked[3] = true;
    } else if (!m_subnet && (d == 0 || (d == 255 && !m_broadcast))) {
        message = tr("Cannot be a broadcast address x.x.x.%1").arg(d);
        marked[3] = true;
    } else if (const auto reserved = m_reserved.constFind(boxesAddress()); reserved != m_reserved.constEnd()) {
        message = reserved.value().arg(QString("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d));
        for (bool& m : marked)
            m = true;
    }
    setToolTip(message);
    QPalette red = palette();
    red.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::red));
    // Boxes not marked get the normal palette back, which clears the red of an earlier check.
    for (int i = 0; i < 4; ++i)
        m_boxes[i]->setPalette(marked[i] ? red : palette());
    return message.isEmpty();
}

} // namespace widgets

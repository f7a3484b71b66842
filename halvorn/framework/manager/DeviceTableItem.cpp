/*
 * Shows one device type as a checkable button inside a coloured border. A toggle, whether by the
 * user or through setChecked, passes through one slot that restyles the border and emits
 * selectChanged, so look and state stay in step. A double-click emits addDevice with the cell's
 * type instead.
 */
#include "framework/manager/DeviceTableItem.h"

#include "framework/manager/DeviceTableButton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

namespace gui {

DeviceTableItem::DeviceTableItem(const DeviceType& type, QWidget* parent) : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("DeviceTableItem"));
    setWindowTitle(QStringLiteral("Form"));
    // The button's minimum of 102 by 96 plus a 1 px margin on each side; change them together.
    setFixedSize(104, 98);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_border = new QWidget(this);
    m_border->setObjectName(QStringLiteral("widget_Border"));
    auto* inner = new QHBoxLayout(m_border);
    inner->setObjectName(QStringLiteral("horizontalLayout"));
    inner->setContentsMargins(1, 1, 1, 1);
    m_button = new DeviceTableButton(m_border);
    m_button->setObjectName(QStringLiteral("toolButton"));
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_button->setMinimumSize(102, 96);
    m_button->setIconSize(QSize(70, 70));
    m_button->setCheckable(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_button->setAutoRaise(true);
    m_button->setShortcut(QKeySequence(QStringLiteral("Space")));
    m_button->setText(type.name());
    m_button->setIcon(QIcon(type.icon()));
    inner->addWidget(m_button);
    outer->addWidget(m_border);

    // A new button is unticked and emits no toggled signal, so the first style is set by hand.
    applyStyle(false);
    connect(m_button, &QToolButton::toggled, this, &DeviceTableItem::on_toolButton_toggled);
    connect(m_button, &DeviceTableButton::doubleClicked, this, &DeviceTableItem::sendAddDevice);
}

bool DeviceTableItem::isChecked() const
{
    return m_button->isChecked();
}

void DeviceTableItem::setChecked(bool checked)
{
    m_button->setChecked(checked);
}

QColor DeviceTableItem::baseColour(const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Window).toHsl();
    int hue = background.hslHue();
    // Greys have hue -1 and are left unturned. The double remainder wraps negative results: hue 10
    // gives -5, then 355, while 200 gives 185.
    if (hue >= 0)
        hue = ((hue - 15) % 360 + 360) % 360;
    QColor turned = QColor::fromHsl(hue, background.hslSaturation(), background.lightness(), 255);
    return turned.toRgb().lighter(125);
}

void DeviceTableItem::applyStyle(bool checked)
{
    // Read from the cell's palette while the style sheet goes on the border widget, so repeated
    // toggles do not lighten the colour further.
    const QColor base = baseColour(palette());
    if (checked)
        m_border->setStyleSheet(QStringLiteral("border: 1px solid palette(highlight); background-color: ") +
                                base.lighter(125).name() + QStringLiteral(";"));
    else
        m_border->setStyleSheet(QStringLiteral("background-color: ") + base.name());
}

void DeviceTableItem::on_toolButton_toggled(bool checked)
{
    applyStyle(checked);
    emit selectChanged();
}

void DeviceTableItem::sendAddDevice()
{
    emit addDevice(m_type);
    // The first click of a double-click has already toggled the button, so the tick it may have
    // left is cleared here.
    m_button->setChecked(false);
}

} // namespace gui

#include "widgets/ColourButton.h"

#include <QColorDialog>
#include <QHBoxLayout>

namespace widgets {

ColourButton::ColourButton(QWidget* parent) : QFrame(parent)
{
    setObjectName("ColourButton");
    setWindowTitle(tr("Form"));
    resize(101, 23);
    setAutoFillBackground(false);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setContentsMargins(1, 1, 1, 1);
    m_swatch = new QWidget(this);
    m_swatch->setObjectName("widget_Colour");
    m_swatch->setAutoFillBackground(true);
    layout->addWidget(m_swatch);
}

void ColourButton::setColour(const QColor& colour)
{
    m_colour = colour;
    QPalette palette = m_swatch->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(colour));
    m_swatch->setPalette(palette);
}

void ColourButton::changeColour()
{
    const QColor before = m_colour;
    QColorDialog dialog(m_colour, this);
    connect(&dialog, &QColorDialog::currentColorChanged, this, &ColourButton::onCurrentColourChanged);
    const QColor chosen = runDialog(dialog) == QDialog::Accepted ? dialog.selectedColor() : before;
    if (chosen != m_colour) {
        setColour(chosen);
        emit colourChanged(chosen);
    }
}

int ColourButton::runDialog(QColorDialog& dialog)
{
    return dialog.exec();
}

void ColourButton::onCurrentColourChanged(QColor colour)
{
    if (colour == m_colour)
        return;
    setColour(colour);
    emit colourChanged(colour);
}

void ColourButton::mousePressEvent(QMouseEvent*)
{
    changeColour();
}

} // namespace widgets

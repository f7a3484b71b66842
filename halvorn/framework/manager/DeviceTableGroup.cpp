/*
 * Builds a titled box whose cells fill a grid from left to right, then downwards. Cells are placed
 * by a running count and are not taken out singly; DeviceTable discards the whole box when it
 * rebuilds.
 */
#include "framework/manager/DeviceTableGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace gui {

// A column count below 2 becomes 1, which keeps addItem from dividing by zero or a negative
// number.
DeviceTableGroup::DeviceTableGroup(const QString& title, int columns, QWidget* parent)
    : QWidget(parent), m_columns(columns < 2 ? 1 : columns)
{
    setObjectName(QStringLiteral("DeviceTableGroup"));
    setWindowTitle(QStringLiteral("Form"));
    resize(310, 78);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* header = new QHBoxLayout();
    header->setObjectName(QStringLiteral("horizontalLayout"));
    header->setContentsMargins(6, 0, 6, header->contentsMargins().bottom());
    m_label = new QLabel(QStringLiteral("Device Type"), this);
    m_label->setObjectName(QStringLiteral("groupLabel"));
    header->addWidget(m_label);
    column->addLayout(header);
    auto* grid = new QWidget(this);
    // DeviceTable::items() finds the grid by this name.
    grid->setObjectName(QStringLiteral("groupGrid"));
    grid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_grid = new QGridLayout(grid);
    m_grid->setObjectName(QStringLiteral("groupLayout"));
    m_grid->setSpacing(4);
    m_grid->setContentsMargins(0, 0, 0, 0);
    column->addWidget(grid, 0, Qt::AlignLeft);
    outer->addLayout(column);
    m_label->setText(title);
}

void DeviceTableGroup::addItem(QWidget* item)
{
    if (!item)
        return;
    // With 4 columns the sixth cell, at count 5, lands in row 1, column 1.
    m_grid->addWidget(item, m_count / m_columns, m_count % m_columns);
    ++m_count;
}

// The category filter compares against this text, so the label must show the category unchanged.
QString DeviceTableGroup::title() const
{
    return m_label->text();
}

} // namespace gui

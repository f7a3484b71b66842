/*
 * Keeps a point list and a table of spin boxes in step, and reports user edits through signals.
 * Points arriving from outside go through onSetPoints, which fills the table silently, so a tool
 * that answers a report with its own list does not set off another one. An edited box takes the
 * other route: the table is read back into m_points and reported. The vertex buttons change a copy
 * of m_points, then show and report it through showAndReport.
 */
#include "devices/lumora/render/overlays/AreaDefinitionToolWidget.h"

#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace gui {

namespace {

QDoubleSpinBox* coordinateBox()
{
    auto* box = new QDoubleSpinBox;
    // The default range of 0 to 99.99 would clamp coordinates. lowest is needed because min, for a
    // double, is the smallest positive value and would rule out negatives.
    box->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
    // The box rounds what it is given, so 1.234 is held as 1.23.
    box->setDecimals(2);
    return box;
}

QDoubleSpinBox* boxAt(const QTableWidget* table, int row, int column)
{
    return qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, column));
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

AreaDefinitionToolWidget::AreaDefinitionToolWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(401, 176);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_Header"));
    auto* headerLayout = new QHBoxLayout(header);
    m_display = new QCheckBox(tr("Display Area"), header);
    m_display->setObjectName(QStringLiteral("checkBox_areaEnabled"));
    m_colourLabel = new QLabel(tr("Area Colour"), header);
    m_colourLabel->setObjectName(QStringLiteral("label_colour"));
    m_colour = new widgets::ColourButton(header);
    m_colour->setObjectName(QStringLiteral("widget_AreaColour"));
    m_colour->setMinimumHeight(20);
    headerLayout->addWidget(m_display);
    headerLayout->addWidget(m_colourLabel, 2);
    headerLayout->addWidget(m_colour);
    grid->addWidget(header, 0, 0, 1, 2);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_Body"));
    auto* bodyLayout = new QVBoxLayout(body);
    m_table = new QTableWidget(0, 2, body);
    m_table->setObjectName(QStringLiteral("tableWidget_coordinates"));
    m_table->setHorizontalHeaderLabels({tr("X"), tr("Y")});
    m_table->horizontalHeader()->setDefaultSectionSize(150);
    m_table->horizontalHeader()->setMinimumSectionSize(22);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setCascadingSectionResizes(true);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    bodyLayout->addWidget(m_table);
    grid->addWidget(body, 1, 0);

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("widget_Buttons"));
    auto* buttonLayout = new QVBoxLayout(buttons);
    m_add = button("pushButton_addVertex", tr("Add"), buttons);
    m_insert = button("pushButton_insertVertex", tr("Insert"), buttons);
    m_delete = button("pushButton_deleteVertex", tr("Delete"), buttons);
    buttonLayout->addWidget(m_add);
    buttonLayout->addWidget(m_insert);
    buttonLayout->addWidget(m_delete);
    buttonLayout->addStretch();
    grid->addWidget(buttons, 1, 1);

    m_edit = new QCheckBox(tr("Edit Points on Display"), this);
    m_edit->setObjectName(QStringLiteral("checkBox_editPoints"));
    m_edit->setEnabled(false);
    grid->addWidget(m_edit, 2, 0, 1, 2);

    connect(m_add, &QPushButton::clicked, this, &AreaDefinitionToolWidget::onAddVertex);
    connect(m_insert, &QPushButton::clicked, this, &AreaDefinitionToolWidget::onInsertVertex);
    connect(m_delete, &QPushButton::clicked, this, &AreaDefinitionToolWidget::onDeleteVertex);
    // clicked fires for user actions but not for setChecked, so loading settings through
    // onSetProperties does not report back to the tool.
    connect(m_display, &QCheckBox::clicked, this, &AreaDefinitionToolWidget::onDisplayAreaClicked);
    connect(m_edit, &QCheckBox::clicked, this, &AreaDefinitionToolWidget::onEditPointsClicked);
    connect(m_colour, &widgets::ColourButton::colourChanged, this, &AreaDefinitionToolWidget::setAreaColour);
}

void AreaDefinitionToolWidget::onSetProperties(AreaDefinitionSettings settings)
{
    {
        const QSignalBlocker display(m_display);
        const QSignalBlocker edit(m_edit);
        m_display->setChecked(settings.displayed);
        m_edit->setChecked(settings.active);
    }
    m_edit->setEnabled(settings.displayed);
    onSetPoints(settings.points);
    m_colour->setColour(settings.colour);
}

void AreaDefinitionToolWidget::onSetLockOptions(bool locked)
{
    // Unlocking does not by itself allow point editing: the area must also be displayed. The
    // vertex buttons are not touched here.
    m_edit->setEnabled(!locked && m_display->isChecked());
    m_display->setEnabled(!locked);
}

void AreaDefinitionToolWidget::onSetButtonsEnabledState(bool enabled)
{
    m_add->setEnabled(enabled);
    m_insert->setEnabled(enabled);
    m_delete->setEnabled(enabled);
}

void AreaDefinitionToolWidget::onSetPoints(CV3List points)
{
    const int rows = int(points.size());
    const int existing = m_table->rowCount();
    // Shrinking the table deletes the spin boxes of the dropped rows. Rows that remain keep their
    // boxes and connections, so going from 3 to 5 points creates boxes for rows 3 and 4 only, and
    // no box is connected twice.
    m_table->setRowCount(rows);
    for (int row = existing; row < rows; ++row) {
        for (int column = 0; column < 2; ++column) {
            QDoubleSpinBox* box = coordinateBox();
            m_table->setCellWidget(row, column, box);
            connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                    &AreaDefinitionToolWidget::onVertexChanged);
        }
    }
    for (int row = 0; row < rows; ++row) {
        QDoubleSpinBox* x = boxAt(m_table, row, 0);
        QDoubleSpinBox* y = boxAt(m_table, row, 1);
        // Without the blockers, the first setValue would call onVertexChanged while the table is
        // half filled, overwriting m_points and reporting a mixture of old and new points.
        const QSignalBlocker blockX(x);
        const QSignalBlocker blockY(y);
        x->setValue(points[std::size_t(row)].x);
        y->setValue(points[std::size_t(row)].y);
    }
    m_points = std::move(points);
}

void AreaDefinitionToolWidget::onVertexChanged()
{
    // The signal does not say which box changed, so the whole table is read again. This replaces
    // each stored point with its two-decimal value and sets the third coordinate to 0, even in
    // rows the user did not touch.
    CV3List points;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QDoubleSpinBox* x = boxAt(m_table, row, 0);
        const QDoubleSpinBox* y = boxAt(m_table, row, 1);
        points.push_back({x ? x->value() : 0.0, y ? y->value() : 0.0, 0.0});
    }
    m_points = points;
    emit setPoints(points);
}

// currentRow is -1 when no cell is current, so insert and delete then act on the first row.
int AreaDefinitionToolWidget::currentRowOrFirst() const { return std::max(0, m_table->currentRow()); }

void AreaDefinitionToolWidget::showAndReport(const CV3List& points)
{
    onSetPoints(points);
    // onSetPoints emits nothing, so the change is reported here, once for the whole list.
    emit setPoints(m_points);
}

void AreaDefinitionToolWidget::onAddVertex()
{
    CV3List points = m_points;
    points.push_back({0.0, 0.0, 0.0});
    showAndReport(points);
}

void AreaDefinitionToolWidget::onInsertVertex()
{
    CV3List points = m_points;
    // The new point goes before the current row: with A, B, C and row 1 current, the result is A,
    // origin, B, C. On an empty list the row is 0 and the insert works like an append.
    const std::size_t row = std::min(std::size_t(currentRowOrFirst()), points.size());
    points.insert(points.begin() + std::ptrdiff_t(row), CV3{0.0, 0.0, 0.0});
    showAndReport(points);
}

void AreaDefinitionToolWidget::onDeleteVertex()
{
    CV3List points = m_points;
    const std::size_t row = std::size_t(currentRowOrFirst());
    // Guards the empty list, where the row is 0 but there is nothing to erase. The unchanged list
    // is still reported.
    if (row < points.size())
        points.erase(points.begin() + std::ptrdiff_t(row));
    showAndReport(points);
}

void AreaDefinitionToolWidget::onDisplayAreaClicked(bool checked)
{
    emit setEnabled(checked);
    m_edit->setEnabled(checked);
    if (!checked) {
        // Unchecking in code does not fire clicked, so setActive(false) has to be emitted by hand.
        // Hiding the area therefore always ends point editing too.
        m_edit->setChecked(false);
        emit setActive(false);
    }
}

void AreaDefinitionToolWidget::onEditPointsClicked(bool checked) { emit setActive(checked); }

} // namespace gui

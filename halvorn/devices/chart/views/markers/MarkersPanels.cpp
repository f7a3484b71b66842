/*
 * Builds two marker windows on one base that owns the table, its model and the button box. Project
 * signals lead to refreshTable(), which syncs the model, lays out the columns and restores the
 * selection; the derived panels then bring their buttons in line with it. Clicks on the table and
 * the buttons arrive in the base and go on to virtual handlers, so each panel gives the same three
 * buttons its own meaning. The selected row lives in the model alone, and the actions read it from
 * there. At the end stand the helpers that change the project's list and the object that makes the
 * markers window on demand.
 */
#include "devices/chart/views/markers/MarkersPanels.h"

#include "devices/chart/views/markers/ChartMarkerProps.h"
#include "devices/chart/views/markers/MarkerCellDelegate.h"
#include "devices/chart/views/markers/MarkerCells.h"

#include "application/project/ProjectSettings.h"
#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "charts/records/ChartMarker.h"
#include "framework/controller/DeviceController.h"
#include "logger/Log.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace views {

namespace {

constexpr int kPanelHeadingHeight = 30;
constexpr int kPanelRowHeight = 40;

// One hook serves all panels. While it is empty, confirm() falls back to the question box.
MarkersPanelBase::Confirm& confirmHook()
{
    static MarkersPanelBase::Confirm hook;
    return hook;
}

template <class W> W* namedPanelWidget(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

MarkersPanelModel::MarkersPanelModel(QObject* parent) : MarkerListModel(Columns, parent) { m_font.setPixelSize(11); }

// layoutColumns() calls this at each refresh, so the comparison spares the table a second full
// repaint when the width has stayed the same.
void MarkersPanelModel::setCommentWidth(int width)
{
    if (width != m_commentWidth) {
        m_commentWidth = width;
        refreshAll();
    }
}

QVariant MarkersPanelModel::headingData(int column, int role) const
{
    if (role == Qt::FontRole && column == CommentColumn)
        return m_font;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (column) {
    case LocationColumn: return QStringLiteral("Location");
    case CommentColumn: return QStringLiteral("Comment");
    case ImageColumn: return QStringLiteral("Image");
    default: return QVariant();
    }
}

// Cell contents are worked out at each request and not kept in the model, so a repaint is enough
// after a marker, the coordinate form or the comment width has changed. A role or column without
// an answer gives an empty QVariant, which leaves the view to its default.
QVariant MarkersPanelModel::markerData(const ChartMarker& marker, int, int column, int role) const
{
    if (role == Qt::ForegroundRole && column == CommentColumn)
        return QBrush(commentColour(marker.getTextColour()));
    if (role == Qt::DecorationRole && column == ImageColumn)
        return fittedPixmap(markerPixmap(marker));
    if (role != Qt::DisplayRole)
        return QVariant();
    if (column == LocationColumn)
        return coordinatesText(marker.getPosition(), OtherCoordTypes::LatLong);
    // The line breaks are measured with the application's default font and the width last set by
    // layoutColumns(), so a cell drawn in a wider font would not match them.
    if (column == CommentColumn)
        return fitComment(marker.getComment(), QFontMetrics(QFont()), m_commentWidth);
    return QVariant();
}

// Replaces the question for every panel at once; an empty function brings the question box back.
void MarkersPanelBase::setConfirm(Confirm confirm) { confirmHook() = std::move(confirm); }

bool MarkersPanelBase::confirm(QWidget* parent, const QString& title, const QString& text)
{
    if (const Confirm& hook = confirmHook())
        return hook(parent, title, text);
    // Only Yes counts as consent; dismissing the box reads as No.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

MarkersPanelBase::MarkersPanelBase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkersPanelBase"));
    resize(391, 400);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumHeight(238);
    setWindowTitle(tr("Form"));
    auto* grid = namedPanelWidget(new QGridLayout(this), "gridLayout");
    grid->setHorizontalSpacing(6);
    grid->setContentsMargins(6, 6, 6, 6);
    m_table = namedPanelWidget(new QTableView(this), "tableWidget");
    m_model = new MarkersPanelModel(this);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new MarkerCellDelegate(m_table));
    m_table->setMinimumSize(379, 359);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setMinimumSectionSize(10);
    m_table->horizontalHeader()->setDefaultSectionSize(60);
    m_table->verticalHeader()->setMinimumSectionSize(20);
    m_table->verticalHeader()->setDefaultSectionSize(kPanelRowHeight);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item { selection-background-color: rgba(0, 0, 0, 15%)}"));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    grid->addWidget(m_table, 0, 0);
    auto* row = namedPanelWidget(new QHBoxLayout, "horizontalLayout");
    m_checkBox = namedPanelWidget(new QCheckBox(tr("CheckBox"), this), "checkBox");
    // The object name is part of the wiring: connectSlotsByName() below joins "buttonBox" to
    // on_buttonBox_clicked, and "checkBox" to on_checkBox_clicked in the same way. Renaming a
    // widget or its slot alone still compiles but leaves the clicks unanswered.
    m_buttons = namedPanelWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset,
                                           Qt::Horizontal, this),
                      "buttonBox");
    row->addWidget(m_checkBox);
    row->addWidget(m_buttons);
    grid->addLayout(row, 1, 0);
    // The lambdas call virtual handlers, so the derived panel decides what a click means. On a
    // double click the view reports the first click as well, so onTableClicked() has already run
    // when onTableDblClicked() is called.
    connect(m_table, &QTableView::clicked, this,
            [this](const QModelIndex& index) { onTableClicked(index.row(), index.column()); });
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { onTableDblClicked(index.row(), index.column()); });
    // Must come after the named children exist, since it searches the children present at this
    // moment.
    QMetaObject::connectSlotsByName(this);
    if (app::ProjectSettings* project = chartProject()) {
        connect(project, &app::ProjectSettings::chartMarkersUpdated, this, &MarkersPanelBase::onChartMarkersUpdated);
        connect(project, &app::ProjectSettings::chartMarkersCleared, this, &MarkersPanelBase::onChartMarkersCleared);
        // A new coordinate form changes how positions read but not which rows there are, so both
        // signals lead to a repaint without a sync.
        connect(&project->coordinates, &app::CoordSettings::coordTypeChanged, this,
                &MarkersPanelBase::onCoordTypeChanged);
        connect(&project->coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &MarkersPanelBase::onCoordTypeChanged);
    }
    // The table is first filled by the derived panel, once it is built.
}

// Without a project the model is synced with an empty list, which leaves only the heading row. The
// derived versions call this first and set their buttons afterwards, because the selection may be
// dropped here.
void MarkersPanelBase::refreshTable()
{
    const app::ProjectSettings* project = chartProject();
    static const MarkerListModel::Markers none;
    // Read before the sync, which may clear the selection itself. With row 3 selected and the list
    // cut to two markers, rowCount() is 3, so the row no longer exists and -1 is set.
    const int selected = m_model->selectedRow();
    m_model->sync(project ? project->chartMarkers() : none);
    layoutColumns();
    if (selected > 0 && selected < m_model->rowCount())
        m_model->setSelectedRow(selected, palette().color(QPalette::Highlight));
    else if (selected > 0)
        m_model->setSelectedRow(-1, QColor());
}

// Shares the table's minimum width among the three columns. With a line width of 1 the comment
// column gets 379 - (2 + 140) = 237, and 100 + 237 + 40 fills the 377 pixels between the frame
// lines.
void MarkersPanelBase::layoutColumns()
{
    // Row 0 always exists, because the model counts the heading even for an empty list.
    m_table->verticalHeader()->resizeSection(0, kPanelHeadingHeight);
    const int rows = m_model->rowCount();
    const int line = m_table->lineWidth();
    const int content = kPanelHeadingHeight + (rows - 1) * kPanelRowHeight + (rows - 1) * line;
    const int available = m_table->minimumWidth() - (2 * line + 140);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    int first = 100;
    int second = available;
    // Makes room for the vertical scroll bar, taking half of its width from each text column. With
    // a line width of 1, eight markers need 30 + 320 + 8 = 358 and fit into 359; a ninth needs
    // 399, and a bar 16 pixels wide leaves 92 and 229.
    if (m_table->minimumHeight() < content) {
        first -= extent / 2;
        second -= extent / 2;
    }
    m_table->setColumnWidth(MarkersPanelModel::LocationColumn, first);
    m_table->setColumnWidth(MarkersPanelModel::CommentColumn, second);
    m_table->setColumnWidth(MarkersPanelModel::ImageColumn, 40);
    // Comes after the scroll bar has been allowed for, so that comments are broken for the width
    // they really get.
    m_model->setCommentWidth(MarkerCellDelegate::textWidth(m_table, second));
    updateGeometry();
    update();
}

// Besides colouring the row, it emits the marker's own highlight signal, so whatever listens to
// the marker can react. Setting the row in the model alone does not do that.
void MarkersPanelBase::selectRow(int row)
{
    m_model->setSelectedRow(row, palette().color(QPalette::Highlight));
    if (const std::shared_ptr<ChartMarker> marker = m_model->markerAt(row))
        emit marker->highlight();
}

void MarkersPanelBase::on_buttonBox_clicked(QAbstractButton* button)
{
    // Goes by the standard button and not by its text, so a derived panel may relabel the buttons
    // and still be reached through the same three actions.
    switch (m_buttons->standardButton(button)) {
    case QDialogButtonBox::Ok: okAction(); break;
    case QDialogButtonBox::Cancel: cancelAction(); break;
    case QDialogButtonBox::Reset: resetAction(); break;
    default: break;
    }
}

void MarkersPanelBase::on_checkBox_clicked(bool checked)
{
    SYS_LOG(debug) << "Marker panel check box: " << checked;
    checkAction(checked);
}

// The standard buttons take on new meanings here: Ok edits, Cancel deletes the selected marker and
// Reset deletes all. Hence okAction(), cancelAction() and resetAction() below do not do what their
// names suggest, and Cancel does not close the window.
EditMarkersPanel::EditMarkersPanel(QWidget* parent) : MarkersPanelBase(parent)
{
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) | Qt::Window |
                   Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Markers"));
    editButton()->setText(tr("Edit"));
    deleteButton()->setText(tr("Delete"));
    deleteAllButton()->setText(tr("Delete All"));
    m_checkBox->hide();
    // Called here and not in the base constructor, where a virtual call would not yet reach this
    // class's version and the buttons would not be set.
    refreshTable();
}

QPushButton* EditMarkersPanel::editButton() const { return m_buttons->button(QDialogButtonBox::Ok); }
QPushButton* EditMarkersPanel::deleteButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }
QPushButton* EditMarkersPanel::deleteAllButton() const { return m_buttons->button(QDialogButtonBox::Reset); }

// Edit and Delete need a selected marker row. Delete All is left enabled, since resetAction()
// itself checks for an empty list.
void EditMarkersPanel::updateButtons()
{
    const bool selected = m_model->selectedRow() > 0;
    editButton()->setEnabled(selected);
    deleteButton()->setEnabled(selected);
}

void EditMarkersPanel::refreshTable()
{
    MarkersPanelBase::refreshTable();
    updateButtons();
}

void EditMarkersPanel::onTableClicked(int row, int)
{
    // A click on the heading keeps the current selection, unlike in the marker chooser, where it
    // clears it.
    if (row > 0)
        selectRow(row);
    updateButtons();
}

void EditMarkersPanel::onTableDblClicked(int row, int column)
{
    onTableClicked(row, column);
    okAction();
}

void EditMarkersPanel::okAction()
{
    // With no selection the row is -1, for which markerAt() gives null, so nothing opens.
    const std::shared_ptr<ChartMarker> marker = m_model->markerAt(m_model->selectedRow());
    if (!marker)
        return;
    // The dialog is shown without waiting for it and deletes itself on closing. Its parent is the
    // panel's parent, so deleting the markers window does not take an open dialog with it.
    auto* dialog = new ChartMarkerProps(marker, ChartMarkerProps::ExistingMarker, parentWidget());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void EditMarkersPanel::cancelAction()
{
    // The shared pointer holds the marker while the question is open. The deletion then names the
    // marker object and not its row, so a list that changes meanwhile cannot shift it to a
    // neighbour.
    const std::shared_ptr<ChartMarker> marker = m_model->markerAt(m_model->selectedRow());
    if (!marker)
        return;
    const QString location = coordinatesLine(marker->getPosition(), QStringLiteral(" "));
    if (confirm(this, tr("Delete Marker"), tr("Are you sure you want to delete marker at ") + location))
        deleteChartMarker(marker);
}

void EditMarkersPanel::resetAction()
{
    app::ProjectSettings* project = chartProject();
    // With nothing to delete, the user is not asked.
    if (!project || project->chartMarkers().empty())
        return;
    if (confirm(nullptr, tr("Are You Sure?"), tr("Delete All Markers")))
        project->clearChartMarkers();
}

MarkerSelectionPanel::MarkerSelectionPanel(QWidget* parent) : MarkersPanelBase(parent)
{
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) | Qt::Window |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(tr("Set USBL Fixed Position"));
    // Ok is enabled only while a marker row is selected; okAction() does no check of its own and
    // relies on this.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_buttons->button(QDialogButtonBox::Reset)->hide();
    m_checkBox->setText(tr("Centre charts on selection"));
    m_checkBox->setChecked(false);
    m_checkBox->hide();
    refreshTable();
}

void MarkerSelectionPanel::refreshTable()
{
    MarkersPanelBase::refreshTable();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_model->selectedRow() > 0);
}

void MarkerSelectionPanel::onTableClicked(int row, int)
{
    // A click on the heading clears the selection, which also disables Ok again.
    if (row <= 0)
        m_model->setSelectedRow(-1, QColor());
    else
        selectRow(row);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_model->selectedRow() > 0);
}

void MarkerSelectionPanel::onTableDblClicked(int row, int)
{
    if (row <= 0)
        return;
    // Sets the row directly and not through selectRow(), so this step does not emit the marker's
    // highlight again after the click that came before.
    m_model->setSelectedRow(row, palette().color(QPalette::Highlight));
    okAction();
}

// Presses that reach the panel itself, such as those on the margin around the table, clear the
// selection.
void MarkerSelectionPanel::mousePressEvent(QMouseEvent* event)
{
    m_model->setSelectedRow(-1, QColor());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    MarkersPanelBase::mousePressEvent(event);
}

void MarkerSelectionPanel::okAction()
{
    // The marker is read and handed out before the panel closes. deleteLater() is needed because
    // this runs inside a signal of the panel's own button or table, which must still exist when
    // the handler returns.
    emit markerSelected(m_model->markerAt(m_model->selectedRow()));
    close();
    deleteLater();
}

void MarkerSelectionPanel::cancelAction()
{
    close();
    deleteLater();
}

void MarkerSelectionPanel::checkAction(bool checked) { SYS_LOG(debug) << "clicked" << checked; }

// Gives -1 without a project or a marker. Otherwise the index is the last position after the
// addition: a list grown to five markers gives 4.
int addChartMarker(const std::shared_ptr<ChartMarker>& marker)
{
    app::ProjectSettings* project = chartProject();
    if (!project || !marker)
        return -1;
    project->addChartMarker(marker);
    return static_cast<int>(project->chartMarkers().size()) - 1;
}

void deleteChartMarker(const std::shared_ptr<ChartMarker>& marker)
{
    if (app::ProjectSettings* project = chartProject())
        project->deleteChartMarker(marker);
}

Markers& Markers::instance()
{
    // Lives until the program ends: the window it keeps may outlive any owner.
    static Markers* markers = new Markers;
    return *markers;
}

EditMarkersPanel* Markers::show()
{
    if (!m_panel) {
        // Repeated for each new panel, because the main window or the device controller may have
        // been replaced or created since the last one.
        watchClosers();
        m_panel = new EditMarkersPanel(app::mainWindow());
        connect(m_panel, &QObject::destroyed, this, &Markers::onEditMarkersPanelDestroyed);
    }
    m_panel->show();
    m_panel->raise();
    return m_panel;
}

void Markers::watchClosers()
{
    // Only an object not seen last time is connected. The remembered pointers turn null when their
    // object dies, so a successor at the same address is still recognised as new.
    if (QObject* window = app::mainWindow(); window && window != m_window) {
        m_window = window;
        // This connection is looked up by name at run time, so a renamed closing() signal would
        // show as a warning while running and not as a compile error.
        connect(window, SIGNAL(closing()), this, SLOT(onCloseEditMarkers()), Qt::UniqueConnection);
    }
    if (gui::DeviceController* controller = gui::DeviceController::instance();
        controller && controller != m_controller) {
        m_controller = controller;
        connect(controller, &gui::DeviceController::removingAllDevices, this, &Markers::onCloseEditMarkers,
                Qt::UniqueConnection);
    }
}

void Markers::onCloseEditMarkers()
{
    // Both closers may fire in turn; the later one finds no panel and returns.
    if (!m_panel)
        return;
    m_panel->close();
    m_panel->deleteLater();
    m_panel = nullptr;
}

EditMarkersPanel* showEditMarkersPanel() { return Markers::instance().show(); }
EditMarkersPanel* editMarkersPanel() { return Markers::instance().panel(); }
void closeEditMarkersPanel() { Markers::instance().onCloseEditMarkers(); }

} // namespace views

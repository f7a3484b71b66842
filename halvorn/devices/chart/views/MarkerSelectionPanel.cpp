/*
 * Shows chart markers as rows and emits the one the user picks. Both constructors build the same
 * window and fill it through refresh, which reads either a list given at construction or the
 * current project. The markers drawn are kept in row order, and that copy turns the chosen row
 * back into a marker. Showing the window reads the source again, so changes made while it was
 * hidden appear.
 */
#include "devices/chart/views/MarkerSelectionPanel.h"

#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace gui {

namespace {
constexpr int kCoordinateDecimals = 6;
}

MarkerSelectionPanel::MarkerSelectionPanel(QWidget* parent) : QWidget(parent, Qt::Window)
{
    build();
}

// The flag, not the list's content, selects the source: an empty list given here stays empty and
// does not fall back to the project.
MarkerSelectionPanel::MarkerSelectionPanel(MarkerList markers, QWidget* parent)
    : QWidget(parent, Qt::Window), m_fixedList(true), m_markers(std::move(markers))
{
    build();
}

MarkerSelectionPanel::~MarkerSelectionPanel() = default;

void MarkerSelectionPanel::build()
{
    setObjectName(QStringLiteral("MarkerSelectionPanel"));
    setWindowTitle(tr("Chart Markers"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("treeWidget_Markers"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({tr("Marker"), tr("Latitude"), tr("Longitude")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    m_select = buttons->addButton(tr("Select"), QDialogButtonBox::AcceptRole);
    m_select->setObjectName(QStringLiteral("pushButton_Select"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(m_select, &QPushButton::clicked, this, &MarkerSelectionPanel::chooseCurrent);
    // Close only hides the window, so its owner can show it again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // Return on a row, or a double click where the style activates that way.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { chooseCurrent(); });
    // Needs m_select to exist already, since refresh at the end of build changes the current row
    // and runs this.
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { m_select->setEnabled(current != nullptr); });
    refresh();
}

MarkerSelectionPanel::MarkerList MarkerSelectionPanel::markers() const
{
    if (m_fixedList)
        return m_markers;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? project->chartMarkers() : MarkerList();
}

void MarkerSelectionPanel::refresh()
{
    // Row n must stay m_shown[n]. The shared pointers also keep listed markers alive if the
    // project drops them meanwhile.
    m_shown = markers();
    m_list->clear();
    for (const std::shared_ptr<ChartMarker>& marker : m_shown) {
        const CLatLong position = marker->getPosition();
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, marker->getId());
        item->setText(1, QString::number(position.latitude, 'f', kCoordinateDecimals));
        item->setText(2, QString::number(position.longitude, 'f', kCoordinateDecimals));
    }
    // Makes the first row current, so Select works at once.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_select->setEnabled(m_list->currentItem() != nullptr);
}

void MarkerSelectionPanel::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void MarkerSelectionPanel::chooseCurrent()
{
    // Gives -1 when no row is current; the third row gives 2 and emits m_shown[2]. The window
    // stays open afterwards.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= static_cast<int>(m_shown.size()))
        return;
    emit markerSelected(m_shown[static_cast<std::size_t>(row)]);
}

} // namespace gui

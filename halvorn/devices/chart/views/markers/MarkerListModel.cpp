/*
 * Turns a list of shared markers into table rows and keeps the list, a lookup from marker to
 * position and the change connections in step. sync() compares the incoming list with the held one
 * and picks the smallest update that the views can take. A marker's own change signal comes back
 * through the lookup to its row, which is then repainted and announced. Positions count from 0 and
 * marker rows from 1, since the heading holds row 0.
 */
#include "devices/chart/views/markers/MarkerListModel.h"

#include "charts/records/ChartMarker.h"

#include <QBrush>

#include <algorithm>

namespace views {

MarkerListModel::MarkerListModel(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns) {}

MarkerListModel::~MarkerListModel()
{
    // The markers are shared and may outlive the model; QObject would drop these connections only
    // later, in its own destructor.
    for (const std::shared_ptr<ChartMarker>& marker : m_markers)
        unwatch(marker);
}

int MarkerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_markers.size()) + 1;
}

int MarkerListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant MarkerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignCenter);
    if (row == 0)
        return headingData(index.column(), role);
    // Tested before the subclass is asked, so the selection colour wins over a background of the
    // subclass in every column.
    if (role == Qt::BackgroundRole && row == m_selectedRow)
        return QBrush(m_selectedColour);
    const std::shared_ptr<ChartMarker> marker = markerAt(row);
    return marker ? markerData(*marker, row - 1, index.column(), role) : QVariant();
}

std::shared_ptr<ChartMarker> MarkerListModel::markerAt(int row) const
{
    if (row < 1 || row > static_cast<int>(m_markers.size()))
        return nullptr;
    return m_markers[static_cast<std::size_t>(row - 1)];
}

int MarkerListModel::rowOf(const ChartMarker* marker) const
{
    const auto found = m_index.find(marker);
    return found == m_index.end() ? -1 : found->second + 1;
}

void MarkerListModel::watch(const std::shared_ptr<ChartMarker>& marker)
{
    connect(marker.get(), &ChartMarker::propertyChanged, this, &MarkerListModel::onMarkerPropertyChanged);
}

void MarkerListModel::unwatch(const std::shared_ptr<ChartMarker>& marker)
{
    disconnect(marker.get(), &ChartMarker::propertyChanged, this, &MarkerListModel::onMarkerPropertyChanged);
}

void MarkerListModel::rebuildIndex(std::size_t from)
{
    for (std::size_t i = from; i < m_markers.size(); ++i)
        m_index[m_markers[i].get()] = static_cast<int>(i);
}

void MarkerListModel::sync(const Markers& markers)
{
    const std::size_t old = m_markers.size();
    // The usual changes: one marker appended (a new marker, each marker of a
    // loaded project or file) or one removed.
    if (markers.size() == old + 1 && (old == 0 || markers[old - 1] == m_markers.back())) {
        // With three markers held, old is 3 and the new one takes row 4, below the heading and the
        // three.
        const int row = static_cast<int>(old) + 1;
        beginInsertRows(QModelIndex(), row, row);
        m_markers.push_back(markers.back());
        m_index[m_markers.back().get()] = static_cast<int>(old);
        watch(m_markers.back());
        endInsertRows();
        return;
    }
    if (markers.size() + 1 == old) {
        // Finds the first position that differs, then checks that the rest has moved up by one.
        // From A, B, C to A, C the lists part at position 1, C matches the old position 2, and row
        // 2 is removed.
        std::size_t gone = 0;
        while (gone < markers.size() && markers[gone] == m_markers[gone])
            ++gone;
        bool rest = true;
        for (std::size_t i = gone; i < markers.size() && rest; ++i)
            rest = markers[i] == m_markers[i + 1];
        if (rest) {
            const int row = static_cast<int>(gone) + 1;
            beginRemoveRows(QModelIndex(), row, row);
            // The copy keeps the marker alive for unwatch() and the index after it has left the
            // list.
            const std::shared_ptr<ChartMarker> removed = m_markers[gone];
            m_markers.erase(m_markers.begin() + static_cast<std::ptrdiff_t>(gone));
            if (std::find(m_markers.begin(), m_markers.end(), removed) == m_markers.end()) {
                unwatch(removed);
                m_index.erase(removed.get());
            }
            rebuildIndex(gone);
            endRemoveRows();
            if (m_selectedRow >= rowCount())
                m_selectedRow = -1;
            return;
        }
    }
    if (markers == m_markers) {
        refreshAll();
        return;
    }
    beginResetModel();
    // The old markers are disconnected before the new list is watched; otherwise a marker in both
    // lists would be connected twice and report each change twice.
    for (const std::shared_ptr<ChartMarker>& marker : m_markers)
        unwatch(marker);
    m_markers = markers;
    m_index.clear();
    rebuildIndex(0);
    for (const std::shared_ptr<ChartMarker>& marker : m_markers)
        watch(marker);
    if (m_selectedRow >= rowCount())
        m_selectedRow = -1;
    endResetModel();
}

void MarkerListModel::setSelectedRow(int row, const QColor& colour)
{
    const int previous = m_selectedRow;
    m_selectedRow = row;
    m_selectedColour = colour;
    if (previous > 0 && previous < rowCount())
        emit dataChanged(index(previous, 0), index(previous, m_columns - 1));
    if (row > 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, m_columns - 1));
}

void MarkerListModel::refreshAll()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

void MarkerListModel::onMarkerPropertyChanged()
{
    // sender() is the marker that emitted; one that the index does not know gives -1 and is
    // ignored.
    const int row = rowOf(qobject_cast<const ChartMarker*>(sender()));
    if (row < 1)
        return;
    emit dataChanged(index(row, 0), index(row, m_columns - 1));
    emit markerChanged(row);
}

} // namespace views

#pragma once
// The rows of a markers table as a model: row 0 the heading, row r the
// project's marker r - 1. It follows the project's marker list without
// rebuilding: a marker appended or removed inserts or removes its row, a
// changed marker repaints its row, and only a list that changed otherwise is
// taken anew. Views paint only the rows they show, so a table of ten
// thousand markers refreshes as fast as one of ten. Subclasses say what each
// cell shows. GUI thread only.

#include <QAbstractTableModel>
#include <QColor>

#include <memory>
#include <unordered_map>
#include <vector>

class ChartMarker;

namespace views {

class MarkerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Markers = std::vector<std::shared_ptr<ChartMarker>>;

    explicit MarkerListModel(int columns, QObject* parent = nullptr);
    ~MarkerListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Brings the rows in line with the list (the project's, normally).
    void sync(const Markers& markers);
    const Markers& markers() const { return m_markers; }
    // The marker of a table row; null for the heading and rows beyond the list.
    std::shared_ptr<ChartMarker> markerAt(int row) const;
    int rowOf(const ChartMarker* marker) const;

    // The row painted in the selection colour; -1 none.
    void setSelectedRow(int row, const QColor& colour);
    int selectedRow() const { return m_selectedRow; }
    // Every row repaints (the coordinate form, the units or the widths changed).
    void refreshAll();

signals:
    void markerChanged(int row);

protected:
    virtual QVariant headingData(int column, int role) const = 0;
    virtual QVariant markerData(const ChartMarker& marker, int markerIndex, int column, int role) const = 0;

private:
    void watch(const std::shared_ptr<ChartMarker>& marker);
    void unwatch(const std::shared_ptr<ChartMarker>& marker);
    void onMarkerPropertyChanged();
    void rebuildIndex(std::size_t from);

    int m_columns;
    Markers m_markers;
    std::unordered_map<const ChartMarker*, int> m_index;   // marker -> position in m_markers
    int m_selectedRow = -1;
    QColor m_selectedColour;
};

} // namespace views

#pragma once
// A window listing the project's chart markers (name, latitude, longitude);
// choosing one (Return or a double click on its row, or Select) hands that
// marker on.
// GUI thread only.

#include <QWidget>

#include <memory>
#include <vector>

class ChartMarker;
class QPushButton;
class QTreeWidget;

namespace gui {

class MarkerSelectionPanel : public QWidget {
    Q_OBJECT
public:
    using MarkerList = std::vector<std::shared_ptr<ChartMarker>>;

    // Lists the markers of the project's settings; `markers` replaces that
    // source (for hosts without a project).
    explicit MarkerSelectionPanel(QWidget* parent = nullptr);
    MarkerSelectionPanel(MarkerList markers, QWidget* parent);
    ~MarkerSelectionPanel() override;

    // Reads the markers again (also done whenever the window is shown).
    void refresh();
    QTreeWidget* list() const { return m_list; }

signals:
    void markerSelected(std::shared_ptr<ChartMarker> marker);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void chooseCurrent();
    MarkerList markers() const;

    bool m_fixedList = false;
    MarkerList m_markers;
    MarkerList m_shown;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_select = nullptr;
};

} // namespace gui

#pragma once
// The two small windows that list the project's chart markers in a
// three-column table (location, comment, picture): the markers window, from
// which markers are edited, deleted or cleared, and the marker chooser with
// which the positioning and sonar panels pick a marker as a fixed position.
// Both follow the project's marker signals through one model, so the table
// keeps pace with ten thousand markers. Also: adding and deleting a marker in
// the current project, and the one markers window of the application.

#include "devices/chart/views/markers/ChartMarkerProps.h"
#include "devices/chart/views/markers/MarkerListModel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class ChartMarker;
class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QPushButton;
class QTableView;

namespace views {

class MarkersPanelModel : public MarkerListModel {
    Q_OBJECT
public:
    enum Column : int { LocationColumn, CommentColumn, ImageColumn, Columns };

    explicit MarkersPanelModel(QObject* parent = nullptr);
    void setCommentWidth(int width);

protected:
    QVariant headingData(int column, int role) const override;
    QVariant markerData(const ChartMarker& marker, int markerIndex, int column, int role) const override;

private:
    int m_commentWidth = 200;
    QFont m_font;
};

class MarkersPanelBase : public QWidget {
    Q_OBJECT
public:
    explicit MarkersPanelBase(QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    MarkersPanelModel* model() const { return m_model; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }
    QCheckBox* checkBox() const { return m_checkBox; }
    int selectedRow() const { return m_model->selectedRow(); }

    // Questions to the user (a question box unless replaced): true for Yes.
    using Confirm = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;
    static void setConfirm(Confirm confirm);

public slots:
    void onChartMarkersUpdated() { refreshTable(); }
    void onChartMarkersCleared() { refreshTable(); }
    void onCoordTypeChanged() { m_model->refreshAll(); }
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_checkBox_clicked(bool checked);

protected:
    virtual void refreshTable();
    virtual void okAction() = 0;
    virtual void cancelAction() = 0;
    virtual void resetAction() {}
    virtual void checkAction(bool) {}
    virtual void onTableClicked(int row, int column) = 0;
    virtual void onTableDblClicked(int row, int column) = 0;

    void layoutColumns();
    void selectRow(int row);
    static bool confirm(QWidget* parent, const QString& title, const QString& text);

    QTableView* m_table = nullptr;
    MarkersPanelModel* m_model = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QCheckBox* m_checkBox = nullptr;
};

class EditMarkersPanel : public MarkersPanelBase {
    Q_OBJECT
public:
    explicit EditMarkersPanel(QWidget* parent = nullptr);

    QPushButton* editButton() const;
    QPushButton* deleteButton() const;
    QPushButton* deleteAllButton() const;

protected:
    void refreshTable() override;
    void okAction() override;
    void cancelAction() override;
    void resetAction() override;
    void onTableClicked(int row, int column) override;
    void onTableDblClicked(int row, int column) override;

private:
    void updateButtons();
};

class MarkerSelectionPanel : public MarkersPanelBase {
    Q_OBJECT
public:
    explicit MarkerSelectionPanel(QWidget* parent = nullptr);

signals:
    void markerSelected(std::shared_ptr<ChartMarker> marker);

protected:
    void refreshTable() override;
    void okAction() override;
    void cancelAction() override;
    void checkAction(bool checked) override;
    void onTableClicked(int row, int column) override;
    void onTableDblClicked(int row, int column) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The marker joins the current project's list; its index there.
int addChartMarker(const std::shared_ptr<ChartMarker>& marker);
// The very marker object leaves the current project's list, if it is in it.
void deleteChartMarker(const std::shared_ptr<ChartMarker>& marker);

// Keeps the application's one markers window.
class Markers : public QObject {
    Q_OBJECT
public:
    static Markers& instance();
    EditMarkersPanel* show();
    EditMarkersPanel* panel() const { return m_panel; }

public slots:
    void onCloseEditMarkers();
    void onEditMarkersPanelDestroyed() { m_panel = nullptr; }

private:
    void watchClosers();

    QPointer<EditMarkersPanel> m_panel;
    QPointer<QObject> m_window;
    QPointer<QObject> m_controller;
};

// The application's one markers window: shown, or made and shown. It closes
// when the main window closes or all devices are removed.
EditMarkersPanel* showEditMarkersPanel();
EditMarkersPanel* editMarkersPanel();
// Closes the markers window (if any) and deletes it later.
void closeEditMarkersPanel();

} // namespace views

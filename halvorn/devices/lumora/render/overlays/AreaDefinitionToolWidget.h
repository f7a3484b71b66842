/*
 * Declares a form that knows its tool only through signals and slots, so it can serve different
 * tool types. User edits leave by the four signals, and a tool's changes come back through the
 * public slots. connectTool joins the two sides but leaves onSetProperties and onSetLockOptions
 * unconnected.
 */
#pragma once
// The area-definition tool's form: whether the area is shown and editable on
// the display, its colour, and its points as an editable table of X and Y.
// Every edit reports the whole point list.

#include "application/records/AreaDefinitionSettings.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace widgets {
class ColourButton;
}

namespace gui {

using devset::AreaDefinitionSettings;
using devset::CV3;
using devset::CV3List;

class AreaDefinitionToolWidget : public QWidget {
    Q_OBJECT
public:
    explicit AreaDefinitionToolWidget(QWidget* parent = nullptr);

    // Wires the form to a tool by the tool's slot and signal names.
    template <class Tool>
    void connectTool(std::shared_ptr<Tool> tool);

    const CV3List& points() const { return m_points; }
    QCheckBox* displayAreaCheckBox() const { return m_display; }
    QCheckBox* editPointsCheckBox() const { return m_edit; }
    QTableWidget* table() const { return m_table; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* deleteButton() const { return m_delete; }
    widgets::ColourButton* colourButton() const { return m_colour; }

signals:
    void setPoints(devset::CV3List points);
    // Hides QWidget::setEnabled: calling it on this type emits the signal and does not enable or
    // disable the form. Reaching the widget's own function takes a QWidget pointer or a qualified
    // call.
    void setEnabled(bool enabled);
    void setActive(bool active);
    void setAreaColour(QColor newColor);

public slots:
    void onSetProperties(devset::AreaDefinitionSettings settings);
    void onSetLockOptions(bool locked);
    void onSetButtonsEnabledState(bool enabled);
    void onSetPoints(devset::CV3List points);

private slots:
    void onVertexChanged();
    void onAddVertex();
    void onInsertVertex();
    void onDeleteVertex();
    void onDisplayAreaClicked(bool checked);
    void onEditPointsClicked(bool checked);

private:
    int currentRowOrFirst() const;
    void showAndReport(const CV3List& points);

    // The list the vertex buttons work on. It can hold more decimals than the table shows, until a
    // box is edited.
    CV3List m_points;
    QCheckBox* m_display;
    QLabel* m_colourLabel;
    widgets::ColourButton* m_colour;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_insert;
    QPushButton* m_delete;
    QCheckBox* m_edit;
};

// Tool must be a QObject with members of these names and fitting arguments, which is checked when
// the template is instantiated. The shared pointer is not kept, so the caller must keep the tool
// alive; Qt drops the connections when it is destroyed. A second call with the same tool would
// double each connection.
template <class Tool>
void AreaDefinitionToolWidget::connectTool(std::shared_ptr<Tool> tool)
{
    if (!tool)
        return;
    connect(this, &AreaDefinitionToolWidget::setPoints, tool.get(), &Tool::onPointsChanged);
    connect(this, &AreaDefinitionToolWidget::setAreaColour, tool.get(), &Tool::onSetAreaColour);
    connect(this, &AreaDefinitionToolWidget::setEnabled, tool.get(), &Tool::onEnableTool);
    connect(this, &AreaDefinitionToolWidget::setActive, tool.get(), &Tool::onActivateTool);
    connect(tool.get(), &Tool::setPointsChanged, this, &AreaDefinitionToolWidget::onSetPoints);
    connect(tool.get(), &Tool::setButtonsEnabledState, this, &AreaDefinitionToolWidget::onSetButtonsEnabledState);
}

} // namespace gui

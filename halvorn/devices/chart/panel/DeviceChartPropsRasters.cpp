// The chart panel's raster chart list: the tree of chart records, reordered
// and nested by drag and drop, the import dialogs that add and edit charts,
// removing and saving charts, a chart's transparency and greyscale, and
// centring the display on a chart.
#include "devices/chart/panel/DeviceChartProps.h"

#include "devices/chart/panel/RasterChartImport.h"
#include "devices/chart/panel/WorldFileImport.h"

#include "application/settings/AppSettings.h"
#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "application/threading/DiskAnswer.h"
#include "charts/records/ChartData.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/ChartShellHooks.h"
#include "widgets/TreeWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace gui {

namespace {

// One chooser shared by all panels. While it is empty, saveChartAs uses the file dialog and shows
// the folder afterwards.
DeviceChartProps::SaveFileChooser& saveChooser()
{
    static DeviceChartProps::SaveFileChooser chooser;
    return chooser;
}

// Lists a chart and everything nested below it, parent before children. The list shares ownership,
// so the records outlive changes to the tree they came from. The record passed in must not be
// null; null children are skipped.
void collectCharts(const std::shared_ptr<BaseChartData>& record, std::vector<std::shared_ptr<BaseChartData>>& flat)
{
    flat.push_back(record);
    for (const std::shared_ptr<BaseChartData>& child : record->children)
        if (child)
            collectCharts(child, flat);
}

// Searches depth first for the owner of a raw pointer. The pointer is only compared, never
// dereferenced, and a null one finds nothing because null entries are passed over.
std::shared_ptr<BaseChartData> findIn(const std::vector<std::shared_ptr<BaseChartData>>& list,
                                      const BaseChartData* record)
{
    for (const std::shared_ptr<BaseChartData>& entry : list) {
        if (!entry)
            continue;
        if (entry.get() == record)
            return entry;
        if (std::shared_ptr<BaseChartData> found = findIn(entry->children, record))
            return found;
    }
    return nullptr;
}

// Takes one record out and moves its children to the end of the list that held it: removing B from
// A, B (with C and D), E leaves A, E, C, D. A whole level is searched before the levels below it.
// False when the record is nowhere in the tree.
bool removeFrom(std::vector<std::shared_ptr<BaseChartData>>& list, const BaseChartData* record)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == record) {
            // A copy, because erasing the entry may destroy the record together with its child
            // list.
            const std::vector<std::shared_ptr<BaseChartData>> children = (*it)->children;
            list.erase(it);
            list.insert(list.end(), children.begin(), children.end());
            // The erase and insert have invalidated the iterator, so the search must end here.
            return true;
        }
    }
    for (const std::shared_ptr<BaseChartData>& entry : list)
        if (entry && removeFrom(entry->children, record))
            return true;
    return false;
}

// Makes the record lists match the tree widget, level by level. Dragging B onto A turns the top
// list A, B into A alone, with B as its child. A null parent stands for the invisible root and
// fills the top list. An item whose record is not in the flat list is left out along with the
// items below it.
void rebuildChartOrder(QTreeWidgetItem* item, BaseChartData* parent, std::vector<std::shared_ptr<BaseChartData>>& top,
                       const std::vector<std::shared_ptr<BaseChartData>>& flat)
{
    std::vector<std::shared_ptr<BaseChartData>> ordered;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        auto* record = child->data(0, Qt::UserRole).value<BaseChartData*>();
        for (const std::shared_ptr<BaseChartData>& entry : flat) {
            if (entry.get() == record) {
                ordered.push_back(entry);
                rebuildChartOrder(child, record, top, flat);
                break;
            }
        }
    }
    // Stored even when empty: an item left without children must lose those that were dragged
    // elsewhere.
    if (parent)
        parent->children = ordered;
    else
        top = ordered;
}

QString text(const char* source) { return QCoreApplication::translate("DeviceChartProps", source); }

} // namespace

void DeviceChartProps::setSaveFileChooser(SaveFileChooser chooser) { saveChooser() = std::move(chooser); }

// Null for no item and for an item that carries no record. The pointer does not own the record and
// is good only while the settings hold it; findChart gives a pointer that keeps it alive.
BaseChartData* DeviceChartProps::recordOf(QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const QVariant value = item->data(0, Qt::UserRole);
    if (!value.canConvert<BaseChartData*>())
        return nullptr;
    return value.value<BaseChartData*>();
}

// Looks through nested charts too, and returns null once the record has left the settings.
std::shared_ptr<BaseChartData> DeviceChartProps::findChart(const BaseChartData* record) const
{
    return findIn(m_chart->settings.charts, record);
}

void DeviceChartProps::addChartItem(const std::shared_ptr<BaseChartData>& record, QTreeWidgetItem* parent)
{
    if (!record)
        return;
    auto* item = new QTreeWidgetItem(QStringList{record->name});
    // The item keeps a bare pointer, so the tree has to be rebuilt whenever a record is removed
    // from the settings.
    item->setData(0, Qt::UserRole, QVariant::fromValue(record.get()));
    if (parent)
        parent->addChild(item);
    else
        m_ui.treeWidget_RasterCharts->addTopLevelItem(item);
    for (const std::shared_ptr<BaseChartData>& child : record->children)
        addChartItem(child, item);
    // Sent for each item after its children, so a chart with two children signals three times.
    emit m_chart->updateChartSettings();
}

void DeviceChartProps::enableChartControls(bool enabled, bool withTransparencyLabel)
{
    for (QWidget* w : {static_cast<QWidget*>(m_ui.pushButton_EditRasterData),
                       static_cast<QWidget*>(m_ui.pushButton_RemoveRasterChart),
                       static_cast<QWidget*>(m_ui.pushButton_SaveChart),
                       static_cast<QWidget*>(m_ui.doubleSpinBox_Transparency),
                       static_cast<QWidget*>(m_ui.checkBox_GreyScale), static_cast<QWidget*>(m_ui.pushButton_ChartFocus)})
        w->setEnabled(enabled);
    if (withTransparencyLabel)
        m_ui.label_Transparency->setEnabled(enabled);
}

void DeviceChartProps::onRasterChartSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    enableChartControls(current != nullptr, true);
    BaseChartData* record = recordOf(current);
    if (!record)
        return;
    QDoubleSpinBox* spin = m_ui.doubleSpinBox_Transparency;
    // Transparency is stored as a fraction and spread over the spin box's own range: with a range
    // of 0 to 100, a stored 0.25 shows as 25.
    spin->setValue(spin->minimum() + (spin->maximum() - spin->minimum()) * record->transparency);
    m_ui.checkBox_GreyScale->setChecked(record->greyScale);
}

// Announces the clicked chart with its owning pointer, for top-level charts only; a click on a
// nested one sends nothing.
void DeviceChartProps::onRasterChartItemClicked(QTreeWidgetItem* item, int)
{
    const BaseChartData* record = recordOf(item);
    for (const std::shared_ptr<BaseChartData>& top : m_chart->settings.charts)
        if (top.get() == record && record) {
            emit m_chart->rasterChartSelected(top);
            return;
        }
}

void DeviceChartProps::on_treeWidget_RasterCharts_itemDoubleClicked(QTreeWidgetItem* item, int)
{
    centreOnChart(recordOf(item));
}

void DeviceChartProps::on_pushButton_ChartFocus_clicked()
{
    centreOnChart(recordOf(m_ui.treeWidget_RasterCharts->currentItem()));
}

bool DeviceChartProps::askCentreOnChart()
{
    return confirm(text("View focus"), text("Do you want to centre the display on this chart?"));
}

// Moves the display origin to the chart's centre once the user agrees. Nested charts and null are
// turned away before the question is asked, so past that check the record is known to exist.
void DeviceChartProps::centreOnChart(BaseChartData* record)
{
    ChartSettings& s = m_chart->settings;
    bool topLevel = false;
    for (const std::shared_ptr<BaseChartData>& top : s.charts)
        topLevel = topLevel || (record && top.get() == record);
    if (!topLevel || !askCentreOnChart())
        return;
    m_chart->setFocus(m_chart->typeId(), static_cast<int>(m_chart->getDeviceID()));
    s.displayOrigin = record->getCentre();
    // Cleared along with the new origin, so that an earlier shift does not carry over to the new
    // position.
    s.originOffset = CLatLong(0.0, 0.0, 0.0);
    m_chart->emitResetCameraZoom();
    showLatLong();
    refreshEastingNorthing();
    emit m_chart->updateChartSettings();
}

void DeviceChartProps::onRasterChartTreeDropComplete()
{
    // Gathered before anything is reordered: rewriting the child lists releases records, and these
    // shared pointers keep them alive until they are placed again.
    std::vector<std::shared_ptr<BaseChartData>> flat;
    for (const std::shared_ptr<BaseChartData>& top : m_chart->settings.charts)
        if (top)
            collectCharts(top, flat);
    // The lists are rewritten from the innermost level outwards, and the settings' top list is
    // replaced last.
    rebuildChartOrder(m_ui.treeWidget_RasterCharts->invisibleRootItem(), nullptr, m_chart->settings.charts, flat);
    emit m_chart->updateChartSettings();
}

void DeviceChartProps::on_doubleSpinBox_Transparency_valueChanged(double value)
{
    BaseChartData* record = recordOf(m_ui.treeWidget_RasterCharts->currentItem());
    if (!record)
        return;
    const QDoubleSpinBox* spin = m_ui.doubleSpinBox_Transparency;
    // The reverse of the scaling in onRasterChartSelectionChanged: 25 in a range of 0 to 100 is
    // stored as 0.25. The range must not be empty, as its width is the divisor.
    record->transparency = static_cast<float>((value - spin->minimum()) / (spin->maximum() - spin->minimum()));
    emit m_chart->updateChartSettings();
}

void DeviceChartProps::on_checkBox_GreyScale_toggled(bool checked)
{
    BaseChartData* record = recordOf(m_ui.treeWidget_RasterCharts->currentItem());
    if (!record)
        return;
    record->greyScale = checked;
    emit m_chart->updateChartSettings();
}

void DeviceChartProps::on_pushButton_EditRasterData_clicked()
{
    BaseChartData* record = recordOf(m_ui.treeWidget_RasterCharts->currentItem());
    if (!record)
        return;
    // The record's type picks the dialog: a world file chart opens the world file import, and
    // every other record the raster one.
    if (dynamic_cast<WorldFileData*>(record))
        openWorldFileImport(true);
    else
        openRasterImport(true);
}

// Opens the dialog and returns at once; the outcome arrives through its complete signal in
// onImportRasterDone. Until then the member keeps the dialog alive.
void DeviceChartProps::openRasterImport(bool edit)
{
    // Paired with the clear in importDone, so the main window stays busy until the dialog reports
    // back.
    app::setMainWindowBusy();
    std::shared_ptr<RasterChartData> record;
    // The dialog gets an owning pointer to the chart being edited. The record stays null when
    // adding, and also when the current item is not a raster chart.
    if (edit)
        record = std::dynamic_pointer_cast<RasterChartData>(
            findChart(recordOf(m_ui.treeWidget_RasterCharts->currentItem())));
    m_rasterImport = std::make_shared<RasterChartImport>(m_chart, record, app::mainWindow());
    connect(m_rasterImport.get(), &RasterChartImport::complete, this, &DeviceChartProps::onImportRasterDone);
    // The title bar loses its help and close buttons, since the busy state ends only with the
    // dialog's complete signal. On Windows the frame is also fixed in size.
    m_rasterImport->setWindowFlags((m_rasterImport->windowFlags() & ~(Qt::WindowContextHelpButtonHint |
                                                                       Qt::WindowCloseButtonHint)) |
                                   Qt::MSWindowsFixedSizeDialogHint);
    m_rasterImport->setModal(true);
    m_rasterImport->show();
}

// Works as openRasterImport does, with onImportWorldFileDone receiving the outcome.
void DeviceChartProps::openWorldFileImport(bool edit)
{
    app::setMainWindowBusy();
    std::shared_ptr<WorldFileData> record;
    if (edit)
        record = std::dynamic_pointer_cast<WorldFileData>(
            findChart(recordOf(m_ui.treeWidget_RasterCharts->currentItem())));
    m_worldFileImport = std::make_shared<WorldFileImport>(m_chart, record, app::mainWindow());
    connect(m_worldFileImport.get(), &WorldFileImport::complete, this, &DeviceChartProps::onImportWorldFileDone);
    m_worldFileImport->setWindowFlags((m_worldFileImport->windowFlags() & ~(Qt::WindowContextHelpButtonHint |
                                                                             Qt::WindowCloseButtonHint)) |
                                      Qt::MSWindowsFixedSizeDialogHint);
    m_worldFileImport->setModal(true);
    m_worldFileImport->show();
}

// The common end of both imports: it frees the main window, rebuilds the list, selects the last
// chart and, for a new one, offers to centre on it.
void DeviceChartProps::importDone(bool accepted, bool edited)
{
    // Comes before the test, so that a cancelled import frees the main window as well.
    app::clearMainWindowBusy();
    if (!accepted)
        return;
    // The tree is rebuilt first because the search below needs items for the current records.
    refreshChartPage();
    const std::vector<std::shared_ptr<BaseChartData>>& charts = m_chart->settings.charts;
    // The last top-level record is the one to select, and an added chart is expected there. Null
    // when the list is empty.
    BaseChartData* last = charts.empty() ? nullptr : charts.back().get();
    QTreeWidget* tree = m_ui.treeWidget_RasterCharts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (recordOf(*it) == last) {
            tree->setCurrentItem(*it);
            tree->scrollToItem(*it);
            break;
        }
    }
    // Asked only after adding a chart; an edit leaves the display where it is.
    if (!edited && last && askCentreOnChart()) {
        m_chart->settings.displayOrigin = last->getCentre();
        m_chart->emitResetCameraZoom();
    }
    emit m_chart->updateChartSettings();
}

void DeviceChartProps::onImportRasterDone(bool accepted, bool edited)
{
    // Kept alive until this slot returns: the dialog is the sender.
    const std::shared_ptr<RasterChartImport> dialog = m_rasterImport;
    // Closed before importDone runs, which may put up its own question; the modal dialog is then
    // out of the way.
    if (dialog)
        dialog->close();
    importDone(accepted, edited);
    m_rasterImport.reset();
    if (dialog)
        dialog->deleteLater();
}

void DeviceChartProps::onImportWorldFileDone(bool accepted, bool edited)
{
    // The local pointer keeps the dialog through the reset of the member below.
    const std::shared_ptr<WorldFileImport> dialog = m_worldFileImport;
    if (dialog)
        dialog->close();
    importDone(accepted, edited);
    m_worldFileImport.reset();
    if (dialog)
        dialog->deleteLater();
}

void DeviceChartProps::on_pushButton_RemoveRasterChart_clicked()
{
    BaseChartData* record = recordOf(m_ui.treeWidget_RasterCharts->currentItem());
    if (!record)
        return;
    // The question comes before any change, so declining leaves the list untouched.
    if (!confirm(text("Remove Chart"), text("Are you sure you want to remove '") + record->name + text("'?\n\n") +
                                           text("This action cannot be undone.")))
        return;
    removeChart(record);
}

void DeviceChartProps::removeChart(BaseChartData* record)
{
    // The record dies with its last holder; keep it while the tree still names it.
    const std::shared_ptr<BaseChartData> held = findChart(record);
    // Only this chart goes; those nested under it stay in the settings, one level up.
    removeFrom(m_chart->settings.charts, record);
    refreshChartPage();
    emit m_chart->updateChartSettings();
}

// Proposes a file named after the chart and makes sure its folder exists before the save dialog
// opens. A chart named Bay and the folder C:/shots give C:/shots/Bay.tfw.
void DeviceChartProps::saveChartAsWorldFile(BaseChartData* record)
{
    if (!record)
        return;
    QString folder;
    // The hook, when set, takes precedence over the screenshot folder in the application settings.
    if (views::chartShellHooks().screenshotFolder)
        folder = views::chartShellHooks().screenshotFolder();
    else if (const std::shared_ptr<app::AppSettings> settings = app::getAppSettings())
        folder = QString::fromStdString(settings->dataFolders.screenshots.folder);
    const QString proposed = folder + QStringLiteral("/") + record->name + QStringLiteral(".tfw");
    // The folder is made on the disk worker and the dialog opens once it is
    // there; by then the panel may be closed or the chart removed.
    const std::weak_ptr<BaseChartData> chart = findChart(record);
    app::diskwork::makeFolderThen(this, folder, [this, chart, proposed] {
        // The lock holds the record for as long as the save dialog is open, even if it is taken
        // out of the list meanwhile. A record already gone ends the save without a message.
        if (const std::shared_ptr<BaseChartData> kept = chart.lock())
            saveChartAs(*kept, proposed);
    });
}

void DeviceChartProps::saveChartAs(const BaseChartData& record, const QString& proposed)
{
    QString chosen;
    if (const SaveFileChooser& chooser = saveChooser()) {
        chosen = chooser(proposed);
    } else {
        chosen = filechooser::saveFileName(nullptr, text("Save World File"), proposed, text("ESRI World File (*.tfw)"),
                                           nullptr, QFileDialog::DontUseNativeDialog);
    }
    // An empty name means the user cancelled, and nothing is written.
    if (chosen.isEmpty())
        return;
    // The files are made here from the picture and written on the disk worker.
    const BaseChartData::GeoTiffFiles files = record.geoTiffFiles(chosen);
    // Read now, not after the write, so the answer does not depend on a chooser set in between.
    // With a replaced chooser no folder window opens.
    const bool showFolder = !saveChooser();
    // Neither function captures the panel or the record, so the write can finish after both are
    // gone.
    app::diskwork::ask<bool>(
        nullptr, [files] { return BaseChartData::writeGeoTiffFiles(files); },
        [files, showFolder](bool written) {
            if (written && showFolder)
                QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + QFileInfo(files.worldPath).absolutePath()));
        });
}

void DeviceChartProps::on_pushButton_SaveChart_clicked()
{
    saveChartAsWorldFile(recordOf(m_ui.treeWidget_RasterCharts->currentItem()));
}

void DeviceChartProps::on_treeWidget_RasterCharts_RightClicked(QPoint pos)
{
    QTreeWidget* tree = m_ui.treeWidget_RasterCharts;
    // The position is in viewport coordinates, which is why the menu position below is mapped
    // through the viewport and not the tree itself.
    QTreeWidgetItem* item = tree->itemAt(pos);
    if (!item)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rasterChartMenu"));
    auto* action = new QAction(QIcon(QStringLiteral(":/icons/appbar.save.png")),
                               QCoreApplication::translate("DeviceChartProps", "&Save As..."), &menu);
    action->setStatusTip(
        QCoreApplication::translate("DeviceChartProps", "Save raster chart entry as an ESRI World File"));
    // The action carries the record under the cursor, which need not be the current item that the
    // Save button uses.
    action->setData(QVariant::fromValue(recordOf(item)));
    connect(action, &QAction::triggered, this, &DeviceChartProps::on_saveRasterChart_Selected);
    menu.addAction(action);
    // Returns only when the menu has closed, so the menu and its action can live on the stack.
    menu.exec(tree->viewport()->mapToGlobal(pos) + QPoint(2, 0));
}

void DeviceChartProps::on_saveRasterChart_Selected()
{
    // The chart comes from the action that sent the signal; called directly, the slot has no
    // sender and does nothing.
    const auto* action = qobject_cast<QAction*>(sender());
    if (action)
        saveChartAsWorldFile(action->data().value<BaseChartData*>());
}

} // namespace gui

// The chart panel's web-map controls: the chart's web-map switch and map
// type, the application's key, tile cache and its limit, the cache's size
// measured on a worker thread, the day's requests left, and the one-request
// service test.
#include "devices/chart/panel/DeviceChartProps.h"

#include "devices/chart/panel/WebMapCache.h"
#include "devices/chart/panel/WebMapServiceTest.h"
#include "devices/chart/panel/WebMapTestDialog.h"

#include "application/settings/AppSettings.h"
#include "application/settings/StoreWrites.h"
#include "application/shell/MainWindowAccess.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/WebMapDailyQuota.h"
#include "devices/chart/webmap/WebMapSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include "application/widgets/FileChooser.h"
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

namespace gui {

namespace {

// Counted from zero, so the page sits fourth. showWebMapTab inserts at this index and looks for
// the page here when removing it.
constexpr int kWebMapTabIndex = 3;
// The key the program reaches the service with until the user gives one of
// their own: none is built in.
const QString kDefaultKey;

} // namespace

app::GoogleMapsAppSettings* DeviceChartProps::webMapSettings()
{
    // The same object the chart's map renderers hand their services.
    return &webMapAppSettings();
}

namespace {

// Groups digits the English way whatever the system locale: 1234567 becomes "1,234,567 bytes".
QString sizeText(qint64 size) { return QLocale(QLocale::English).toString(size) + QStringLiteral(" bytes"); }

QString webMapText(const char* source) { return QCoreApplication::translate("DeviceChartProps", source); }

} // namespace

// Reads the store anew on each call, so a changed endpoint is used by the next service test
// without a restart.
QUrl DeviceChartProps::staticMapEndpoint()
{
    QSettings store;
    store.beginGroup(QStringLiteral("googleMaps"));
    return QUrl(store.value(QStringLiteral("static_map_endpoint"), QStringLiteral("https://maps.googleapis.com"))
                    .toString());
}

// Shows the key and the controls that hang on it. With kDefaultKey the field reads empty, the
// day's remaining requests appear, and the disk cache is forced on with its switch locked. With
// another key the quota is hidden and the switch is free.
void DeviceChartProps::onGoogleMapsAPIKeyChanged()
{
    app::GoogleMapsAppSettings* maps = webMapSettings();
    const QString key = maps->apiKey();
    if (m_ui.lineEdit_GoogleAPIKey->text() != key) {
        const QSignalBlocker block(m_ui.lineEdit_GoogleAPIKey);
        m_ui.lineEdit_GoogleAPIKey->setText(key == kDefaultKey ? QString() : key);
    }
    // Signals stay live here: if the state changes, the toggled handler also inserts or removes
    // the tab and tells the chart.
    m_ui.checkBox_EnableGoogleMaps->setChecked(m_chart->settings.googleMaps.enabled);
    const bool defaultKey = key == kDefaultKey;
    m_ui.label_DailyQuotaRemaining->setVisible(defaultKey);
    m_ui.lineEdit_GoogleDailyQuota->setVisible(defaultKey);
    // Has to come before the checkbox is filled below, which reads cacheEnabled back.
    if (defaultKey)
        maps->cacheEnabled = true;
    m_ui.checkBox_GoogleDiskCachingOn->setEnabled(!defaultKey);
    const QSignalBlocker block(m_ui.checkBox_GoogleDiskCachingOn);
    m_ui.checkBox_GoogleDiskCachingOn->setChecked(maps->cacheEnabled);
}

// Fills the page with the controls' signals blocked, so that showing a value is not taken for an
// edit. The last known size stands in until the new measurement arrives; a negative
// m_lastCacheSize means there is none yet.
void DeviceChartProps::refreshWebMapPage()
{
    app::GoogleMapsAppSettings* maps = webMapSettings();
    {
        const QSignalBlocker b1(m_ui.lineEdit_GoogleCacheFolder), b2(m_ui.spinBox_GoogleCacheLimit),
            b3(m_ui.lineEdit_GoogleAPIKey), b4(m_ui.checkBox_GoogleDiskCachingOn), b5(m_ui.comboBox_GoogleTerrainType);
        m_ui.lineEdit_GoogleCacheFolder->setText(maps->cacheFolder);
        m_ui.lineEdit_GoogleCacheFolder->setCursorPosition(0);
        // A limit outside the spin box's range is shown clipped; with signals blocked the stored
        // one stays as it was.
        m_ui.spinBox_GoogleCacheLimit->setValue(static_cast<int>(maps->cacheSize));
        m_ui.checkBox_GoogleDiskCachingOn->setChecked(maps->cacheEnabled);
        onGoogleMapsAPIKeyChanged();
        // Read after onGoogleMapsAPIKeyChanged, which may just have forced cacheEnabled on.
        m_ui.pushButton_DownloadLocation->setEnabled(maps->cacheEnabled);
        m_ui.comboBox_GoogleTerrainType->setCurrentIndex(m_chart->settings.googleMaps.terrainType);
    }
    m_ui.pushButton_GoogleCacheFolder->hide();
    // Measured on the worker: a full cache would hold the window up here.
    if (m_lastCacheSize >= 0)
        showCacheSize(m_lastCacheSize, true);
    m_cacheCheck->check(maps->cacheFolder);
}

// A limit of 0 means no limit and never shows red. Otherwise reaching it is enough: with a limit
// of 1000, a size of 999 is white and 1000 is red. Without `colour` the previous colour stays.
void DeviceChartProps::showCacheSize(qint64 size, bool colour)
{
    m_ui.lineEdit_GoogleCacheSize->setText(sizeText(size));
    if (!colour)
        return;
    const qint64 limit = webMapSettings()->cacheSize;
    m_ui.lineEdit_GoogleCacheSize->setStyleSheet(limit != 0 && size >= limit ? QStringLiteral("color: #FF0000")
                                                                             : QStringLiteral("color: #FFFFFF"));
}

// Looks the page up first, so showing it twice inserts it once. removeTab does not delete the
// page, which lets the same widget be inserted again later.
void DeviceChartProps::showWebMapTab(bool shown)
{
    QTabWidget* tabs = m_ui.tabWidget;
    if (shown) {
        if (tabs->indexOf(m_ui.tabGoogleMaps) < 0)
            tabs->insertTab(kWebMapTabIndex, m_ui.tabGoogleMaps, webMapText("Google Maps"));
    } else if (tabs->indexOf(m_ui.tabGoogleMaps) == kWebMapTabIndex) {
        tabs->removeTab(kWebMapTabIndex);
    }
}

// The setting is written before the signal goes out, so that listeners read the new value.
void DeviceChartProps::on_checkBox_EnableGoogleMaps_toggled(bool checked)
{
    m_chart->settings.googleMaps.enabled = checked;
    showWebMapTab(checked);
    emit m_chart->updateGoogleMapsSettings();
}

// An emptied field selects kDefaultKey again, the counterpart of onGoogleMapsAPIKeyChanged showing
// that key as an empty field.
void DeviceChartProps::on_lineEdit_GoogleAPIKey_editingFinished()
{
    const QString typed = m_ui.lineEdit_GoogleAPIKey->text();
    webMapSettings()->setApiKey(typed.isEmpty() ? kDefaultKey : typed);
    emit m_chart->updateGoogleMapsSettings();
}

// The index is stored as the enum value itself, so the combo's entries must keep the order of
// ETerrainType.
void DeviceChartProps::on_comboBox_GoogleTerrainType_currentIndexChanged(int index)
{
    m_chart->settings.googleMaps.terrainType = static_cast<GoogleMapsChartSettings::ETerrainType>(index);
    emit m_chart->updateGoogleMapsSettings();
}

void DeviceChartProps::on_checkBox_GoogleDiskCachingOn_toggled(bool checked)
{
    webMapSettings()->cacheEnabled = checked;
    emit m_chart->updateGoogleMapsSettings();
    m_ui.pushButton_DownloadLocation->setEnabled(checked);
}

// An unchanged value returns early and saves a measurement. Otherwise the size is recoloured at
// once by showCacheSize's rule; a new limit of 0 keeps the old colour until the worker's answer
// turns it white.
void DeviceChartProps::on_spinBox_GoogleCacheLimit_valueChanged(int value)
{
    app::GoogleMapsAppSettings* maps = webMapSettings();
    if (value == maps->cacheSize)
        return;
    maps->cacheSize = value;
    // Against the size last measured; the worker measures again.
    if (value != 0 && m_lastCacheSize >= 0)
        m_ui.lineEdit_GoogleCacheSize->setStyleSheet(m_lastCacheSize < value ? QStringLiteral("color: #FFFFFF")
                                                                             : QStringLiteral("color: #FF0000"));
    m_cacheCheck->check(maps->cacheFolder);
    emit m_chart->updateGoogleMapsSettings();
}

// Typing does not change the folder: the stored path is put back.
void DeviceChartProps::on_lineEdit_GoogleCacheFolder_editingFinished()
{
    const QSignalBlocker block(m_ui.lineEdit_GoogleCacheFolder);
    m_ui.lineEdit_GoogleCacheFolder->setText(webMapSettings()->cacheFolder);
    m_ui.lineEdit_GoogleCacheFolder->setCursorPosition(0);
}

void DeviceChartProps::on_pushButton_OpenGoogleCacheFolder_clicked()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + webMapSettings()->cacheFolder));
}

void DeviceChartProps::on_pushButton_GoogleClearCache_clicked()
{
    app::GoogleMapsAppSettings* maps = webMapSettings();
    if (!confirm(webMapText("Clear cache"),
                 webMapText("Are you sure you want to delete the contents of '") + maps->cacheFolder + QStringLiteral("'")))
        return;
    maps->clearCache();
    // Set to zero without waiting for a measurement, so that a later change of the limit is
    // coloured against an empty cache.
    m_lastCacheSize = 0;
    m_ui.lineEdit_GoogleCacheSize->setText(QStringLiteral("0 bytes"));
    m_ui.lineEdit_GoogleCacheSize->setStyleSheet(QStringLiteral("color: #FFFFFF"));
}

void DeviceChartProps::on_pushButton_DownloadLocation_clicked() { emit m_chart->downloadOfflineMap(); }

void DeviceChartProps::on_pushButton_RefreshMapView_clicked() { emit m_chart->refreshMapView(); }

// Opens at the folder stored last, or at the current cache folder if none is stored. The choice
// goes to the store under the same key; cacheFolder itself is not changed here.
void DeviceChartProps::on_pushButton_GoogleCacheFolder_clicked()
{
    const QString folderKey = QStringLiteral("googleMaps/load_directory");
    const filechooser::Answer answer = filechooser::ask(
        nullptr, {webMapText("Select Google Maps cache directory"),
                  app::store::value(folderKey, webMapSettings()->cacheFolder).toString(), QString(), QString(),
                  QFileDialog::Directory, QFileDialog::AcceptOpen, QFileDialog::Detail,
                  QFileDialog::DontUseNativeDialog});
    if (answer.accepted && !answer.files.isEmpty())
        app::store::writeLater({{folderKey, answer.files.first()}});   // on the disk worker
}

void DeviceChartProps::onCacheUpdateTimeout() { m_cacheCheck->check(webMapSettings()->cacheFolder); }

// Starts m_cacheTimer after the result is shown, so the pause counts from the end of a
// measurement, not from its request.
void DeviceChartProps::onCacheCheckComplete(qlonglong cacheSize)
{
    m_lastCacheSize = cacheSize;
    showCacheSize(cacheSize, true);
    // isHidden() tells whether the field was hidden explicitly, as for a user's own key.
    // isVisible() would also be false while another tab is in front, and the number would go
    // stale.
    if (!m_ui.lineEdit_GoogleDailyQuota->isHidden())
        m_ui.lineEdit_GoogleDailyQuota->setText(
            QString::number(WebMapDailyQuota().remaining(webMapSettings()->apiKey(), kDefaultKey)));
    m_cacheTimer.start();
}

void DeviceChartProps::on_pushButton_TestGoogleMaps_clicked()
{
    // Created and connected once; connecting on each click would deliver every answer several
    // times.
    if (!m_serviceTest) {
        m_serviceTest = new WebMapServiceTest(this);
        connect(m_serviceTest, &WebMapServiceTest::answered, this, &DeviceChartProps::onGoogleMapsTestAnswered);
    }
    // The panel counts against the same day as the map service.
    const WebMapDailyQuota quota;
    quota.ensureStarted();
    // Counted before the request is sent, so a failed test uses one up as well.
    quota.add(1);
    app::setMainWindowBusy();
    m_testDialog = new WebMapTestDialog;
    m_testDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_testDialog->lineEdit_Response->setText(QStringLiteral("Working"));
    connect(m_testDialog->buttonBox, &QDialogButtonBox::accepted, this, &DeviceChartProps::onGoogleMapsTestDone);
    connect(m_testDialog->buttonBox, &QDialogButtonBox::rejected, this, &DeviceChartProps::onGoogleMapsTestDone);
    // Set before show(), because changing the flags of a visible window hides it. With no close
    // button, the user is led to the button box, whose two signals end in onGoogleMapsTestDone.
    m_testDialog->setWindowFlags((m_testDialog->windowFlags() &
                                  ~(Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint)) |
                                 Qt::MSWindowsFixedSizeDialogHint);
    m_testDialog->setModal(true);
    m_testDialog->show();
    m_testAnimation.start();
    // Started last, so that the answer finds the dialog in place.
    m_serviceTest->start(staticMapEndpoint(), webMapSettings()->apiKey());
}

// Cycles "Working", "Working.", "Working..", "Working..." and back, restarting the timer at each
// step. It ends by itself once the dialog is gone or the text no longer starts with "Working".
void DeviceChartProps::onGoogleMapsTestAnimTimeout()
{
    if (!m_testDialog)
        return;
    QLineEdit* response = m_testDialog->lineEdit_Response;
    const QString current = response->text();
    if (!current.startsWith(QLatin1String("Working")))
        return;
    QString next = QStringLiteral("Working.");
    // The longest run of dots is tested first, since "..." also contains ".." and ".".
    if (current.contains(QLatin1String("...")))
        next = QStringLiteral("Working");
    else if (current.contains(QLatin1String("..")))
        next = QStringLiteral("Working...");
    else if (current.contains(QLatin1String(".")))
        next = QStringLiteral("Working..");
    response->setText(next);
    m_testAnimation.start();
}

void DeviceChartProps::onGoogleMapsTestAnswered(QString statusCode, QString response, QImage image)
{
    if (!m_testDialog)
        return;
    QDialogButtonBox* buttons = m_testDialog->buttonBox;
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setEnabled(false);
    m_testDialog->lineEdit_StatusCode->setText(statusCode);
    m_testDialog->lineEdit_Response->setText(response);
    if (image.isNull())
        return;
    QGraphicsView* view = m_testDialog->graphicsView;
    // setScene does not take ownership, so the view is made the scene's parent and frees it with
    // the dialog.
    auto* scene = new QGraphicsScene(view);
    scene->addPixmap(QPixmap::fromImage(
        image.scaled(view->width() - 2, view->height() - 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    view->setScene(scene);
}

// Ends the test for OK and Cancel alike. Clearing m_testDialog makes a late answer or animation
// tick return at its first check; the dialog deletes itself on close.
void DeviceChartProps::onGoogleMapsTestDone()
{
    app::clearMainWindowBusy();
    if (m_serviceTest)
        m_serviceTest->forget();
    if (m_testDialog)
        m_testDialog->close();
    m_testDialog = nullptr;
}

} // namespace gui

// The settings page's Screencast tab: the stream's size, rate, address, port
// and mount name, the URL they make, and the Start/Stop button.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "mainwindow/settings/AppSettingsControls.h"
#include "mainwindow/settings/AppSettingsValidators.h"
#include "application/settings/ScreencastHosts.h"

#include "application/settings/AppSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace settingspage {
namespace {

// Builds the screencast widgets, connects them and ties them to the application's screencast
// settings, which edits change at once. Building has to come first, since connecting and loading
// use the widgets. With a kept aspect ratio, width and height follow each other through the shape
// of the central widget; computed sizes go in with signals blocked, so they do not return as
// edits. The button only asks for a start or stop; the controls lock and unlock when the outcome
// comes back through onStartScreencast and onStopScreencast.
constexpr int kMountNameMaxLength = 127;

// The range must be set before the value: a new spin box ends at 99, so a port of 8554 set first
// would be cut down to 99.
QSpinBox* intBox(QWidget* parent, const char* name, int low, int high, int value)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

QWidget* AppSettingsWidget::buildScreencastTab()
{
    auto* tab = named(new QWidget, "tabScreencast");
    // The group and the button row are placed by fixed geometry instead of a layout, so the tab
    // cannot work out its own size. The minimum covers both: the group ends at 10 + 361 = 371
    // across, the button row at 350 + 31 = 381 down. Moving either one means checking these
    // numbers again.
    tab->setMinimumSize(371, 390);
    m_screencastGroup = named(new QGroupBox(tr("Screencast settings"), tab), "groupBox_Screencast");
    m_screencastGroup->setGeometry(10, 10, 361, 341);
    auto* grid = named(new QGridLayout(m_screencastGroup), "gridLayout");
    // Puts the text in column 0 of the row and returns the label, which the protocol row needs in
    // order to hide it later.
    const auto label = [&](int row, const char* name, const QString& text) {
        auto* l = named(new QLabel(text, m_screencastGroup), name);
        grid->addWidget(l, row, 0);
        return l;
    };
    label(0, "label_screencastFormat", tr("Screen format"));
    m_screencastFormat = named(new QComboBox(m_screencastGroup), "comboBox_screencastFormat");
    // The index is what gets stored as the format, so the order of the entries is part of the
    // setting's meaning.
    m_screencastFormat->addItems({QStringLiteral("RGB16"), QStringLiteral("RGB")});
    m_screencastFormat->setMaxVisibleItems(3);
    grid->addWidget(m_screencastFormat, 0, 1);
    label(1, "label_screencastResize", tr("Resize screen"));
    m_screencastResize = named(new QCheckBox(m_screencastGroup), "checkBox_screencastResize");
    grid->addWidget(m_screencastResize, 1, 1);
    label(2, "label_screencastWidth", tr("Screen width"));
    m_screencastWidth = intBox(m_screencastGroup, "spinBox_screencastWidth", 64, 2048, 1024);
    grid->addWidget(m_screencastWidth, 2, 1);
    label(3, "label_screencastHeight", tr("Screen height"));
    m_screencastHeight = intBox(m_screencastGroup, "spinBox_screencastHeight", 48, 2048, 768);
    grid->addWidget(m_screencastHeight, 3, 1);
    label(4, "label_screencastKeepAspectRatio", tr("Keep aspect ratio"));
    m_screencastKeepAspect = named(new QCheckBox(m_screencastGroup), "checkBox_screencastKeepAspectRatio");
    grid->addWidget(m_screencastKeepAspect, 4, 1);
    label(5, "label_screencastFiltering", tr("Bilinear Filtering"));
    m_screencastFiltering = named(new QCheckBox(m_screencastGroup), "checkBox_screencastFiltering");
    grid->addWidget(m_screencastFiltering, 5, 1);
    label(6, "label_screencastHz", tr("Update rate (Hz)"));
    m_screencastHz = intBox(m_screencastGroup, "spinBox_screencastHz", 1, 60, 15);
    grid->addWidget(m_screencastHz, 6, 1);
    label(7, "label_screencastMount", tr("Host IP"));
    m_screencastIp = named(new QComboBox(m_screencastGroup), "comboBox_screencastIP");
    grid->addWidget(m_screencastIp, 7, 1);
    m_hostIpCombo = named(new QRadioButton(m_screencastGroup), "radioButton_hostIPCombo");
    m_hostIpCombo->setChecked(true);
    grid->addWidget(m_hostIpCombo, 7, 2);
    label(8, "label_customIP", QString::fromUtf8("⤷...custom IP"));
    m_customIp = named(new QLineEdit(QStringLiteral("127.0.0.1"), m_screencastGroup), "lineEdit_customIP");
    grid->addWidget(m_customIp, 8, 1);
    m_hostIpManual = named(new QRadioButton(m_screencastGroup), "radioButton_hostIPManual");
    grid->addWidget(m_hostIpManual, 8, 2);
    m_ipSelection = named(new QButtonGroup(m_screencastGroup), "buttonGroup_IPSelection");
    // The ids matter: on_buttonGroup_IPSelection_buttonPressed takes 1 as the typed address and
    // any other id as the list. The group also keeps the two buttons exclusive.
    m_ipSelection->addButton(m_hostIpManual, 1);
    m_ipSelection->addButton(m_hostIpCombo, 2);
    label(9, "label_screencastPort", tr("Port"));
    m_screencastPort = intBox(m_screencastGroup, "spinBox_screencastPort", 1, 65535, 8554);
    grid->addWidget(m_screencastPort, 9, 1);
    label(11, "label_screencastMountName", tr("Mount name"));
    m_mountName = named(new QLineEdit(QStringLiteral("/halvorn"), m_screencastGroup), "lineEdit_screencastMountName");
    m_mountName->setMaxLength(18);
    m_mountName->setValidator(new AppSettingsMountNameValidator(kMountNameMaxLength, m_mountName));
    grid->addWidget(m_mountName, 11, 1);
    m_protocolLabel = label(12, "label_screencastProtocol", tr("Protocol"));
    m_protocol = named(new QComboBox(m_screencastGroup), "comboBox_screencastProtocol");
    m_protocol->addItems({QStringLiteral("TCP"), QStringLiteral("UDP")});
    m_protocol->setCurrentIndex(1);
    m_protocol->setMaxVisibleItems(2);
    grid->addWidget(m_protocol, 12, 1);
    // Stored, but the server does not read it.
    m_protocolLabel->hide();
    m_protocol->hide();

    auto* buttonRow = named(new QWidget(tab), "horizontalLayoutWidget");
    buttonRow->setGeometry(40, 350, 291, 31);
    auto* rowLayout = named(new QHBoxLayout(buttonRow), "horizontalLayout_launchScreencasting");
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setAlignment(Qt::AlignHCenter);
    m_screencastButton = named(new QPushButton(tr("Start"), buttonRow), "pushButton_screencast");
    m_screencastButton->setMaximumWidth(70);
    m_screencastUrl = named(new QLabel(QStringLiteral("rtsp://"), buttonRow), "label_screencastURL");
    // Lets the user mark the URL with the mouse and copy it into a player.
    m_screencastUrl->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    rowLayout->addWidget(m_screencastButton);
    rowLayout->addWidget(m_screencastUrl);
    return tab;
}

// The text fields report editingFinished, so a half-typed address or mount name is not stored on
// each key. Where a validator is set, Qt holds that signal back while the text is not acceptable.
void AppSettingsWidget::connectScreencastTab()
{
    const auto comboIndex = qOverload<int>(&QComboBox::currentIndexChanged);
    const auto spinValue = qOverload<int>(&QSpinBox::valueChanged);
    connect(m_screencastFormat, comboIndex, this, &AppSettingsWidget::on_comboBox_screencastFormat_currentIndexChanged);
    connect(m_protocol, comboIndex, this, &AppSettingsWidget::on_comboBox_screencastProtocol_currentIndexChanged);
    connect(m_screencastResize, &QCheckBox::clicked, this, &AppSettingsWidget::on_checkBox_screencastResize_clicked);
    connect(m_screencastWidth, spinValue, this, &AppSettingsWidget::on_spinBox_screencastWidth_valueChanged);
    connect(m_screencastHeight, spinValue, this, &AppSettingsWidget::on_spinBox_screencastHeight_valueChanged);
    connect(m_screencastKeepAspect, &QCheckBox::clicked, this,
            &AppSettingsWidget::on_checkBox_screencastKeepAspectRatio_clicked);
    connect(m_screencastFiltering, &QCheckBox::clicked, this,
            &AppSettingsWidget::on_checkBox_screencastFiltering_clicked);
    connect(m_screencastHz, spinValue, this, &AppSettingsWidget::on_spinBox_screencastHz_valueChanged);
    connect(m_screencastPort, spinValue, this, &AppSettingsWidget::on_spinBox_screencastPort_valueChanged);
    connect(m_mountName, &QLineEdit::editingFinished, this,
            &AppSettingsWidget::on_lineEdit_screencastMountName_editingFinished);
    connect(m_screencastIp, comboIndex, this, &AppSettingsWidget::on_comboBox_screencastIP_currentIndexChanged);
    connect(m_customIp, &QLineEdit::editingFinished, this, &AppSettingsWidget::on_lineEdit_customIP_editingFinished);
    // This signal comes when the button goes down, before its checked state has changed. The
    // handler therefore works from the id it is given and must not ask the radio buttons which one
    // is checked.
    connect(m_ipSelection, &QButtonGroup::idPressed, this, &AppSettingsWidget::on_buttonGroup_IPSelection_buttonPressed);
    connect(m_screencastButton, &QPushButton::clicked, this, &AppSettingsWidget::on_pushButton_screencast_clicked);
}

// Brings the widgets in line with the settings and may run again for a tab already in use. Since
// cast refers to the live settings, a handler that slips through while loading changes the very
// values still to be read.
void AppSettingsWidget::loadScreencastTab()
{
    const app::ScreencastSettings& cast = m_settings->screencast;
    // Format 0 selects the first entry; any other stored number shows as the second.
    setBlocked(m_screencastFormat, [&] { m_screencastFormat->setCurrentIndex(cast.format == 0 ? 0 : 1); });
    setBlocked(m_screencastResize, [&] { m_screencastResize->setChecked(cast.resizeScreen); });
    setBlocked(m_screencastWidth, [&] { m_screencastWidth->setValue(cast.screenWidth); });
    setBlocked(m_screencastHeight, [&] { m_screencastHeight->setValue(cast.screenHeight); });
    setBlocked(m_screencastKeepAspect, [&] { m_screencastKeepAspect->setChecked(cast.keepAspectRatio); });
    setBlocked(m_screencastFiltering, [&] { m_screencastFiltering->setChecked(cast.filtering); });
    setBlocked(m_screencastHz, [&] { m_screencastHz->setValue(cast.updateRate); });
    setBlocked(m_screencastPort, [&] { m_screencastPort->setValue(cast.port); });
    setBlocked(m_protocol, [&] { m_protocol->setCurrentIndex(cast.protocol); });
    setBlocked(m_mountName, [&] { m_mountName->setText(QString::fromStdString(cast.mountName)); });

    // Clearing and refilling move the current index to -1 and then to 0. Unblocked, the handler
    // would store an empty text and then the first address as the chosen IP, and the search below
    // would look for that instead of the user's address.
    setBlocked(m_screencastIp, [&] {
        m_screencastIp->clear();
        m_screencastIp->addItems(app::hostAddresses(QString::fromStdString(cast.ip)));
    });
    // An address that is not in the list falls back to the first entry. This call is not blocked:
    // filling left entry 0 current, so a match at 2 runs the handler, which stores the same text
    // again and builds a URL that the last line of this method replaces.
    const int found = m_screencastIp->findText(QString::fromStdString(cast.ip), Qt::MatchExactly);
    m_screencastIp->setCurrentIndex(found < 0 ? 0 : found);

    setBlocked(m_customIp, [&] { m_customIp->setText(QString::fromStdString(cast.customIp)); });
    m_customIp->setValidator(new AppSettingsIPValidator(m_customIp));
    (cast.customIpSelected ? m_hostIpManual : m_hostIpCombo)->setChecked(true);
    // Checking a radio button from code does not send idPressed, so the enabled states are set
    // here to match the handler's.
    m_screencastIp->setEnabled(!cast.customIpSelected);
    m_customIp->setEnabled(cast.customIpSelected);

    // The central widget may have another shape than when the size was stored, so the height is
    // worked out again from the width. The direct call also writes the result to the settings.
    if (cast.keepAspectRatio)
        on_spinBox_screencastWidth_valueChanged(m_screencastWidth->value());
    m_screencastWidth->setEnabled(cast.resizeScreen);
    m_screencastHeight->setEnabled(cast.resizeScreen);

    // The idle look is set first and then overruled if a stream is active, so a reload clears a
    // stale lock as well as showing a running stream.
    m_screencastButton->setText(tr("Start"));
    m_screencastGroup->setEnabled(true);
    if (m_settings->screencast.active) {
        m_screencastGroup->setEnabled(false);
        m_screencastButton->setText(tr("Stop"));
    }
    // Comes last because it reads the host, port and mount name from the widgets filled above.
    updateScreencastUrl();
}

// Takes host, port and mount name from the widgets but the choice between list and typed address
// from the settings, so a caller has to store that choice first. A missing leading slash is added
// for display alone: port 8554 with the mount name cam ends in :8554/cam, while the setting stays
// cam.
void AppSettingsWidget::updateScreencastUrl()
{
    const QString host = m_settings->screencast.customIpSelected ? m_customIp->text() : m_screencastIp->currentText();
    QString mount = m_mountName->text();
    if (!mount.startsWith(QLatin1Char('/')))
        mount.prepend(QLatin1Char('/'));
    m_screencastUrl->setText(QStringLiteral("rtsp://") + host + QLatin1Char(':') +
                             QString::number(m_screencastPort->value()) + mount);
}

void AppSettingsWidget::on_comboBox_screencastFormat_currentIndexChanged(int index)
{
    m_settings->screencast.format = index;
}

void AppSettingsWidget::on_comboBox_screencastProtocol_currentIndexChanged(int index)
{
    m_settings->screencast.protocol = index;
}

void AppSettingsWidget::on_checkBox_screencastResize_clicked(bool checked)
{
    app::ScreencastSettings& cast = m_settings->screencast;
    cast.resizeScreen = checked;
    // Without resizing, the stream has the size of the central widget, so both boxes show it. The
    // boxes are blocked, which keeps the ratio handlers out, and so the settings have to be
    // written here by hand. Switching resizing on leaves the current size as the starting point.
    if (!checked) {
        const QSize size = centralSize();
        setBlocked(m_screencastWidth, [&] { m_screencastWidth->setValue(size.width()); });
        setBlocked(m_screencastHeight, [&] { m_screencastHeight->setValue(size.height()); });
        cast.screenWidth = size.width();
        cast.screenHeight = size.height();
    }
    m_screencastWidth->setEnabled(checked);
    m_screencastHeight->setEnabled(checked);
}

// Also called directly by loading, by a resize of the central widget and by the aspect ratio box,
// wherever the width is to stay and the height to follow.
void AppSettingsWidget::on_spinBox_screencastWidth_valueChanged(int value)
{
    app::ScreencastSettings& cast = m_settings->screencast;
    cast.screenWidth = value;
    const QSize size = centralSize();
    // The width is already stored at this point, so leaving early skips only the height. The size
    // checks prevent a division by zero while the central widget has no area.
    if (!cast.keepAspectRatio || size.width() <= 0 || size.height() <= 0)
        return;
    const float ratio = static_cast<float>(size.width()) / static_cast<float>(size.height());
    // Adding 0.5 before the cast rounds to the nearest pixel. With a central widget of 1280 by
    // 720, a width of 510 gives 286.875 and so a height of 287, where cutting off alone would give
    // 286.
    const int height = static_cast<int>(static_cast<float>(value) / ratio + 0.5f);
    // Unblocked, the height handler would compute the width back and alter what the user entered:
    // at 1280 by 720 a width of 511 gives a height of 287, which in turn gives a width of 510.
    setBlocked(m_screencastHeight, [&] { m_screencastHeight->setValue(height); });
    cast.screenHeight = height;
}

// The mirror of the width handler: here the height stays and the width follows. At 1280 by 720 a
// height of 300 gives 533.33 and is stored as 533.
void AppSettingsWidget::on_spinBox_screencastHeight_valueChanged(int value)
{
    app::ScreencastSettings& cast = m_settings->screencast;
    cast.screenHeight = value;
    const QSize size = centralSize();
    if (!cast.keepAspectRatio || size.width() <= 0 || size.height() <= 0)
        return;
    const float ratio = static_cast<float>(size.width()) / static_cast<float>(size.height());
    const int width = static_cast<int>(ratio * static_cast<float>(value) + 0.5f);
    setBlocked(m_screencastWidth, [&] { m_screencastWidth->setValue(width); });
    cast.screenWidth = width;
}

void AppSettingsWidget::onCentralWidgetResized(QSize newSize)
{
    app::ScreencastSettings& cast = m_settings->screencast;
    // With resizing on, the chosen width stays and only the height adapts to the new shape.
    if (cast.keepAspectRatio)
        on_spinBox_screencastWidth_valueChanged(m_screencastWidth->value());
    // Runs after the ratio step on purpose of order: without resizing, the real size has to win
    // over the height just computed from the old width.
    if (!cast.resizeScreen) {
        setBlocked(m_screencastWidth, [&] { m_screencastWidth->setValue(newSize.width()); });
        setBlocked(m_screencastHeight, [&] { m_screencastHeight->setValue(newSize.height()); });
        cast.screenWidth = newSize.width();
        cast.screenHeight = newSize.height();
    }
}

void AppSettingsWidget::on_checkBox_screencastKeepAspectRatio_clicked(bool checked)
{
    m_settings->screencast.keepAspectRatio = checked;
    // Switching the ratio on takes effect at once and treats the width as the side to keep.
    // Switching it off leaves both numbers as they are.
    if (checked)
        on_spinBox_screencastWidth_valueChanged(m_screencastWidth->value());
}

void AppSettingsWidget::on_checkBox_screencastFiltering_clicked(bool checked)
{
    m_settings->screencast.filtering = checked;
}

void AppSettingsWidget::on_spinBox_screencastHz_valueChanged(int value) { m_settings->screencast.updateRate = value; }

void AppSettingsWidget::on_spinBox_screencastPort_valueChanged(int value)
{
    m_settings->screencast.port = value;
    updateScreencastUrl();
}

void AppSettingsWidget::on_lineEdit_screencastMountName_editingFinished()
{
    // Stored as typed; the leading slash is added only in the URL shown.
    m_settings->screencast.mountName = m_mountName->text().toStdString();
    updateScreencastUrl();
}

void AppSettingsWidget::on_comboBox_screencastIP_currentIndexChanged(int)
{
    // The text is stored and not the index, because the list is rebuilt on loading and the same
    // position could then hold another address.
    m_settings->screencast.ip = m_screencastIp->currentText().toStdString();
    updateScreencastUrl();
}

void AppSettingsWidget::on_lineEdit_customIP_editingFinished()
{
    // The typed address is stored even while the list is selected; the URL shows it only when the
    // custom choice is active.
    m_settings->screencast.customIp = m_customIp->text().toStdString();
    updateScreencastUrl();
}

void AppSettingsWidget::on_buttonGroup_IPSelection_buttonPressed(int id)
{
    m_screencastIp->setEnabled(id != 1);
    m_customIp->setEnabled(id == 1);
    // Has to be stored before the URL is rebuilt, which reads this choice to pick the host.
    m_settings->screencast.customIpSelected = id == 1;
    updateScreencastUrl();
}

// The same request serves for start and stop. Nothing changes on the tab here, so a start that is
// refused does not leave it looking as if a stream ran.
void AppSettingsWidget::on_pushButton_screencast_clicked() { emit onScreencast(); }

// Locking the group keeps the settings from being edited on this tab during a stream. The button
// sits outside the group, so it stays usable as Stop.
void AppSettingsWidget::onStartScreencast(app::ScreencastSettings)
{
    m_screencastGroup->setEnabled(false);
    m_screencastButton->setText(tr("Stop"));
}

// Undoes exactly what onStartScreencast did, so it does no harm when no start came before it.
void AppSettingsWidget::onStopScreencast()
{
    m_screencastGroup->setEnabled(true);
    m_screencastButton->setText(tr("Start"));
}

} // namespace settingspage

/*
 * Builds the settings controls for screenshots and videos and writes each change straight into the
 * shared application settings, with no separate step to apply it. The constructor makes the
 * groups, fills the lists and connects the signals last. loadCaptureTab goes the other way, from
 * settings to controls, with signals blocked; the constructor does not call it, so the stored
 * values show once a caller does. The video format decides which codecs are offered, and the
 * interval flag decides which rate box can be edited.
 */
#include "mainwindow/capture/CaptureSettingsControls.h"

#include "application/settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include "application/widgets/FileChooser.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace capture {
namespace {

// The empty size is shown as Auto. It must stay first, because selectSize falls back to entry 0.
const QSize kResolutions[] = {{0, 0},       {1920, 1080}, {1440, 900}, {1366, 768},
                              {1280, 800},  {1024, 768},  {640, 480}};

// The codec table's names a capture type offers.
QStringList codecsFor(int captureType)
{
    // The numbers 2 and 3 are the positions of MP4 and MPEG-2 in the video format box; each of
    // these offers a single codec.
    if (captureType == 2)
        return {QStringLiteral("MPEG-4(2)")};
    if (captureType == 3)
        return {QStringLiteral("MPEG-2")};
    QStringList names;
    for (const app::VideoCodecRow& row : app::videoCodecTable()) {
        // A row with an empty name ends the table, even if more rows follow.
        if (row.name[0] == '\0')
            break;
        const QString name = QString::fromLatin1(row.name);
        // The codecs that belong to MP4 and MPEG-2 are left out of the list that AVI and WMV
        // share.
        if (name != QLatin1String("MPEG-4(2)") && name != QLatin1String("MPEG-2"))
            names << name;
    }
    return names;
}

// The codec name stored when the format is changed: type 2 gives MPEG-4(2), type 3 gives MPEG-2
// and any other number gives XVID MPEG-4.
QString firstCodecFor(int captureType)
{
    return captureType == 2 ? QStringLiteral("MPEG-4(2)") : captureType == 3 ? QStringLiteral("MPEG-2")
                                                                             : QStringLiteral("XVID MPEG-4");
}

// A size that is not in the list selects entry 0: a stored 800 by 600 shows as Auto. The stored
// value itself stays, since loadCaptureTab blocks the box's signals.
void selectSize(QComboBox* box, int width, int height)
{
    const int found = box->findData(QSize(width, height));
    box->setCurrentIndex(found < 0 ? 0 : found);
}

// Returns the object with its own type, so that a widget can be created, named and assigned in one
// expression. The constructor finds the two groups by names set this way.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The read-only folder line and its "..." button, in a widget of their own.
QWidget* folderRow(QWidget* parent, const char* widgetName, const char* layoutName, QLineEdit*& line,
                   QPushButton*& button, const char* lineName, const char* buttonName)
{
    auto* row = named(new QWidget(parent), widgetName);
    auto* layout = new QHBoxLayout(row);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    // line and button are references to the caller's members and are set here. Both widgets are
    // children of row and are deleted with it.
    line = named(new QLineEdit(row), lineName);
    // Read-only, so that the user changes the folder through the button, whose slot stores it;
    // typed text would reach no slot.
    line->setReadOnly(true);
    button = named(new QPushButton(QStringLiteral("..."), row), buttonName);
    button->setFixedWidth(30);
    layout->addWidget(line);
    layout->addWidget(button);
    return row;
}

} // namespace

// The settings are shared and must not be null, as loading and the slots use them without a check.
CaptureSettingsControls::CaptureSettingsControls(std::shared_ptr<app::AppSettings> settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    auto* layout = new QVBoxLayout(this);
    buildScreenshotsGroup();
    buildVideosGroup();
    // The build methods return nothing, so the groups are looked up by object name. A name changed
    // there must be changed here too, or the lookup gives null.
    layout->addWidget(findChild<QGroupBox*>(QStringLiteral("groupBox_Screenshots")));
    layout->addWidget(findChild<QGroupBox*>(QStringLiteral("groupBox_Videos")));
    fillResolutionLists();
    // Gives the box its first list, that of type 0. This works because the box is still empty; a
    // list with more than one entry would be kept.
    fillVideoCodecs(0);
    connectControls();
}

void CaptureSettingsControls::buildScreenshotsGroup()
{
    auto* group = named(new QGroupBox(tr("Screenshots"), this), "groupBox_Screenshots");
    auto* form = new QFormLayout(group);
    form->setObjectName(QStringLiteral("formLayout_8"));
    // The group's own check box is the switch for automatic naming; unchecking it makes Qt disable
    // the folder and format inside.
    m_screenshotAutoNaming = named(new QGroupBox(tr("Automatic Naming"), group), "groupBox_ScreenShotAutoNaming");
    m_screenshotAutoNaming->setCheckable(true);
    auto* naming = new QFormLayout(m_screenshotAutoNaming);
    naming->setObjectName(QStringLiteral("formLayout_7"));
    auto* folderLabel = named(new QLabel(tr("Data Folder"), m_screenshotAutoNaming), "label_ImageFolder");
    folderLabel->setMinimumWidth(91);
    QWidget* folder = folderRow(m_screenshotAutoNaming, "widget_ScreenShotDataFolder", "horizontalLayout_4",
                                m_imageFolder, m_imageFolderBrowse, "lineEdit_ImageFolder", "pushButton_ImageFolderBrowse");
    // The button exists only after folderRow has set the member, so this has to follow that call.
    m_imageFolderBrowse->setMaximumHeight(22);
    naming->addRow(folderLabel, folder);
    m_imageFormat = named(new QComboBox(m_screenshotAutoNaming), "comboBox_ImageFormat");
    // The position in this list is what gets stored as imageType. Reordering the entries would
    // change the meaning of values already stored.
    m_imageFormat->addItems({tr("PNG file (*.png)"), tr("JPEG file (*.jpg)"), tr("TIFF file (*.tif)"), tr("BMP file (*.bmp)")});
    m_imageFormat->setMaxVisibleItems(4);
    naming->addRow(named(new QLabel(tr("Format"), m_screenshotAutoNaming), "label_ImageFormat"), m_imageFormat);
    form->addRow(m_screenshotAutoNaming);
    auto* resolutionLabel = named(new QLabel(tr("Resolution"), group), "label_ImageResolution");
    resolutionLabel->setMinimumWidth(100);
    m_imageResolution = named(new QComboBox(group), "comboBox_ImageResolution");
    form->addRow(resolutionLabel, m_imageResolution);
    m_showPrinterDialog = named(new QCheckBox(tr("Show Printer Dialog for Quick Print (Ctrl + P)"), group),
                                "checkBox_ShowPrinterDialog");
    m_showPrinterDialog->setToolTip(tr("Use default printer when using [Ctrl+P]"));
    form->addRow(m_showPrinterDialog);
}

void CaptureSettingsControls::buildVideosGroup()
{
    auto* group = named(new QGroupBox(tr("Videos"), this), "groupBox_Videos");
    auto* form = new QFormLayout(group);
    form->setObjectName(QStringLiteral("formLayout_2"));
    m_videoAutoNaming = named(new QGroupBox(tr("Automatic Naming"), group), "groupBox_VideoAutoNaming");
    m_videoAutoNaming->setCheckable(true);
    auto* naming = new QFormLayout(m_videoAutoNaming);
    naming->setObjectName(QStringLiteral("formLayout_4"));
    auto* folderLabel = named(new QLabel(tr("Data Folder"), m_videoAutoNaming), "label_VideoFolder");
    folderLabel->setMinimumWidth(91);
    naming->addRow(folderLabel, folderRow(m_videoAutoNaming, "widget_VideoDataFolder", "horizontalLayout", m_videoFolder,
                                          m_videoFolderBrowse, "lineEdit_VideoFolder", "pushButton_VideoFolderBrowse"));
    m_videoFormat = named(new QComboBox(m_videoAutoNaming), "comboBox_VideoFormat");
    // The position is stored as captureType, and codecsFor and firstCodecFor test it for 2 and 3.
    // A change of order here has to be made there as well.
    m_videoFormat->addItems({tr("AVI file (*.avi)"), tr("WMV file (*.wmv)"), tr("MP4 file (*.mp4)"), tr("MPEG-2 file (*.mpg)")});
    m_videoFormat->setMaxVisibleItems(4);
    naming->addRow(named(new QLabel(tr("Format"), m_videoAutoNaming), "label_VideoFormat"), m_videoFormat);
    form->addRow(m_videoAutoNaming);
    m_videoResolution = named(new QComboBox(group), "comboBox_VideoResolution");
    form->addRow(named(new QLabel(tr("Resolution"), group), "label_VideoResolution"), m_videoResolution);

    auto* rates = new QHBoxLayout;
    rates->setObjectName(QStringLiteral("horizontalLayout_8"));
    auto* frames = named(new QLabel(tr("Frames:"), group), "label_Frames");
    frames->setFixedWidth(50);
    m_frequencyLabel = named(new QLabel(tr("Frequency"), group), "label_Frequency");
    m_frequencyLabel->setMaximumWidth(60);
    m_framesPerSecond = named(new QSpinBox(group), "framesPerSecondSpinBox");
    // The range keeps zero out. A stored value beyond it is shown at the nearest limit, so 60
    // appears as 30, while the setting keeps 60 until the box is changed.
    m_framesPerSecond->setRange(1, 30);
    m_framesPerSecond->setValue(10);
    m_framesPerSecond->setSuffix(tr("Hz"));
    // The check box has no text of its own. Its label is a separate widget, so
    // updateVideoRateControls can grey the label while the box stays clickable.
    m_interval = named(new QCheckBox(group), "checkBox_Interval");
    m_intervalLabel = named(new QLabel(tr("Interval"), group), "label_Interval");
    m_framesInterval = named(new QSpinBox(group), "framesIntervalSpinBox");
    // In seconds, so frames can be set at most one hour apart.
    m_framesInterval->setRange(1, 3600);
    m_framesInterval->setValue(10);
    m_framesInterval->setSuffix(tr("s"));
    // The element type is written out because the pointers are of different widget classes, from
    // which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*> {frames, m_frequencyLabel, m_framesPerSecond, m_interval,
                                                       m_intervalLabel, m_framesInterval})
        rates->addWidget(w);
    form->addRow(rates);
    m_videoCodec = named(new QComboBox(group), "comboBox_videoCodec");
    m_videoCodec->setMaxVisibleItems(10);
    form->addRow(named(new QLabel(tr("Video Compression"), group), "label_compression"), m_videoCodec);
}

void CaptureSettingsControls::fillResolutionLists()
{
    for (QComboBox* box : {m_imageResolution, m_videoResolution}) {
        // Clearing a box and adding its first entry both change the current index, which connected
        // slots would take for a choice and store.
        const QSignalBlocker blocker(box);
        box->clear();
        // Each entry carries its size as data, which selectSize and the resolution slots read. The
        // text, such as 1920x1080, is for display and is not parsed.
        for (const QSize& size : kResolutions)
            box->addItem(size.isEmpty() ? tr("Auto") : QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), size);
    }
}

// Group boxes and check boxes are connected by clicked, which setChecked does not send, so setting
// them from code stores nothing. The index, value and text signals also fire on changes made by
// code, which is why filling and loading have to block them.
void CaptureSettingsControls::connectControls()
{
    connect(m_screenshotAutoNaming, &QGroupBox::clicked, this, &CaptureSettingsControls::on_groupBox_ScreenShotAutoNaming_clicked);
    connect(m_imageFolderBrowse, &QPushButton::clicked, this, &CaptureSettingsControls::on_pushButton_ImageFolderBrowse_clicked);
    connect(m_imageFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CaptureSettingsControls::on_comboBox_ImageFormat_currentIndexChanged);
    connect(m_imageResolution, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CaptureSettingsControls::on_comboBox_ImageResolution_currentIndexChanged);
    connect(m_showPrinterDialog, &QCheckBox::clicked, this, &CaptureSettingsControls::on_checkBox_ShowPrinterDialog_clicked);
    connect(m_videoAutoNaming, &QGroupBox::clicked, this, &CaptureSettingsControls::on_groupBox_VideoAutoNaming_clicked);
    connect(m_videoFolderBrowse, &QPushButton::clicked, this, &CaptureSettingsControls::on_pushButton_VideoFolderBrowse_clicked);
    connect(m_videoFormat, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CaptureSettingsControls::on_comboBox_VideoFormat_currentIndexChanged);
    connect(m_videoResolution, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CaptureSettingsControls::on_comboBox_VideoResolution_currentIndexChanged);
    connect(m_framesPerSecond, qOverload<int>(&QSpinBox::valueChanged), this,
            &CaptureSettingsControls::on_framesPerSecondSpinBox_valueChanged);
    connect(m_interval, &QCheckBox::clicked, this, &CaptureSettingsControls::on_checkBox_Interval_clicked);
    connect(m_framesInterval, qOverload<int>(&QSpinBox::valueChanged), this,
            &CaptureSettingsControls::on_framesIntervalSpinBox_valueChanged);
    connect(m_videoCodec, &QComboBox::currentTextChanged, this, &CaptureSettingsControls::on_comboBox_videoCodec_currentIndexChanged);
}

// fromTypeChange tells a changed format from loading; while loading, the stored codec must survive
// so that it can be selected. From AVI to WMV the method returns early, and both the list and the
// stored codec stay. From MP4 to AVI the box holds one entry, so it is refilled.
void CaptureSettingsControls::fillVideoCodecs(int captureType, bool fromTypeChange)
{
    // AVI and WMV share one list: a full list stays with its choice.
    if (m_videoCodec->count() > 1 && (captureType == 0 || captureType == 1))
        return;
    {
        // Filled items leave the first one current without a signal.
        const QSignalBlocker blocker(m_videoCodec);
        m_videoCodec->clear();
        m_videoCodec->addItems(codecsFor(captureType));
        m_videoCodec->setCurrentIndex(0);
    }
    // The fill above was silent, so the codec slot has not run and the setting has to be written
    // here.
    if (fromTypeChange)
        m_settings->dataFolders.video.codecName = firstCodecFor(captureType).toStdString();
}

// Frequency and interval exclude each other: with the interval on, its label and box are enabled
// and those of the frequency are greyed, and the other way round. The flag is read from the
// settings, so it must be stored before this is called.
void CaptureSettingsControls::updateVideoRateControls()
{
    const bool interval = m_settings->dataFolders.video.useFrameInterval;
    m_frequencyLabel->setEnabled(!interval);
    m_framesPerSecond->setEnabled(!interval);
    m_intervalLabel->setEnabled(interval);
    m_framesInterval->setEnabled(interval);
}

// Can be called again whenever the settings have changed elsewhere. The two references point into
// the live settings, so a slot that ran during loading would alter the values still to be read.
void CaptureSettingsControls::loadCaptureTab()
{
    const app::ScreenshotSettings& shots = m_settings->dataFolders.screenshots;
    const app::VideoSettings& video = m_settings->dataFolders.video;
    const QList<QWidget*> controls {m_imageFolder,   m_imageFormat,     m_screenshotAutoNaming, m_showPrinterDialog,
                                    m_imageResolution, m_videoFolder,   m_videoFormat,          m_videoAutoNaming,
                                    m_framesPerSecond, m_interval,      m_framesInterval,       m_videoCodec,
                                    m_videoResolution};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // Without the blockers, moving the format box from 2 to 0 would run its slot, which stores
    // XVID MPEG-4 over the saved codec before that is read below. Each blocker sits behind a
    // pointer because it cannot be copied, and they release the controls when the vector goes at
    // the end.
    for (QWidget* control : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));
    m_imageFolder->setText(QString::fromStdString(shots.folder));
    m_imageFolder->setToolTip(m_imageFolder->text());
    m_videoFolder->setText(QString::fromStdString(video.folder));
    m_videoFolder->setToolTip(m_videoFolder->text());
    m_imageFormat->setCurrentIndex(shots.imageType);
    m_screenshotAutoNaming->setChecked(shots.autoFileName);
    m_showPrinterDialog->setChecked(shots.showPrinterDialog);
    selectSize(m_imageResolution, shots.imageWidth, shots.imageHeight);
    m_videoFormat->setCurrentIndex(video.captureType);
    // Called without the second argument, so the list follows the format and the stored codec name
    // is left alone.
    fillVideoCodecs(video.captureType);
    m_videoAutoNaming->setChecked(video.autoFileName);
    m_framesPerSecond->setValue(int(video.framesPerSecond));
    m_interval->setChecked(video.useFrameInterval);
    m_framesInterval->setValue(int(video.frameIntervalSecs));
    // Needed here because setChecked sends no clicked, so the interval's slot does not run while
    // loading.
    updateVideoRateControls();
    // Has to follow fillVideoCodecs: a box that cannot be edited selects only a text it already
    // holds. A stored name missing from the list leaves the current entry as it is.
    m_videoCodec->setCurrentText(QString::fromStdString(video.codecName));
    selectSize(m_videoResolution, video.videoWidth, video.videoHeight);
}

// Both browse slots take an empty result as no choice and leave the stored folder and the shown
// line as they were.
QString CaptureSettingsControls::chooseFolder(const QString& start)
{
    return filechooser::existingDirectory(nullptr, tr("Select Folder"), start, QFileDialog::ShowDirsOnly);
}

void CaptureSettingsControls::on_groupBox_ScreenShotAutoNaming_clicked(bool checked)
{
    m_settings->dataFolders.screenshots.autoFileName = checked;
}

void CaptureSettingsControls::on_pushButton_ImageFolderBrowse_clicked()
{
    const QString folder = chooseFolder(QString::fromStdString(m_settings->dataFolders.screenshots.folder));
    if (folder.isEmpty())
        return;
    // Stored directly, because no slot here listens to the folder line; setting its text alone
    // would change nothing in the settings.
    m_settings->dataFolders.screenshots.folder = folder.toStdString();
    const QSignalBlocker blocker(m_imageFolder);
    m_imageFolder->setText(folder);
    m_imageFolder->setToolTip(folder);
}

void CaptureSettingsControls::on_comboBox_ImageFormat_currentIndexChanged(int index)
{
    m_settings->dataFolders.screenshots.imageType = index;
}

// The index is not used; the size comes from the entry's data. Auto stores 0 by 0, and 1280x800
// stores a width of 1280 and a height of 800.
void CaptureSettingsControls::on_comboBox_ImageResolution_currentIndexChanged(int)
{
    const QSize size = m_imageResolution->currentData().toSize();
    m_settings->dataFolders.screenshots.imageWidth = size.width();
    m_settings->dataFolders.screenshots.imageHeight = size.height();
}

void CaptureSettingsControls::on_checkBox_ShowPrinterDialog_clicked(bool checked)
{
    m_settings->dataFolders.screenshots.showPrinterDialog = checked;
}

void CaptureSettingsControls::on_groupBox_VideoAutoNaming_clicked(bool checked)
{
    m_settings->dataFolders.video.autoFileName = checked;
}

void CaptureSettingsControls::on_pushButton_VideoFolderBrowse_clicked()
{
    const QString folder = chooseFolder(QString::fromStdString(m_settings->dataFolders.video.folder));
    if (folder.isEmpty())
        return;
    m_settings->dataFolders.video.folder = folder.toStdString();
    const QSignalBlocker blocker(m_videoFolder);
    m_videoFolder->setText(folder);
    m_videoFolder->setToolTip(folder);
}

// Changing from AVI to MP4 passes 2: the type is stored, the list shrinks to MPEG-4(2), and that
// name is stored as the codec, so that format and codec change together.
void CaptureSettingsControls::on_comboBox_VideoFormat_currentIndexChanged(int index)
{
    m_settings->dataFolders.video.captureType = index;
    fillVideoCodecs(index, true);
}

void CaptureSettingsControls::on_comboBox_VideoResolution_currentIndexChanged(int)
{
    // Read from the entry's data as for screenshots, so Auto is stored as 0 by 0 here too.
    const QSize size = m_videoResolution->currentData().toSize();
    m_settings->dataFolders.video.videoWidth = size.width();
    m_settings->dataFolders.video.videoHeight = size.height();
}

void CaptureSettingsControls::on_framesPerSecondSpinBox_valueChanged(int value)
{
    // The box's range starts at 1, so the conversion to unsigned cannot wrap around.
    m_settings->dataFolders.video.framesPerSecond = unsigned(value);
}

void CaptureSettingsControls::on_checkBox_Interval_clicked(bool checked)
{
    // Stored before the update, since updateVideoRateControls reads the setting and not the check
    // box.
    m_settings->dataFolders.video.useFrameInterval = checked;
    updateVideoRateControls();
}

void CaptureSettingsControls::on_framesIntervalSpinBox_valueChanged(int value)
{
    // Never below 1 because of the box's range, so this conversion is exact as well.
    m_settings->dataFolders.video.frameIntervalSecs = unsigned(value);
}

// Connected to currentTextChanged, so it receives the codec's name and not its index. It runs for
// a choice in the box, as filling and loading block the signal.
void CaptureSettingsControls::on_comboBox_videoCodec_currentIndexChanged(const QString& text)
{
    m_settings->dataFolders.video.codecName = text.toStdString();
}

} // namespace capture

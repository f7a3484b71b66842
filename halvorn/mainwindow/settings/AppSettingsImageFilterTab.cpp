// The settings page's "Lumora" tab: the image filter the imaging sonars run
// over their frames with the parameters of each filter, and the writing of
// rendered images to files during a log replay. Everything it edits is a
// project setting; a filter change is announced by one of two signals.
#include "mainwindow/settings/AppSettingsWidget.h"

#include "mainwindow/settings/AppSettingsControls.h"

#include "application/project/ProjectSettings.h"
#include "devicesettings/ImageFilteringSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace settingspage {
namespace {

using Filtering = devset::ImageFilteringSettings;

// The range also decides the first value: a new spin box holds 0, so a range of 50 to 2000 moves
// it to 50, while one of 0 to 100 leaves it at 0. The step applies to the arrows and the wheel,
// not to typed numbers.
QSpinBox* intBox(QWidget* parent, const char* name, int low, int high, int step, const QString& suffix)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

// The kernel record of a kernel filter type (1 to 5); null for the others.
devset::KernelFilterParameters* kernelOf(Filtering& filtering, int type)
{
    // The result points into the record passed in, so writing through it changes the project
    // setting itself. Background estimation and non-local means keep their parameters in records
    // of their own and end in the null case, which callers have to check for.
    switch (type) {
    case Filtering::eConvolution2D: return &filtering.convolution2D;
    case Filtering::eAverage: return &filtering.average;
    case Filtering::eGaussian: return &filtering.gaussian;
    case Filtering::eMedian: return &filtering.median;
    case Filtering::eBilateral: return &filtering.bilateral;
    default: return nullptr;
    }
}

} // namespace

// Only creates the widgets. Connecting and loading use the members set here, so this has to run
// first. The tab has no parent yet, so ownership of it passes to the caller, and the widgets
// inside go with the tab.
QWidget* AppSettingsWidget::buildImageFilterTab()
{
    auto* tab = named(new QWidget, "tabLumora");
    auto* layout = new QVBoxLayout(tab);

    auto* filterGroup = named(new QGroupBox(tr("Image Filter"), tab), "groupBox_imageFilter");
    auto* filterLayout = new QVBoxLayout(filterGroup);
    m_imageFilter = named(new QComboBox(filterGroup), "comboBox_imageFilter");
    // A chosen entry's index is cast directly to the filter type, and loading casts the type back
    // to an index. The order here therefore has to follow the enumeration; a new filter put in the
    // middle of one alone would shift the meaning of the entries after it.
    m_imageFilter->addItems({tr("Background Estimation"), tr("2D Convolution"), tr("Average"), tr("Gaussian"),
                             tr("Median"), tr("Bilateral"), tr("Non-local Means Denoising")});
    filterLayout->addWidget(m_imageFilter);
    m_filterPages = named(new QStackedWidget(filterGroup), "stackedWidget_imageFiltering");
    filterLayout->addWidget(m_filterPages);

    // Pages are numbered in the order of these calls: 0 background estimation, 1 smoothing, 2
    // denoising. The widget(0) to widget(2) lookups below and the page choice in
    // loadImageFilterSettings depend on that order. The form layout is returned, so the page
    // widget itself is fetched by index.
    const auto page = [&](const char* name) {
        auto* widget = named(new QWidget(m_filterPages), name);
        m_filterPages->addWidget(widget);
        return new QFormLayout(widget);
    };
    // The label is made by hand because addRow with a plain text would create one without an
    // object name. It takes the parent of its box, so both sit on the same page.
    const auto row = [](QFormLayout* form, const char* labelName, const QString& text, QWidget* box) {
        form->addRow(named(new QLabel(text, box->parentWidget()), labelName), box);
    };

    QFormLayout* background = page("backgroundEstimationPage");
    QWidget* backgroundPage = m_filterPages->widget(0);
    m_backgroundFrames = intBox(backgroundPage, "spinBox_backgroundEstimationFilterNumFrames", 1, 2000, 2,
                                tr(" frames"));
    row(background, "label_backgroundEstimationFilterNumFrames", tr("Number of Frames to Estimate"),
        m_backgroundFrames);
    m_backgroundThreshold = intBox(backgroundPage, "spinBox_backgroundEstimationFilterResetThreshold", 0, 100, 2,
                                   QStringLiteral("%"));
    row(background, "label_backgroundEstimationFilterResetThreshold", tr("Size Change Threshold for Filter Reset"),
        m_backgroundThreshold);

    // One page with one box serves all five kernel filters. Which filter's size it shows and edits
    // follows from the type stored in the project, not from anything kept in the widgets.
    QFormLayout* smoothing = page("smoothingFilterPage");
    // Starting at 1 with a step of 2, the arrows go through odd sizes: 1, 3, 5 and on to 99.
    m_kernelSize = intBox(m_filterPages->widget(1), "spinBox_smoothingFilterKernelSize", 1, 99, 2, QString());
    row(smoothing, "label_smoothingFilterKernelSize", tr("Kernel Size"), m_kernelSize);

    QFormLayout* denoising = page("fastNlMeansDenoisingPage");
    QWidget* denoisingPage = m_filterPages->widget(2);
    m_filterStrength = named(new QDoubleSpinBox(denoisingPage), "doubleSpinBox_fastNlMeansDenoisingFilterStrength");
    m_filterStrength->setRange(0.0, 100.0);
    // With one decimal, a stored strength of 3.14 is shown as 3.1. Loading runs with signals
    // blocked, so the record keeps 3.14 until the user changes the box.
    m_filterStrength->setDecimals(1);
    m_filterStrength->setSingleStep(1.0);
    row(denoising, "label_fastNlMeansDenoisingFilterStrength", tr("Filter Strength"), m_filterStrength);
    m_templateSize = intBox(denoisingPage, "spinBox_fastNlMeansDenoisingTemplateWindowSize", 0, 100, 2, QString());
    row(denoising, "label_fastNlMeansDenoisingTemplateWindowSize", tr("Template Window Size"), m_templateSize);
    m_searchSize = intBox(denoisingPage, "spinBox_fastNlMeansDenoisingSearchWindowSize", 0, 100, 2, QString());
    row(denoising, "label_fastNlMeansDenoisingSearchWindowSize", tr("Search Window Size"), m_searchSize);
    layout->addWidget(filterGroup);

    // The group is kept as a member because setLiveData shows and hides it as a whole.
    m_logReplay = named(new QGroupBox(tr("Log Replay"), tab), "logReplayGroupBox_2");
    auto* replay = new QFormLayout(m_logReplay);
    m_extractImages = named(new QCheckBox(tr("Extract Images to File"), m_logReplay), "checkBox_extractImages");
    replay->addRow(m_extractImages);
    m_extractFrameSize = intBox(m_logReplay, "spinBox_extractImageFrameSize", 50, 2000, 2, tr(" pixels"));
    replay->addRow(named(new QLabel(tr("Frame Size"), m_logReplay), "label_extractImageFrameSize"), m_extractFrameSize);
    auto* folderRow = new QHBoxLayout;
    m_extractFolder = named(new QLineEdit(m_logReplay), "lineEdit_extractImagesFolder");
    m_extractFolderBrowse =
        named(new QPushButton(QStringLiteral("..."), m_logReplay), "pushButton_extractImagesFolderBrowse");
    m_extractFolderBrowse->setFixedWidth(30);
    folderRow->addWidget(m_extractFolder);
    folderRow->addWidget(m_extractFolderBrowse);
    replay->addRow(named(new QLabel(tr("Image Folder"), m_logReplay), "label_extractImagesFolder"), folderRow);
    layout->addWidget(m_logReplay);
    layout->addWidget(buildTargetDatabaseGroup(tab));
    layout->addWidget(buildTrainedModelsGroup(tab));
    // The stretch takes up the spare height, so the groups stay together at the top of a tall tab.
    layout->addStretch(1);
    return tab;
}

// Call it once for a built tab: Qt does not merge repeated connections, so a second call would
// make one edit run its handler twice and announce the change twice.
void AppSettingsWidget::connectImageFilterTab()
{
    // In Qt versions where valueChanged and currentIndexChanged also have a text overload, the
    // plain member address is ambiguous, so the int form is picked explicitly.
    const auto intChanged = qOverload<int>(&QSpinBox::valueChanged);
    connect(m_imageFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_imageFilter_currentIndexChanged);
    connect(m_backgroundFrames, intChanged, this,
            &AppSettingsWidget::on_spinBox_backgroundEstimationFilterNumFrames_valueChanged);
    connect(m_backgroundThreshold, intChanged, this,
            &AppSettingsWidget::on_spinBox_backgroundEstimationFilterResetThreshold_valueChanged);
    connect(m_kernelSize, intChanged, this, &AppSettingsWidget::on_spinBox_smoothingFilterKernelSize_valueChanged);
    connect(m_filterStrength, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &AppSettingsWidget::on_doubleSpinBox_fastNlMeansDenoisingFilterStrength_valueChanged);
    connect(m_templateSize, intChanged, this,
            &AppSettingsWidget::on_spinBox_fastNlMeansDenoisingTemplateWindowSize_valueChanged);
    connect(m_searchSize, intChanged, this,
            &AppSettingsWidget::on_spinBox_fastNlMeansDenoisingSearchWindowSize_valueChanged);
    // The clicked signal comes from user action and not from setChecked, so this handler runs for
    // real clicks alone.
    connect(m_extractImages, &QCheckBox::clicked, this, &AppSettingsWidget::on_checkBox_extractImages_clicked);
    connect(m_extractFrameSize, intChanged, this, &AppSettingsWidget::on_spinBox_extractImageFrameSize_valueChanged);
    connect(m_extractFolderBrowse, &QPushButton::clicked, this,
            &AppSettingsWidget::on_pushButton_extractImagesFolderBrowse_clicked);
}

// Copies the project's filter record into the widgets. It also runs after each accepted filter
// change, because the kernel size box then has to show another record. A stored number outside a
// box's range appears clamped, for example a kernel size of 0 as 1, while the record stays as it
// was.
void AppSettingsWidget::loadImageFilterSettings()
{
    Filtering& filtering = m_project->record<Filtering>();
    const int type = static_cast<int>(filtering.type);
    // Unblocked, a changed index would enter the change handler, which announces a new filter and
    // calls this method again.
    setBlocked(m_imageFilter, [&] { m_imageFilter->setCurrentIndex(type); });
    // The seven types share three pages. Background estimation gets page 0, non-local means page
    // 2, and the rest page 1, so going from Average to Median changes the number shown but not the
    // page.
    m_filterPages->setCurrentIndex(type == Filtering::eBackgroundEstimation  ? 0
                                   : type == Filtering::eNonLocalMeansDenoising ? 2
                                                                               : 1);
    setBlocked(m_backgroundFrames, [&] { m_backgroundFrames->setValue(int(filtering.background.numFrames)); });
    setBlocked(m_backgroundThreshold,
               [&] { m_backgroundThreshold->setValue(int(filtering.background.sizeChangedThreshold)); });
    // For the two filters without a kernel the box keeps its former number, which is not seen
    // because its page is not the current one.
    if (const devset::KernelFilterParameters* kernel = kernelOf(filtering, type))
        setBlocked(m_kernelSize, [&] { m_kernelSize->setValue(int(kernel->kernelSize)); });
    // These fields belong to one filter alone, so they are filled whatever type is chosen, as the
    // background fields above are.
    setBlocked(m_filterStrength, [&] { m_filterStrength->setValue(double(filtering.nonLocalMeans.filterStrength)); });
    setBlocked(m_templateSize, [&] { m_templateSize->setValue(int(filtering.nonLocalMeans.templateSize)); });
    setBlocked(m_searchSize, [&] { m_searchSize->setValue(int(filtering.nonLocalMeans.searchSize)); });
}

// Fills the replay group from the project's display settings, apart from the filter record, so a
// filter change does not need to touch it.
void AppSettingsWidget::loadLogReplayGroup()
{
    const app::AppDisplaySettings& display = m_project->display;
    setBlocked(m_extractImages, [&] { m_extractImages->setChecked(display.extractImagesFromLog); });
    setBlocked(m_extractFrameSize, [&] { m_extractFrameSize->setValue(int(display.extractImagesFrameSize)); });
    setBlocked(m_extractFolder, [&] { m_extractFolder->setText(QString::fromStdString(display.extractImagesFolder)); });
}

// Hiding the group leaves its stored settings alone: a ticked extraction box is still ticked when
// the group shows again.
void AppSettingsWidget::setLiveData(bool live)
{
    m_liveData = live;
    // Rendered images are written only while a log is replayed.
    m_logReplay->setVisible(!live);
}

void AppSettingsWidget::on_comboBox_imageFilter_currentIndexChanged(int index)
{
    // A combo box reports index -1 when it has no current entry. Without this check that number
    // would be cast to a filter type and stored in the project.
    if (index < Filtering::eBackgroundEstimation || index > Filtering::eNonLocalMeansDenoising)
        return;
    // The type is stored before the signal goes out, so a directly connected receiver that reads
    // the project finds the new filter.
    m_project->record<Filtering>().type = static_cast<Filtering::EImageFilteringType>(index);
    emit setImageFilteringTypeChanged();
    // Brings up the new filter's page and its own values. If Average has kernel size 5 and
    // Gaussian 9, switching between them moves the box from 5 to 9; as the box is blocked
    // meanwhile, no parameter change is announced on top of the type change.
    loadImageFilterSettings();
}

// Like the other parameter handlers, it writes the record first and signals second, so receivers
// see the new value. The box starts at 1, so the cast to unsigned never meets a negative number.
void AppSettingsWidget::on_spinBox_backgroundEstimationFilterNumFrames_valueChanged(int value)
{
    m_project->record<Filtering>().background.numFrames = static_cast<std::uint32_t>(value);
    emit setImageFilteringParametersChanged();
}

void AppSettingsWidget::on_spinBox_backgroundEstimationFilterResetThreshold_valueChanged(int value)
{
    // The percentage is stored as a whole number, so 25% becomes 25 and not 0.25.
    m_project->record<Filtering>().background.sizeChangedThreshold = static_cast<std::uint32_t>(value);
    emit setImageFilteringParametersChanged();
}

void AppSettingsWidget::on_spinBox_smoothingFilterKernelSize_valueChanged(int value)
{
    Filtering& filtering = m_project->record<Filtering>();
    // The box does not know whose size it holds, so the stored type picks the record. The type
    // handler stores the type before it reloads the box, which keeps the two in step: an edit made
    // after switching to Median lands in the median record.
    if (devset::KernelFilterParameters* kernel = kernelOf(filtering, static_cast<int>(filtering.type)))
        kernel->kernelSize = static_cast<std::uint32_t>(value);
    emit setImageFilteringParametersChanged();
}

void AppSettingsWidget::on_doubleSpinBox_fastNlMeansDenoisingFilterStrength_valueChanged(double value)
{
    // Narrowing to float makes a value such as 0.1 slightly inexact; the box rounds to one decimal
    // when it is loaded, so the user sees 0.1 again.
    m_project->record<Filtering>().nonLocalMeans.filterStrength = static_cast<float>(value);
    emit setImageFilteringParametersChanged();
}

void AppSettingsWidget::on_spinBox_fastNlMeansDenoisingTemplateWindowSize_valueChanged(int value)
{
    m_project->record<Filtering>().nonLocalMeans.templateSize = static_cast<std::uint32_t>(value);
    emit setImageFilteringParametersChanged();
}

void AppSettingsWidget::on_spinBox_fastNlMeansDenoisingSearchWindowSize_valueChanged(int value)
{
    m_project->record<Filtering>().nonLocalMeans.searchSize = static_cast<std::uint32_t>(value);
    emit setImageFilteringParametersChanged();
}

// Stored without a signal, unlike the filter edits: a receiver of the two filter signals hears
// nothing of it.
void AppSettingsWidget::on_checkBox_extractImages_clicked(bool checked)
{
    m_project->display.extractImagesFromLog = checked;
}

void AppSettingsWidget::on_spinBox_extractImageFrameSize_valueChanged(int value)
{
    m_project->display.extractImagesFrameSize = static_cast<unsigned>(value);
}

void AppSettingsWidget::on_pushButton_extractImagesFolderBrowse_clicked()
{
    // A reference to the project's own string, so the assignment at the end is what changes the
    // setting.
    std::string& stored = m_project->display.extractImagesFolder;
    const QString chosen = m_dialogs.folder(tr("Folder to Store Extracted Images"), QString::fromStdString(stored));
    // An empty result means that no folder was chosen and keeps the old one. Choosing the same
    // folder again also changes nothing.
    if (chosen.isEmpty() || chosen.toStdString() == stored)
        return;
    setBlocked(m_extractFolder, [&] { m_extractFolder->setText(chosen); });
    stored = chosen.toStdString();
}

} // namespace settingspage

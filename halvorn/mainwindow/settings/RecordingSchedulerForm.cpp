/*
 * Builds the dialog's controls in code, fills them from the shared data-logging record at the end
 * of the constructor, and copies them back on OK. Editing touches only the controls, so a
 * cancelled form that is shown again still has the cancelled edits. OK runs two slots in the order
 * they were connected: QDialog::accept hides the form, then the store slot writes all six values
 * and emits the change signal, even if no value differs.
 */
#include "mainwindow/settings/RecordingSchedulerForm.h"

#include "mainwindow/settings/AppSettingsControls.h"

#include "application/settings/AppSettings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>

namespace settingspage {
namespace {

// The label sits at a fixed place in its parent and in no layout, so the caller must leave room
// for it; the parent owns it.
QLabel* placedLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    return label;
}

} // namespace

RecordingSchedulerForm::RecordingSchedulerForm(std::shared_ptr<app::AppSettings> settings, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("RecordingSchedulerForm"));
    setWindowTitle(tr("Recording Options"));
    setModal(true);
    resize(432, 212);
    auto* grid = named(new QGridLayout(this), "gridLayout");

    // The page's tests look these controls up by object name with findChild, so a renamed control
    // must be renamed there too.
    m_schedule = named(new QGroupBox(tr("Recording Schedule"), this), "groupBox_RecordingSchedule");
    m_schedule->setCheckable(true);
    m_schedule->setChecked(false);
    // The children are placed by hand and give the group no size hint. The time edits end at 40 +
    // 22 = 62, which 72 leaves room for.
    m_schedule->setMinimumHeight(72);
    placedLabel(m_schedule, "label_startRecording", tr("Start"), QRect(20, 20, 51, 16));
    placedLabel(m_schedule, "label_2", tr("End"), QRect(200, 20, 47, 13));
    m_start = named(new QTimeEdit(m_schedule), "timeEdit_startRecording");
    m_start->setGeometry(20, 40, 118, 22);
    m_stop = named(new QTimeEdit(m_schedule), "timeEdit_stopRecording");
    m_stop->setGeometry(200, 40, 118, 22);
    grid->addWidget(m_schedule, 0, 0);

    m_rolling = named(new QGroupBox(tr("Rolling Data Retention"), this), "groupBox_RollingDataRetention");
    m_rolling->setCheckable(true);
    m_rolling->setChecked(false);
    m_rolling->setMinimumHeight(62);
    auto* row = named(new QWidget(m_rolling), "widget");
    row->setGeometry(20, 30, 376, 22);
    auto* rowLayout = named(new QHBoxLayout(row), "horizontalLayout");
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* deleteLabel = named(new QLabel(tr("Delete data without targets after "), row), "label_deleteData");
    deleteLabel->setMaximumWidth(170);
    m_days = named(new QSpinBox(row), "spinBox_days");
    m_days->setFixedWidth(50);
    // The box clamps what it is given: a stored 9 days would show as 5, and OK would then store 5.
    m_days->setRange(0, 5);
    m_days->setValue(1);
    auto* daysLabel = named(new QLabel(tr("days"), row), "label_days");
    daysLabel->setMaximumWidth(30);
    m_hours = named(new QSpinBox(row), "spinBox_hours");
    m_hours->setFixedWidth(50);
    m_hours->setRange(0, 23);
    auto* hoursLabel = named(new QLabel(tr("hours"), row), "label_hours");
    hoursLabel->setMaximumWidth(30);
    // A braced list needs one element type, hence the casts to QWidget*. The order of the list is
    // the order on screen, from left to right.
    for (QWidget* w : {static_cast<QWidget*>(deleteLabel), static_cast<QWidget*>(m_days),
                       static_cast<QWidget*>(daysLabel), static_cast<QWidget*>(m_hours),
                       static_cast<QWidget*>(hoursLabel)})
        rowLayout->addWidget(w);
    grid->addWidget(m_rolling, 1, 0);

    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "buttonBox");
    grid->addWidget(m_buttons, 2, 0);
    // Connected before the store slot, so the form is already hidden when the change is announced.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &RecordingSchedulerForm::on_buttonBox_accepted);

    // Must come after the controls are created, as it uses six of them through their pointers.
    loadValues();
    // Drops the "?" button from the title bar. Setting window flags hides a visible window, which
    // has no effect this early.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void RecordingSchedulerForm::loadValues()
{
    const app::LoggerDataSettings& logging = m_settings->dataFolders.logging;
    setBlocked(m_schedule, [&] { m_schedule->setChecked(logging.scheduler.enabled); });
    // An invalid stored time leaves the edit at its initial time.
    setBlocked(m_start, [&] {
        if (logging.scheduler.startTime.isValid())
            m_start->setTime(logging.scheduler.startTime);
    });
    setBlocked(m_stop, [&] {
        if (logging.scheduler.endTime.isValid())
            m_stop->setTime(logging.scheduler.endTime);
    });
    setBlocked(m_rolling, [&] { m_rolling->setChecked(logging.rolling.enabled); });
    setBlocked(m_days, [&] { m_days->setValue(static_cast<int>(logging.rolling.days)); });
    setBlocked(m_hours, [&] { m_hours->setValue(static_cast<int>(logging.rolling.hours)); });
}

// The name fits Qt's on_object_signal pattern, but the connection is made by hand in the
// constructor. Calling connectSlotsByName as well would run this slot twice for one OK.
void RecordingSchedulerForm::on_buttonBox_accepted()
{
    app::LoggerDataSettings& logging = m_settings->dataFolders.logging;
    logging.scheduler.enabled = m_schedule->isChecked();
    // The edit holds a valid time even where the stored one was invalid, so after one OK the
    // record has valid times.
    logging.scheduler.startTime = m_start->time();
    logging.scheduler.endTime = m_stop->time();
    logging.rolling.enabled = m_rolling->isChecked();
    // The box's range starts at 0, so the cast to unsigned cannot wrap.
    logging.rolling.days = static_cast<unsigned>(m_days->value());
    logging.rolling.hours = static_cast<unsigned>(m_hours->value());
    emit setAdvancedRecordingOptionsChanged();
}

} // namespace settingspage

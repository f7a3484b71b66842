/*
 * Adds a label and two check boxes below the widgets of Qt's own file dialog, and lets one dialog
 * object serve repeated questions. The constructor and reuse() leave the boxes in the same
 * starting state, while the label's text arrives separately through setExportedDevice().
 */
#include "mainwindow/logging/VQFtoSEGYFileDialog.h"

#include "logger/segy/SegyLogRecords.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

VQFtoSEGYFileDialog::VQFtoSEGYFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                         const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // Widgets can be added to the dialog's own layout only when it is not the platform's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_exportedDeviceLabel = new QLabel(this);
    m_exportedDeviceLabel->setObjectName(QStringLiteral("exportedDeviceLabel"));
    m_exportedDeviceLabel->setWordWrap(true);
    m_sampleIntervalCheckBox = new QCheckBox(tr("Sample interval as return time"), this);
    m_sampleIntervalCheckBox->setObjectName(QStringLiteral("sampleIntervalCheckBox"));
    m_fixedRangeCheckBox = new QCheckBox(tr("Fixed range output"), this);
    m_fixedRangeCheckBox->setObjectName(QStringLiteral("fixedRangeCheckBox"));
    m_fixedRangeCheckBox->setChecked(true);
    // If the layout is not a grid, the three widgets still exist as children, so the member
    // pointers stay valid, but they are not arranged.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    auto* row = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_exportedDeviceLabel);
    boxes->addWidget(m_sampleIntervalCheckBox);
    boxes->addWidget(m_fixedRangeCheckBox);
    row->addLayout(boxes);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));
    // Rows count from 0, so rowCount() is the index just past the last row; the new row spans all
    // columns.
    grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
}

QString VQFtoSEGYFileDialog::exportedDeviceText(const segy::ProfilerSettings& profiler)
{
    // This tests whether an id is present, not its value: an id of 0 still counts as given.
    if (!profiler.deviceId)
        return tr("The log set's configuration names no profiler's id: the scans of every profiler node up to 19 are exported");
    const QString label = QString::fromStdString(profiler.label);
    // Label "SBP" with id 7 gives "Exports the scans of 'SBP' (id 7)"; an empty label puts the
    // unquoted general name there.
    return tr("Exports the scans of %1 (id %2)")
        .arg(label.isEmpty() ? tr("the sub-bottom profiler") : QStringLiteral("'%1'").arg(label))
        .arg(*profiler.deviceId);
}

void VQFtoSEGYFileDialog::setExportedDevice(const QString& text)
{
    m_exportedDeviceLabel->setText(text);
    m_exportedDeviceLabel->setVisible(!text.isEmpty());
}

// The parent matters only on the first call, which also sets the caller's pointer. Later calls
// leave the exported device's label as it was, so setExportedDevice() has to follow when the
// device changes.
VQFtoSEGYFileDialog& VQFtoSEGYFileDialog::reuse(VQFtoSEGYFileDialog*& kept, QWidget* parent, const QString& caption,
                                                const QString& proposed, const QString& filter)
{
    if (!kept)
        return *(kept = new VQFtoSEGYFileDialog(parent, caption, proposed, filter));
    kept->setWindowTitle(caption);
    kept->setNameFilter(filter);
    const QFileInfo file(proposed);
    // "/data/out.sgy" is split into the folder "/data" and the name "out.sgy"; the folder comes
    // first because the bare name is then looked up in it.
    kept->setDirectory(file.absolutePath());
    kept->selectFile(file.fileName());
    // These two values must match the constructor's, or the first and later openings would offer
    // different defaults.
    kept->m_sampleIntervalCheckBox->setChecked(false);
    kept->m_fixedRangeCheckBox->setChecked(true);
    return *kept;
}

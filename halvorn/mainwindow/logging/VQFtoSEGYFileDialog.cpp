#include "mainwindow/logging/VQFtoSEGYFileDialog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

VQFtoSEGYFileDialog::VQFtoSEGYFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                         const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // Widgets can be added to the dialog's own layout only when it is not the platform's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_sampleIntervalCheckBox = new QCheckBox(tr("Sample interval as return time"), this);
    m_sampleIntervalCheckBox->setObjectName(QStringLiteral("sampleIntervalCheckBox"));
    m_fixedRangeCheckBox = new QCheckBox(tr("Fixed range output"), this);
    m_fixedRangeCheckBox->setObjectName(QStringLiteral("fixedRangeCheckBox"));
    m_fixedRangeCheckBox->setChecked(true);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    auto* row = new QHBoxLayout;
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_sampleIntervalCheckBox);
    boxes->addWidget(m_fixedRangeCheckBox);
    row->addLayout(boxes);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));
    grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
}

VQFtoSEGYFileDialog& VQFtoSEGYFileDialog::reuse(VQFtoSEGYFileDialog*& kept, QWidget* parent, const QString& caption,
                                                const QString& proposed, const QString& filter)
{
    if (!kept)
        return *(kept = new VQFtoSEGYFileDialog(parent, caption, proposed, filter));
    kept->setWindowTitle(caption);
    kept->setNameFilter(filter);
    const QFileInfo file(proposed);
    kept->setDirectory(file.absolutePath());
    kept->selectFile(file.fileName());
    kept->m_sampleIntervalCheckBox->setChecked(false);
    kept->m_fixedRangeCheckBox->setChecked(true);
    return *kept;
}

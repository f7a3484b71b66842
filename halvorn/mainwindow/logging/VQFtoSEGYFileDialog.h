#pragma once
// The save dialog of the SEG-Y export with its two options below the file
// list; the caller reads them after the dialog is accepted. Above the options
// it says which device's scans are exported.

#include <QFileDialog>

class QCheckBox;
class QLabel;

namespace segy {
struct ProfilerSettings;
}

class VQFtoSEGYFileDialog : public QFileDialog {
    Q_OBJECT
public:
    VQFtoSEGYFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

    // The dialog kept in `kept` (made as the parent's child on first use),
    // asking afresh: a dialog destroyed after each answer would save Qt's
    // state to the disk on the GUI thread each time.
    static VQFtoSEGYFileDialog& reuse(VQFtoSEGYFileDialog*& kept, QWidget* parent, const QString& caption,
                                      const QString& proposed, const QString& filter);

    // What the export takes from the log set: the profiler its configuration lists.
    static QString exportedDeviceText(const segy::ProfilerSettings& profiler);
    void setExportedDevice(const QString& text);

    QLabel* m_exportedDeviceLabel = nullptr;
    QCheckBox* m_sampleIntervalCheckBox = nullptr;
    QCheckBox* m_fixedRangeCheckBox = nullptr;
};

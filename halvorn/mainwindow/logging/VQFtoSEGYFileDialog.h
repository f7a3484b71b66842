#pragma once
// The save dialog of the SEG-Y export with its two options below the file
// list; the caller reads them after the dialog is accepted.

#include <QFileDialog>

class QCheckBox;

class VQFtoSEGYFileDialog : public QFileDialog {
    Q_OBJECT
public:
    VQFtoSEGYFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

    // The dialog kept in `kept` (made as the parent's child on first use),
    // asking afresh: a dialog destroyed after each answer would save Qt's
    // state to the disk on the GUI thread each time.
    static VQFtoSEGYFileDialog& reuse(VQFtoSEGYFileDialog*& kept, QWidget* parent, const QString& caption,
                                      const QString& proposed, const QString& filter);

    QCheckBox* m_sampleIntervalCheckBox = nullptr;
    QCheckBox* m_fixedRangeCheckBox = nullptr;
};

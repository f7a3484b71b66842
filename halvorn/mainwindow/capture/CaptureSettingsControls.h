#pragma once
// The Screenshots and Videos groups of the settings page's Capture tab. Every
// control writes its value into the application settings at once; loading
// sets the controls with their signals blocked, so a load writes nothing.

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace app {
class AppSettings;
}

namespace capture {

class CaptureSettingsControls : public QWidget {
    Q_OBJECT
public:
    explicit CaptureSettingsControls(std::shared_ptr<app::AppSettings> settings, QWidget* parent = nullptr);

    // Sets every control from the settings.
    void loadCaptureTab();

    // Offers the codecs of a capture type; fromTypeChange also makes the
    // type's first codec the chosen one.
    void fillVideoCodecs(int captureType, bool fromTypeChange = false);
    void updateVideoRateControls();

public slots:
    void on_groupBox_ScreenShotAutoNaming_clicked(bool checked);
    void on_pushButton_ImageFolderBrowse_clicked();
    void on_comboBox_ImageFormat_currentIndexChanged(int index);
    void on_comboBox_ImageResolution_currentIndexChanged(int index);
    void on_checkBox_ShowPrinterDialog_clicked(bool checked);
    void on_groupBox_VideoAutoNaming_clicked(bool checked);
    void on_pushButton_VideoFolderBrowse_clicked();
    void on_comboBox_VideoFormat_currentIndexChanged(int index);
    void on_comboBox_VideoResolution_currentIndexChanged(int index);
    void on_framesPerSecondSpinBox_valueChanged(int value);
    void on_checkBox_Interval_clicked(bool checked);
    void on_framesIntervalSpinBox_valueChanged(int value);
    void on_comboBox_videoCodec_currentIndexChanged(const QString& text);

private:
    void buildScreenshotsGroup();
    void buildVideosGroup();
    void fillResolutionLists();
    void connectControls();
    // The folder chooser of both browse buttons; empty when cancelled.
    QString chooseFolder(const QString& start);

    std::shared_ptr<app::AppSettings> m_settings;
    QGroupBox* m_screenshotAutoNaming = nullptr;
    QLineEdit* m_imageFolder = nullptr;
    QPushButton* m_imageFolderBrowse = nullptr;
    QComboBox* m_imageFormat = nullptr;
    QComboBox* m_imageResolution = nullptr;
    QCheckBox* m_showPrinterDialog = nullptr;
    QGroupBox* m_videoAutoNaming = nullptr;
    QLineEdit* m_videoFolder = nullptr;
    QPushButton* m_videoFolderBrowse = nullptr;
    QComboBox* m_videoFormat = nullptr;
    QComboBox* m_videoResolution = nullptr;
    QLabel* m_frequencyLabel = nullptr;
    QSpinBox* m_framesPerSecond = nullptr;
    QCheckBox* m_interval = nullptr;
    QLabel* m_intervalLabel = nullptr;
    QSpinBox* m_framesInterval = nullptr;
    QComboBox* m_videoCodec = nullptr;
};

} // namespace capture

#pragma once
// Overlay colours, the annotation and cursor-report serial outputs and the
// extraction of images from logs; stored in the project's "application" node as
// "display_settings".

#include <boost/property_tree/ptree_fwd.hpp>

#include <QColor>
#include <QObject>

#include <string>

namespace app {

class AppDisplaySettings : public QObject {
    Q_OBJECT
public:
    explicit AppDisplaySettings(QObject* parent = nullptr);

    QColor regionColour;
    QColor textColour;
    std::string annotatePort;
    int annotateBaudRate = 0;
    bool disableChangeConfirmations = false;
    bool cursorReportingOn = false;
    std::string cursorOutputPort;
    int cursorOutputBaudRate = 0;
    bool extractImagesFromLog = false;
    std::string extractImagesFolder;
    unsigned extractImagesFrameSize = 0;

    // Keeps the two port names.
    void setDefaults();
    void save(boost::property_tree::ptree& application) const;
    void load(const boost::property_tree::ptree& application);

signals:
    void regionColourChanged(QColor& regionColour);
    void textColourChanged(QColor& textColour);

public slots:
    void onSetRegionColour(QColor& regionColour);
    void onSetTextColour(QColor& textColour);
    void onSetDisableChangeConfirmation(bool& disabled);
    void onSetCursorReportingOn(bool& enabled);
};

} // namespace app

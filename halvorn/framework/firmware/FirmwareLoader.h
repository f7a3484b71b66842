#pragma once
// Scans the firmware registry once on a thread of its own at start-up, so the
// main window is built meanwhile. Queries made early on a worker thread wait
// for the scan; those of the GUI thread answer at once from what is published.

#include <QObject>
#include <QThread>

namespace gui {

class FirmwareRegistry;

class FirmwareLoaderWorker : public QObject {
    Q_OBJECT
public:
    explicit FirmwareLoaderWorker(FirmwareRegistry& registry) : m_registry(registry) {}
public slots:
    void load();
signals:
    void finished(bool loaded);
private:
    FirmwareRegistry& m_registry;
};

class FirmwareLoader : public QObject {
    Q_OBJECT
public:
    explicit FirmwareLoader(FirmwareRegistry& registry, QObject* parent = nullptr);
    ~FirmwareLoader() override;

    void start();

signals:
    void startLoad();
    void loadFinished(bool loaded);

public slots:
    void onFinished(bool loaded);

private:
    FirmwareRegistry& m_registry;
    QThread m_thread;
};

} // namespace gui

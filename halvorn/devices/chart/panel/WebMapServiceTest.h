#pragma once
// The web-map page's service test: one static-map request to the service's
// endpoint with the current key, answered by the HTTP status and the reply's
// text ("200" and "success" with the picture, or the error), or forgotten
// when the user closes the test first. The request's address carries the key
// and is never logged. GUI thread. The first test in a process has Qt's
// network set-up done on a worker thread before it makes its network access
// manager (see NetworkPreparation), so that the click does not freeze the
// window.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "devices/chart/webmap/NetworkPreparation.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace gui {

class WebMapServiceTest : public QObject {
    Q_OBJECT
public:
    explicit WebMapServiceTest(QObject* parent = nullptr, NetworkPreparation prepareNetwork = prepareQtNetwork);
    ~WebMapServiceTest() override;

    // The request for the endpoint (scheme and host) and key.
    static QUrl requestUrl(const QUrl& endpoint, const QString& key);
    void start(const QUrl& endpoint, const QString& key);
    // The answer of a running request is not reported.
    void forget();
    bool isWaiting() const { return m_held.isValid() || !m_reply.isNull(); }

signals:
    // statusCode: the HTTP status ("0" when there is none); image null when
    // the body is no picture.
    void answered(QString statusCode, QString response, QImage image);

private slots:
    void onFinished(QNetworkReply* reply);

private:
    void onNetworkPrepared();
    void send(const QUrl& url);

    NetworkPreparation m_prepareNetwork;
    bool m_preparing = false;
    QUrl m_held;   // asked for before the network access manager could be made
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace gui

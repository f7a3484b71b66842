#include "devices/chart/panel/WebMapServiceTest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace gui {

namespace {
// A fixed place for the test picture.
constexpr const char* kTestCentre = "57.1497,-2.0943";
} // namespace

WebMapServiceTest::WebMapServiceTest(QObject* parent) : QObject(parent) {}

WebMapServiceTest::~WebMapServiceTest()
{
    forget();
}

QUrl WebMapServiceTest::requestUrl(const QUrl& endpoint, const QString& key)
{
    QUrl url(endpoint);
    url.setPath(QStringLiteral("/maps/api/staticmap"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("center"), QLatin1String(kTestCentre));
    query.addQueryItem(QStringLiteral("size"), QStringLiteral("512x576"));
    query.addQueryItem(QStringLiteral("zoom"), QStringLiteral("16"));
    query.addQueryItem(QStringLiteral("scale"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("maptype"), QStringLiteral("terrain"));
    query.addQueryItem(QStringLiteral("key"), key);
    url.setQuery(query);
    return url;
}

void WebMapServiceTest::start(const QUrl& endpoint, const QString& key)
{
    forget();
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::finished, this, &WebMapServiceTest::onFinished);
    }
    m_reply = m_network->get(QNetworkRequest(requestUrl(endpoint, key)));
}

void WebMapServiceTest::forget()
{
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void WebMapServiceTest::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;   // forgotten: the test was closed first
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        emit answered(QString::number(status), reply->errorString(), QImage());
        return;
    }
    QImage image;
    image.loadFromData(reply->readAll());
    emit answered(QStringLiteral("200"), QStringLiteral("success"), image);
}

} // namespace gui

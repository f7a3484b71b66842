/*
 * Runs one request at a time and turns its reply into one answered signal. Calling start drops the
 * earlier request, then sends at once or holds the address until onNetworkPrepared has made the
 * manager. onFinished compares each reply with m_reply, which is how a dropped one is recognised.
 */
#include "devices/chart/panel/WebMapServiceTest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <utility>

namespace gui {

namespace {
// A fixed place for the test picture.
constexpr const char* kTestCentre = "57.1497,-2.0943";
} // namespace

WebMapServiceTest::WebMapServiceTest(QObject* parent, NetworkPreparation prepareNetwork)
    : QObject(parent), m_prepareNetwork(std::move(prepareNetwork))
{
}

WebMapServiceTest::~WebMapServiceTest()
{
    // Done here while the members still exist, since aborting a reply can enter onFinished.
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
    const QUrl url = requestUrl(endpoint, key);
    if (m_network) {
        send(url);
        return;
    }
    // A further start during the preparation only replaces the held address, so the latest one is
    // sent.
    m_held = url;
    if (m_preparing)
        return;
    m_preparing = true;
    prepareQtNetworkOffThread(this, m_prepareNetwork, [this] { onNetworkPrepared(); });
}

void WebMapServiceTest::onNetworkPrepared()
{
    m_preparing = false;
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &WebMapServiceTest::onFinished);
    // The held address is empty if forget was called meanwhile; the manager then waits for the
    // next start.
    if (m_held.isValid())
        send(std::exchange(m_held, QUrl()));
}

void WebMapServiceTest::send(const QUrl& url)
{
    m_reply = m_network->get(QNetworkRequest(url));
}

void WebMapServiceTest::forget()
{
    m_held = QUrl();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        // Cleared before the abort, which emits finished at once: onFinished must already find
        // that this reply is not the current one.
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
    // Cleared before answered is emitted, so a connected slot sees isWaiting as false and may call
    // start again.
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

#include "mainwindow/notifications/NotificationWidget.h"

#include "application/settings/StoreWrites.h"
#include "resources/ResourceImages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QSpacerItem>
#include <QToolButton>

namespace {

const char* const kGroup = "notifications";
const char* const kTimeoutKey = "timeout";
const int kDefaultTimeout = 5000;

QString timeoutKey() { return QLatin1String(kGroup) + QLatin1Char('/') + QLatin1String(kTimeoutKey); }

} // namespace

NotificationWidget::NotificationWidget(QWidget* parent) : QWidget(parent)
{
    resources::ensureImages();
    buildForm();
    m_icon->hide();
    m_progressBar->hide();
    bool ok = false;
    const int stored = app::store::value(timeoutKey(), kDefaultTimeout).toInt(&ok);
    // A damaged store must not clear every message the moment it shows.
    m_timeout = ok && stored > 0 ? stored : kDefaultTimeout;
    connect(&m_timer, &QTimer::timeout, this, &NotificationWidget::onTimeout);
    m_timer.setSingleShot(true);
}

NotificationWidget::~NotificationWidget()
{
    // Written by the disk worker: the program's exit waits for it.
    app::store::writeLater({{timeoutKey(), m_timeout}});
}

void NotificationWidget::buildForm()
{
    setObjectName(QStringLiteral("NotificationWidget"));
    resize(703, 23);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumSize(440, 0);
    setAutoFillBackground(false);
    setWindowTitle(tr("Form"));

    m_actionClose = new QAction(QIcon(QStringLiteral(":/icons/appbar.close.png")), tr("Close"), this);
    m_actionClose->setObjectName(QStringLiteral("actionClose"));
    m_actionClose->setToolTip(tr("Close"));
    m_actionHistory = new QAction(QIcon(QStringLiteral(":/icons/appbar.list.png")), tr("History"), this);
    m_actionHistory->setObjectName(QStringLiteral("actionHistory"));
    m_actionHistory->setToolTip(tr("Message History"));

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(0, 0, 0, 0);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_progressBar->setMaximumSize(120, QWIDGETSIZE_MAX);
    m_progressBar->setValue(24);
    layout->addWidget(m_progressBar);

    m_icon = new QToolButton(this);
    m_icon->setObjectName(QStringLiteral("toolButton_Icon"));
    m_icon->setAutoRaise(true);
    m_icon->setText(QString());
    layout->addWidget(m_icon, 0, Qt::AlignLeft);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("label_Message"));
    m_message->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_message->setMinimumSize(150, 0);
    QFont font = m_message->font();
    font.setPointSize(10);
    m_message->setFont(font);
    m_message->setWordWrap(false);
    m_message->setMargin(2);
    m_message->setOpenExternalLinks(true);
    m_message->setText(QString());
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_message);

    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QMetaObject::connectSlotsByName(this);
}

void NotificationWidget::onSetMessage(gui::ENotificationLevel level, QString message, int progress)
{
    showText(level, message, progress);
    // An empty message clears the line: nothing to be read is held there.
    m_ownTime = QDeadlineTimer(m_timeout);
    m_ownTimeRuns = !message.isEmpty();
}

void NotificationWidget::onSetStandingMessage(gui::ENotificationLevel level, QString message)
{
    if (m_ownTimeRuns && !m_ownTime.hasExpired())
        return;
    m_ownTimeRuns = false;
    showText(level, message, -1);
}

void NotificationWidget::showText(gui::ENotificationLevel level, const QString& message, int progress)
{
    if (progress < 0) {
        // The bar's own state, not whether it is on screen: messages that come
        // while the window is still hidden (the layout's loading progress at
        // start-up) must not leave a finished bar to appear with the window.
        if (!m_progressBar->isHidden())
            m_progressBar->hide();
    } else {
        m_progressBar->show();
        m_progressBar->setValue(progress);
    }
    QString icon;
    if (level == gui::warning)
        icon = QStringLiteral(":/icons/alerts/warning.png");
    else if (level == gui::error)
        icon = QStringLiteral(":/icons/alerts/error.png");
    // An information message keeps whatever icon the previous message set.
    if (!icon.isEmpty()) {
        m_icon->setIcon(QIcon(icon));
        m_icon->show();
    }
    m_message->setText(message);
    m_message->setToolTip(message);
    if (isHidden())
        show();
    m_timer.start(m_timeout);
}

void NotificationWidget::onTimeout()
{
    m_timer.stop();
    m_progressBar->hide();
    m_icon->hide();
    m_message->setText(QString());
    m_message->setToolTip(QString());
}

void NotificationWidget::on_actionClose_triggered() { onTimeout(); }

void NotificationWidget::on_actionHistory_triggered() {}

void NotificationWidget::enterEvent(QEvent* event)
{
    m_timer.stop();
    QWidget::enterEvent(event);
}

void NotificationWidget::leaveEvent(QEvent* event)
{
    m_timer.start(m_timeout);
    QWidget::leaveEvent(event);
}

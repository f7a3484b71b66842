/*
 * Builds the bar from a notification area and a QML scene, and keeps the parts of the status line
 * as separate texts. Each source (loss counts, view properties, the clock) changes its own part
 * and then calls updateStatusLine, which joins all parts anew and hands the result to the scene's
 * root item. A single-shot timer that onUpdateDateTime rearms on every run keeps the clock going.
 * Colours take the same way into the scene through setRootProperty, from the constructor once and
 * then on each palette change of the application.
 */
#include "mainwindow/widget/QMLStatusWidget.h"

#include "views/StatusLineFormat.h"
#include "mainwindow/widget/WidgetResources.h"

#include "application/units/AppUnits.h"
#include "logger/Log.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace mainwindow {

namespace {

// Writes one line per palette role with red, green, blue and alpha. The early return spares the
// loop when debug output is off.
void logPaletteRoles()
{
    if (!logger::wouldLog(logger::Channel::System, logger::Severity::debug))
        return;
    struct Role {
        const char* name;
        QPalette::ColorRole role;
    };
    static const Role roles[] = {
        {"window", QPalette::Window},           {"windowText", QPalette::WindowText},
        {"base", QPalette::Base},               {"alternateBase", QPalette::AlternateBase},
        {"toolTipBase", QPalette::ToolTipBase}, {"toolTipText", QPalette::ToolTipText},
        {"placeholderText", QPalette::PlaceholderText}, {"text", QPalette::Text},
        {"button", QPalette::Button},           {"buttonText", QPalette::ButtonText},
        {"brightText", QPalette::BrightText},   {"light", QPalette::Light},
        {"midlight", QPalette::Midlight},       {"dark", QPalette::Dark},
        {"mid", QPalette::Mid},                 {"shadow", QPalette::Shadow},
        {"highlight", QPalette::Highlight},     {"highlightedText", QPalette::HighlightedText},
        {"link", QPalette::Link},               {"linkVisited", QPalette::LinkVisited},
    };
    const QPalette defaults;
    for (const Role& r : roles) {
        const QColor c = defaults.color(r.role);
        SYS_LOG(debug) << r.name << " " << c.red() << " " << c.green() << " " << c.blue() << " " << c.alpha();
    }
}

} // namespace

// An empty clock is replaced by the local time here, so m_clock can be called without a check, as
// the first onUpdateDateTime below already does.
QMLStatusWidget::QMLStatusWidget(QWidget* parent, Clock clock)
    : StatusWidget(parent), m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    // Must come before setSource, which loads the scene from the resources.
    ensureWidgetResources();
    qRegisterMetaType<std::vector<QString>>();
    setObjectName(QStringLiteral("QMLStatusWidget"));
    resize(899, 23);
    setMinimumSize(0, 0);
    QFont font(QStringLiteral("MS Shell Dlg 2"));
    setFont(font);
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Form"));

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(2, 0, 2, 2);

    m_notifications = new QWidget(this);
    m_notifications->setObjectName(QStringLiteral("widget_notifications"));
    m_notifications->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_notifications->setMinimumSize(30, 0);
    auto* notificationsLayout = new QHBoxLayout(m_notifications);
    notificationsLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    notificationsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_notifications, 0, Qt::AlignLeft);

    auto* labels = new QWidget(this);
    labels->setObjectName(QStringLiteral("widget_labels"));
    labels->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    labels->setMinimumSize(600, 0);
    auto* labelsLayout = new QHBoxLayout(labels);
    labelsLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    labelsLayout->setContentsMargins(0, 0, 0, 0);
    m_quickWidget = new QQuickWidget(labels);
    m_quickWidget->setObjectName(QStringLiteral("quickWidget"));
    m_quickWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_quickWidget->setMinimumSize(0, 0);
    m_quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_quickWidget->setSource(QUrl(QStringLiteral("qrc:/images/layout/statuswidget.qml")));
    // A scene in the resources is loaded at once, so the status is already final here. A failure
    // is only logged, and construction goes on without a root item.
    if (m_quickWidget->status() == QQuickWidget::Error) {
        for (const QQmlError& error : m_quickWidget->errors()) {
            SYS_LOG(warning) << "The status line cannot be shown: " << error.toString().toStdString();
        }
    }
    labelsLayout->addWidget(m_quickWidget);
    layout->addWidget(labels, 0, Qt::AlignRight);
    labels->raise();
    m_notifications->raise();

    connect(&m_dateTimeTimer, &QTimer::timeout, this, &QMLStatusWidget::onUpdateDateTime);
    // Single shot, because the delay is worked out afresh at every tick; a fixed interval would
    // drift away from the turn of the second. The direct call below shows the first time and
    // starts the chain.
    m_dateTimeTimer.setSingleShot(true);
    onUpdateDateTime();
    connect(qApp, &QApplication::paletteChanged, this, &QMLStatusWidget::onAppPaletteChanged);
    // The signal reports later changes only, so the starting colours are set by hand.
    onAppPaletteChanged(palette());
}

void QMLStatusWidget::addNotificationWidget(QWidget* widget)
{
    m_notifications->layout()->addWidget(widget);
}

// Finds the entry by the sonar's key, not by its name, and takes over the name given, so a renamed
// sonar keeps its counts. An unknown sonar is appended. The reference points into the vector and
// holds only until an entry is added or removed.
QMLStatusWidget::SonarLoss& QMLStatusWidget::lossOf(quintptr sonar, const QString& name)
{
    auto it = std::find_if(m_losses.begin(), m_losses.end(), [sonar](const SonarLoss& l) { return l.sonar == sonar; });
    if (it == m_losses.end()) {
        m_losses.push_back({sonar, name});
        return m_losses.back();
    }
    it->name = name;
    return *it;
}

// A reported 0 differs from the initial -1, which stands for no report so far; the signed 64-bit
// field holds every uint beside that mark.
void QMLStatusWidget::setPingsLost(quintptr sonar, const QString& name, uint count)
{
    lossOf(sonar, name).lost = count;
    updateStatusLine();
}

void QMLStatusWidget::setPingsNotDrawn(quintptr sonar, const QString& name, quint64 count)
{
    SonarLoss& loss = lossOf(sonar, name);
    // An unchanged count does not rebuild the line. A new name has been stored by then and appears
    // with the next update. For a sonar seen here first, a count of 0 equals the default, so the
    // entry is made without a redraw.
    if (loss.notDrawn == count)
        return;
    loss.notDrawn = count;
    updateStatusLine();
}

void QMLStatusWidget::removePingsLost(quintptr sonar)
{
    const auto before = m_losses.size();
    // remove_if keeps the order of the remaining sonars. The size tells whether anything went, so
    // an unknown sonar causes no redraw.
    m_losses.erase(std::remove_if(m_losses.begin(), m_losses.end(), [sonar](const SonarLoss& l) { return l.sonar == sonar; }),
                   m_losses.end());
    if (m_losses.size() != before)
        updateStatusLine();
}

// Three of the keys write the same m_coordinate, so the latest of them replaces the others' text,
// while the information text has a field of its own. The unit system is read on every call, so a
// change of units shows with the next coordinate, not in the text already stored. An unknown key
// changes no part.
void QMLStatusWidget::onPropertyChanged(int key, QVariant value)
{
    const int system = gui::AppUnits::instance()->system();
    switch (key) {
    case statusline::viewCoordinateKey:
        m_coordinate = statusline::viewCoordinateText(value.value<QVector3D>(), system);
        break;
    case statusline::geoPositionKey:
        m_coordinate = statusline::geoPositionText(value.value<QVector3D>(), system);
        break;
    case statusline::presetCoordinateKey: {
        // Anything but exactly two texts is not a coordinate of this kind.
        const auto texts = value.value<std::vector<QString>>();
        if (texts.size() == 2)
            m_coordinate = statusline::presetCoordinateText(texts[0], texts[1]);
        break;
    }
    case statusline::informationKey:
        m_information = value.toString();
        break;
    default:
        break;
    }
    updateStatusLine();
}

void QMLStatusWidget::onAppPaletteChanged(QPalette palette)
{
    setRootProperty("textCol", palette.color(QPalette::Text));
    QColor background = palette.color(QPalette::Window);
    // Slightly see-through: 250 of 255 is about 98 percent opaque.
    background.setAlpha(250);
    setRootProperty("backgroundCol", background);
    logPaletteRoles();
}

void QMLStatusWidget::onUpdateDateTime()
{
    // The clock is read once, so that the text shown and the delay to the next second come from
    // the same moment.
    const QDateTime now = m_clock();
    m_dateTime = statusline::dateTimeText(now);
    m_dateTimeTimer.start(statusline::msecsToNextSecond(now));
    updateStatusLine();
}

void QMLStatusWidget::updateStatusLine()
{
    QStringList losses;
    // Sonars with an empty text are left out before joining, so they leave no gap of separators in
    // the line.
    for (const SonarLoss& l : m_losses) {
        const QString text = statusline::pingsText(l.name, l.lost, l.notDrawn);
        if (!text.isEmpty())
            losses << text;
    }
    m_pingsLost = losses.join(QStringLiteral("    "));
    m_statusText = statusline::statusLine(m_pingsLost, m_information, m_coordinate, m_dateTime);
    setRootProperty("statusinfo", m_statusText);
}

// The name must match a property of the scene's root. For an undeclared name setProperty merely
// adds a dynamic property, without any error, and the scene would not change.
void QMLStatusWidget::setRootProperty(const char* name, const QVariant& value)
{
    // Without the QML modules installed the scene has no root; the texts are
    // still kept and the widget stays usable.
    if (QQuickItem* root = m_quickWidget->rootObject())
        root->setProperty(name, value);
}

} // namespace mainwindow

/*
 * Keeps a short scrolling list of coloured messages fed by status, alert and diver-text slots, and
 * sends typed text through the model. Slots that report a state remember what they last showed, so
 * a repeated signal adds no second line. Lines reach the list through addMessage, which caps its
 * length and decides whether to scroll. A received diver text also appears in a separate banner,
 * which a single-shot timer hides. The run mode picks the corner and whether the text entry is
 * visible.
 */
#include "devices/lumora/render/overlays/AlertMessages.h"

#include "devices/lumora/render/overlays/LumoraStatusOverlayModel.h"
#include "devices/lumora/render/overlays/LumoraStatusText.h"
#include "devices/lumora/render/overlays/OverlayFont.h"
#include "devices/lumora/render/overlays/PriorityAlertMessage.h"

#include "application/cmdline/RunModes.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace gui {

namespace {

constexpr int kOverheated = 6;
constexpr int kOutOfWater = 7;
constexpr int kHibernating = 8;
constexpr int kListFontPoints = 11;
constexpr int kSentItemAlpha = 100;

// Decides both the corner used by place and, in the constructor, whether the text entry and scroll
// bars are hidden.
bool cornerAtTop() { return app::getDiverMode() || app::getUntetheredMode(); }

} // namespace

AlertMessages::AlertMessages(std::shared_ptr<LumoraStatusOverlayModel> model, QWidget* parent)
    : QWidget(parent), m_model(std::move(model)), m_list(new QListWidget(this)), m_lineEdit(new QLineEdit(this)),
      m_send(new QPushButton(this)), m_alertShown{{kOverheated, false}, {kOutOfWater, false}, {kHibernating, false}}
{
    setObjectName(QStringLiteral("AlertMessages"));
    setWindowTitle(tr("Alerts"));
    resize(260, 94);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMaximumSize(264, 94);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_list->setFont(QFont(QStringLiteral("MS Shell Dlg 2"), kListFontPoints));
    layout->addWidget(m_list);
    auto* entry = new QHBoxLayout;
    entry->setObjectName(QStringLiteral("horizontalLayout"));
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    // The limit counts UTF-16 units, while sendEntry passes on UTF-8, so the string sent can be
    // longer than 64 bytes.
    m_lineEdit->setMaxLength(64);
    m_send->setObjectName(QStringLiteral("pushButton_Send"));
    m_send->setText(tr("Send"));
    m_send->setMaximumWidth(50);
    entry->addWidget(m_lineEdit);
    entry->addWidget(m_send);
    layout->addLayout(entry);

    // Made a child of the parent, not of this widget, so it can be placed outside this widget's
    // small rectangle. Without a parent it is a window of its own.
    m_priority = new PriorityAlertMessage(parentWidget());
    m_priority->hide();
    applyOverlayFont(m_list, kListFontPoints);
    place();

    m_priorityTimer.setSingleShot(true);
    connect(&m_priorityTimer, &QTimer::timeout, this, &AlertMessages::onPriorityMessageTimeout);
    connect(m_send, &QPushButton::clicked, this, &AlertMessages::on_pushButton_Send_clicked);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &AlertMessages::on_lineEdit_returnPressed);

    const QColor window = palette().color(QPalette::Window);
    m_list->setStyleSheet(QStringLiteral("QListWidget {border-style: solid;border-width:1px;border-color:black;"
                                         "background-color: rgba(%1,%2,%3,%4);}")
                              .arg(window.red())
                              .arg(window.green())
                              .arg(window.blue())
                              .arg(window.alpha()));
    addMessage(tr("Welcome to Halvorn..."), backgroundColour(), Qt::white);

    // With the entry hidden nothing can be typed here, so m_itemColour then tints only received
    // texts, using the window colour at alpha 100 of 255.
    if (cornerAtTop()) {
        m_lineEdit->hide();
        m_send->hide();
        m_itemColour = window;
        m_itemColour.setAlpha(kSentItemAlpha);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        m_itemColour = backgroundColour();
    }
}

AlertMessages::~AlertMessages()
{
    // The banner belongs to this list but lives beside it under the parent,
    // which may have deleted it first.
    delete m_priority.data();
}

QColor AlertMessages::backgroundColour() const { return palette().color(backgroundRole()); }

void AlertMessages::place()
{
    // A child is placed in its parent's coordinates, a top-level widget in screen coordinates. In
    // an 800 by 600 parent, a 260 by 94 list goes to (540, 506) at the bottom right or (540, 0) at
    // the top right.
    QRect container;
    if (QWidget* parent = parentWidget())
        container = parent->rect();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        container = screen->geometry();
    QRect own = rect();
    if (cornerAtTop())
        own.moveTopRight(container.topRight());
    else
        own.moveBottomRight(container.bottomRight());
    move(own.topLeft());
}

void AlertMessages::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
    // The banner is created late in the constructor and may be deleted by the parent, so it is
    // checked before use.
    if (m_priority)
        m_priority->place();
}

void AlertMessages::addMessage(const QString& text, const QColor& background, const QColor& foreground)
{
    // takeItem hands the item over to the caller, so it must be deleted here. With 30 lines
    // present, the oldest goes before the new one is added.
    if (m_list->count() >= kMaxItems)
        delete m_list->takeItem(0);
    QScrollBar* bar = m_list->verticalScrollBar();
    // Must be read before the item is added, since adding can raise the maximum. A reader who has
    // scrolled up keeps their place; one at the end follows new lines.
    const bool atEnd = bar->value() == bar->maximum();
    auto* item = new QListWidgetItem(text);
    item->setBackground(QBrush(background, Qt::SolidPattern));
    item->setForeground(QBrush(foreground, Qt::SolidPattern));
    // A disabled item cannot be selected or clicked, so the list is for reading only.
    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    m_list->addItem(item);
    if (atEnd)
        m_list->scrollToItem(item);
}

void AlertMessages::addPlain(const QString& text) { addMessage(text, backgroundColour(), Qt::white); }

void AlertMessages::onBusyChanged(bool isBusy)
{
    addPlain(isBusy ? tr("Sonar is rebooting") : tr("Sonar has finished rebooting"));
}

void AlertMessages::onStatusChanged(int status)
{
    switch (status) {
    case 0: addPlain(tr("Device: OK")); break;
    case 1: addPlain(tr("Device: OFFLINE")); break;
    case 2: addPlain(tr("Device: ERROR")); break;
    default: break;
    }
}

void AlertMessages::onAlertsChanged()
{
    if (!m_model)
        return;
    // Adds a line only when an alert appears or goes away. If id 6 is present in three calls
    // running and absent in the fourth, the list gains one red line and later one green line. The
    // flags start false, so a first call with no alerts adds nothing.
    for (auto& [id, shown] : m_alertShown) {
        const bool present = m_model->hasAlert(id);
        if (present && !shown) {
            shown = true;
            // The final else stands for hibernating because m_alertShown holds just these three
            // ids. Another id in that map needs its own branch here and in the clearing case
            // below.
            if (id == kOverheated)
                addMessage(tr("Device has overheated"), Qt::red, Qt::white);
            else if (id == kOutOfWater)
                addMessage(tr("Device is out of water"), Qt::yellow, Qt::black);
            else
                addMessage(tr("Device is hibernating"), Qt::red, Qt::white);
        } else if (!present && shown) {
            shown = false;
            if (id == kOverheated)
                addMessage(tr("Device at normal temperature"), Qt::green, Qt::black);
            else if (id == kOutOfWater)
                addPlain(tr("Device is in water"));
            else
                addMessage(tr("Device no longer hibernating"), Qt::green, Qt::black);
        }
    }
}

void AlertMessages::onLumoraStatusChanged()
{
    if (!m_model)
        return;
    const QString text = bootStatusText(m_model->bootStatus(), m_model->secondBootStatus());
    // An empty text leaves m_lastStatusText alone, so the sequence A, empty, A adds a single line.
    if (text.isEmpty() || text == m_lastStatusText)
        return;
    m_lastStatusText = text;
    addPlain(text);
}

void AlertMessages::onDiverMessageReceived(std::string msg)
{
    const QString text = QString::fromStdString(msg);
    m_priority->showMessage(text);
    m_priority->show();
    // Starting a running timer restarts it: with texts at 0 s and 10 s, the banner stays until 25
    // s.
    m_priorityTimer.start(kPriorityMessageMs);
    addMessage(text, m_itemColour, Qt::white);
}

void AlertMessages::sendEntry()
{
    const QString text = m_lineEdit->text();
    if (text.isEmpty())
        return;
    if (m_model)
        m_model->sendDiverMessage(text.toStdString());
    m_lineEdit->clear();
    addMessage(text, m_itemColour, Qt::white);
}

// This slot and the next fit Qt's on_object_signal naming, but the constructor connects them by
// hand. Calling connectSlotsByName as well would run sendEntry twice for each click or Enter.
void AlertMessages::on_pushButton_Send_clicked() { sendEntry(); }

void AlertMessages::on_lineEdit_returnPressed() { sendEntry(); }

void AlertMessages::onPriorityMessageTimeout() { m_priority->hide(); }

} // namespace gui

/*
 * Shows the current menu item in a frameless banner that slides open and shut. An item change sets
 * the label text, restarts the single-shot display timer, moves the banner into place and opens
 * the animation. A button press only restarts the timer, and its timeout closes the animation. The
 * label sits inside the animation's content layout, so opening and closing act on the animation
 * and leave the text alone.
 */
#include "devices/lumora/render/overlays/DiverModeDisplay.h"

#include "devices/lumora/render/overlays/Animation.h"
#include "devices/lumora/render/overlays/DiverModeText.h"
#include "devices/lumora/render/overlays/OverlayFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

namespace gui {

namespace {
constexpr int kBannerFontPoints = 20;
constexpr int kCornerRadius = 10;
} // namespace

DiverModeDisplay::DiverModeDisplay(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("DiverModeDisplay"));
    setWindowTitle(QStringLiteral("Configuration"));
    resize(597, 52);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setText(QStringLiteral("..."));
    QFont labelFont = m_label->font();
    labelFont.setPointSize(32);
    m_label->setFont(labelFont);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setScaledContents(false);
    m_label->setAlignment(Qt::AlignCenter);
    // Replaces the 32 point size set above with 20 points, but only if the overlay font loads;
    // otherwise the label keeps its own font at 32.
    applyOverlayFont(m_label, kBannerFontPoints);

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("border: 3px; border-radius: 20px;background-color: dark grey"));
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    m_displayTimer.setSingleShot(true);
    connect(&m_displayTimer, &QTimer::timeout, this, &DiverModeDisplay::onDisplayTimeout);

    // The mask is cut from the size set by the resize above and is not recomputed here later, so
    // the resize has to come first.
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));

    m_animation = new Animation(kSlideMs, this);
    auto* content = new QVBoxLayout;
    content->addWidget(m_label);
    m_animation->setContentLayout(content);
    m_layout->addWidget(m_animation);

    m_displayTimer.start(1);   // closes at once
    m_animation->toggle(false);
}

void DiverModeDisplay::onDiverOpModeChanged(int diverOpMode, QVariant value)
{
    // The present text goes in as the fallback, so an unknown item leaves the banner's wording as
    // it was, though m_item still takes the new number.
    m_label->setText(diverModeText(diverOpMode, value, m_label->text()));
    m_item = diverOpMode;
    // Starting a running QTimer restarts it, so the full 10 s count from the latest change.
    m_displayTimer.start(kDisplayMs);
    centreOnParent(true);
}

void DiverModeDisplay::onDiverOpModeChanged(int diverOpMode) { onDiverOpModeChanged(diverOpMode, QVariant()); }

void DiverModeDisplay::onDiverButtonPressed() { m_displayTimer.start(kDisplayMs); }

void DiverModeDisplay::onDisplayTimeout() { m_animation->toggle(false); }

void DiverModeDisplay::centreOnParent(bool expand)
{
    if (QWidget* parent = parentWidget()) {
        // Positions of a child are relative to its parent. With a parent 1000 wide and a banner
        // 597 wide the centres are 499 and 298, so x is 201.
        move(parent->rect().center().x() - rect().center().x(), 0);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->geometry();
        move(available.center() - rect().center());
    }
    if (expand)
        m_animation->toggle(true);
}

} // namespace gui

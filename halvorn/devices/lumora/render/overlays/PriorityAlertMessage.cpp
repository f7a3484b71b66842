/*
 * Shows a message in a frameless banner whose height follows the text. The constructor styles,
 * places and shows the dialog with a placeholder text. Each new message is then wrapped with the
 * label's font metrics, measured, and used to resize the banner before it is placed again. The
 * width stays fixed throughout, because the wrapping depends on it.
 */
#include "devices/lumora/render/overlays/PriorityAlertMessage.h"

#include "devices/lumora/render/overlays/OverlayFont.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace gui {

namespace {
constexpr int kTopMargin = 50;
constexpr int kAlertFontPoints = 24;
constexpr int kExtraHeight = 10;
} // namespace

PriorityAlertMessage::PriorityAlertMessage(QWidget* parent) : QDialog(parent), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("PriorityAlertMessage"));
    setWindowTitle(QStringLiteral("Configuration"));
    resize(460, 130);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setScaledContents(false);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(QStringLiteral("..."));
    QFont font = m_label->font();
    font.setPointSize(32);
    m_label->setFont(font);
    layout->addWidget(m_label);
    // When the overlay font does not load, the label keeps the 32 points set above instead of 24.
    applyOverlayFont(m_label, kAlertFontPoints);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background-color: rgba(255, 0, 0, 75%)"));
    m_label->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 75%)"));
    place();
    show();
}

void PriorityAlertMessage::place()
{
    QRect container;
    if (QWidget* parent = parentWidget())
        container = parent->rect();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        container = screen->geometry();
    // In a container 1000 wide, a banner 460 wide starts at x = 270.
    move((container.width() - width()) / 2, kTopMargin);
}

QString PriorityAlertMessage::wrapText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QChar c : text) {
        // Measures the whole line with the new character, not the character alone, so kerning
        // counts. The result must be strictly less than the width.
        if (line.isEmpty() || metrics.horizontalAdvance(line + c) < width) {
            // A character wider than the banner still goes on a line of its own.
            line += c;
            continue;
        }
        if (c == QLatin1Char(' ')) {
            lines << line;
            line.clear();
            continue;
        }
        // The line is full in the middle of a word, so the unfinished word moves down. If "fire at
        // d" fits and the next "e" does not, "fire at" is stored and the new line begins with
        // "de".
        const int space = line.lastIndexOf(QLatin1Char(' '));
        if (space >= 0) {
            lines << line.left(space);
            line = line.mid(space + 1) + c;
        } else {
            // There is no space to break at, so the word is split before this character.
            lines << line;
            line = c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join(QLatin1Char('\n'));
}

void PriorityAlertMessage::showMessage(const QString& text)
{
    // Must use the label's own font, or the line breaks and the height would not match what is
    // drawn.
    const QFontMetrics metrics(m_label->font());
    const QString wrapped = wrapText(text, metrics, width());
    m_label->setText(wrapped);
    // The very tall rectangle keeps the height from limiting the measurement. No word-wrap flag is
    // given, so only the line breaks put in by wrapText count.
    const QRect block = metrics.boundingRect(QRect(0, 0, width(), 100000), Qt::AlignCenter, wrapped);
    resize(width(), block.height() + kExtraHeight);
    // Centres the banner again against the container's present width, which may have changed since
    // the last message.
    place();
}

} // namespace gui

/*
 * Holds one widget in a margin-free layout and turns a left press followed by a long enough move
 * into a drag and drop operation. The press stores its position, the move measures from it and
 * runs the drag, and both the release and the end of the drag put it back to (0, 0). Listeners get
 * dragStart before the drag runs and dragEnd after it; a plain click also ends in dragEnd, with no
 * dragStart before it.
 */
#include "mainwindow/widget/OverlayDialog.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace mainwindow {

const char* const OverlayDialog::dragFormat = "drag/overlay_dialog";

OverlayDialog::OverlayDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("OverlayDialog"));
    resize(351, 375);
    setWindowTitle(QStringLiteral("Dialog"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void OverlayDialog::setWidget(QWidget* w)
{
    // The layout holds at most one item. takeAt hands that item to the caller, hence the delete,
    // which frees the item and not the widget.
    if (m_layout->count() == 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        if (QWidget* previous = item->widget())
            previous->close();
        delete item;
    }
    if (!w)
        return;
    w->updateGeometry();
    w->adjustSize();
    m_layout->addWidget(w);
    w->show();
}

QWidget* OverlayDialog::widget() const
{
    QLayoutItem* item = m_layout->itemAt(0);
    return item ? item->widget() : nullptr;
}

QMimeData* OverlayDialog::makeDragData(const QPoint& centreOffset)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << centreOffset;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(dragFormat), bytes);
    return data;
}

// The result is written only after the whole point was read, so a failed read leaves the caller's
// value alone. A null centreOffset just tests the data.
bool OverlayDialog::readDragData(const QMimeData* data, QPoint* centreOffset)
{
    if (!data || !data->hasFormat(QString::fromLatin1(dragFormat)))
        return false;
    QByteArray bytes = data->data(QString::fromLatin1(dragFormat));
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    QPoint offset;
    stream >> offset;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (centreOffset)
        *centreOffset = offset;
    return true;
}

void OverlayDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->pos();
    QWidget::mousePressEvent(event);
}

void OverlayDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = QPoint(0, 0);
        emit dragEnd();
    }
    QWidget::mouseReleaseEvent(event);
}

void OverlayDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The distance must exceed twice the platform's: with a start distance of 10, a move by (12,
    // 8) is 20 and does nothing, while (12, 9) is 21 and drags.
    if (!(event->buttons() & Qt::LeftButton) || m_pressPosition.isNull()
        || (event->pos() - m_pressPosition).manhattanLength() <= 2 * QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint press = m_pressPosition;
    emit dragStart();
    auto* drag = new QDrag(this);
    // At 351 x 375 the centre is (175, 187), so a press at (20, 10) sends (155, 177).
    drag->setMimeData(makeDragData(rect().center() - press));
    drag->setPixmap(grab());
    drag->setHotSpot(press);
    drag->exec(Qt::MoveAction);
    // The button was released somewhere, perhaps outside every drop target:
    // the drag is over either way, and the overlay must take its mask back.
    m_pressPosition = QPoint(0, 0);
    emit dragEnd();
}

} // namespace mainwindow

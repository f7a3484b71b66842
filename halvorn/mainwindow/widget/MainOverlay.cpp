/*
 * Stacks a header, an overlays area and a status bar in a column and keeps the widget masks cut to
 * what is showing, so the mouse reaches the views elsewhere. The overlays area holds one
 * OverlayDialog, whose corner is read from the store in the constructor, changed in dragMoveEvent
 * and written back in the destructor. Layout requests, resizes and the events filtered from the
 * area and the dialog all lead to updateMask. During a drag the masks are lifted, so that this
 * widget receives the drag wherever it goes over it.
 */
#include "mainwindow/widget/MainOverlay.h"

#include "mainwindow/widget/OverlayDialog.h"

#include "application/settings/StoreWrites.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

const char* const settingsGroup = "main_overlay";

QString key(const char* name) { return QLatin1String(settingsGroup) + QLatin1Char('/') + QLatin1String(name); }

// Qt takes an empty region as no mask, so a widget with no visible child would catch the mouse
// over its full size; a single pixel stands in for the empty region.
QRegion childrenOrPixel(const QWidget* w)
{
    const QRegion children = w->childrenRegion();
    return children.isEmpty() ? QRegion(0, 0, 1, 1) : children;
}

// Stored values outside the two choices fall back to the default corner.
int horizontalFrom(int stored)
{
    return stored == Qt::AlignLeft ? Qt::AlignLeft : Qt::AlignRight;
}

int verticalFrom(int stored)
{
    return stored == Qt::AlignBottom ? Qt::AlignBottom : Qt::AlignTop;
}

} // namespace

MainOverlay::MainOverlay(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainOverlay"));
    resize(393, 301);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    setAcceptDrops(true);
    setWindowTitle(QStringLiteral("Form"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("widget_Header"));
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    headerLayout->setSpacing(2);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);

    m_overlays = new QWidget(this);
    m_overlays->setObjectName(QStringLiteral("widget_Overlays"));
    m_overlays->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_overlaysLayout = new QVBoxLayout(m_overlays);
    m_overlaysLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    m_overlaysLayout->setContentsMargins(2, 0, 2, 0);
    m_dialog = new OverlayDialog(m_overlays);
    m_dialog->setObjectName(QStringLiteral("widget_Overlay"));
    m_overlaysLayout->addWidget(m_dialog);
    layout->addWidget(m_overlays);

    m_statusBar = new QWidget(this);
    m_statusBar->setObjectName(QStringLiteral("widget_StatusBar"));
    auto* statusLayout = new QVBoxLayout(m_statusBar);
    statusLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    statusLayout->setSpacing(2);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_statusBar);

    m_dialog->hide();
    // A stored value that is no number reads as 0 through toInt, and the two helpers turn that
    // into right and top.
    m_horizontal = horizontalFrom(app::store::value(key("horizontal"), int(Qt::AlignRight)).toInt());
    m_vertical = verticalFrom(app::store::value(key("vertical"), int(Qt::AlignTop)).toInt());

    // The dialog is laid out inside the overlays area: its showing, hiding and
    // moving change the masks without a layout request reaching this widget.
    m_overlays->installEventFilter(this);
    m_dialog->installEventFilter(this);
    connect(m_dialog, &OverlayDialog::dragStart, this, &MainOverlay::onOverlayDialogDragStart);
    connect(m_dialog, &OverlayDialog::dragEnd, this, &MainOverlay::onOverlayDialogDragEnd);
}

MainOverlay::~MainOverlay()
{
    // Written by the disk worker: the program's exit waits for it.
    app::store::writeLater({{key("horizontal"), m_horizontal}, {key("vertical"), m_vertical}});
}

// The two flags use separate bits, so neither is lost: the default corner is 0x2 | 0x20 = 0x22.
Qt::Alignment MainOverlay::placement() const
{
    return Qt::Alignment(m_horizontal | m_vertical);
}

void MainOverlay::addHeaderWidget(QWidget* widget)
{
    m_header->layout()->addWidget(widget);
}

void MainOverlay::addStatusBarWidget(QWidget* widget)
{
    m_statusBar->layout()->addWidget(widget);
}

void MainOverlay::setOverlay(QWidget* w)
{
    m_dialog->setWidget(w);
    // The constructor adds the dialog without an alignment, so this is where the stored corner
    // first reaches the layout.
    m_overlaysLayout->setAlignment(m_dialog, placement());
    m_dialog->show();
}

// Empties the dialog whichever widget it holds, while removeOverlay does so only for the widget it
// is given.
void MainOverlay::closeOverlay()
{
    m_dialog->setWidget(nullptr);
    m_dialog->hide();
}

void MainOverlay::removeOverlay(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    // A widget that another one has already replaced in the dialog must not close its successor.
    if (m_dialog->widget() == w) {
        m_dialog->setWidget(nullptr);
        m_dialog->hide();
    }
}

void MainOverlay::onOverlayDialogDragStart()
{
    // Set before updateMask, which reads the flag to choose between lifting and cutting the masks.
    m_dragging = true;
    updateMask();
}

void MainOverlay::onOverlayDialogDragEnd()
{
    m_dragging = false;
    updateMask();
}

bool MainOverlay::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        updateMask();
    return handled;
}

// Only observes: the base class returns false, so the watched widget still gets the event.
bool MainOverlay::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_overlays || watched == m_dialog)
            updateMask();
        // The overlays area moves when the header or the status bar is filled.
        if (watched == m_overlays && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            emitMargins();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
    emitMargins();
}

// The area's geometry is in this widget's coordinates, and the column has no margins or spacing,
// so the top margin equals the height of the header.
void MainOverlay::emitMargins()
{
    const QRect r = m_overlays->frameGeometry();
    emit overlayMarginsChanged(QMargins(r.left(), r.top(), width() - r.right(), height() - r.bottom()));
}

void MainOverlay::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(OverlayDialog::dragFormat))) {
        // A widget that does not accept the enter event gets no move events, and the dialog's
        // corner could not follow the drag.
        event->acceptProposedAction();
        return;
    }
    QWidget::dragEnterEvent(event);
}

void MainOverlay::dragMoveEvent(QDragMoveEvent* event)
{
    QPoint offset;
    if (!OverlayDialog::readDragData(event->mimeData(), &offset))
        return;
    auto* source = qobject_cast<QWidget*>(event->source());
    // The source is null for a drag that began in another application; the corner then stays as it
    // was.
    if (!source)
        return;
    const QPoint p = event->pos() + offset;
    // With an area of 800 by 600, a point at (300, 400) gives left and bottom. A point exactly on
    // a middle line counts as right or bottom.
    const int horizontal = p.x() < m_overlays->width() / 2 ? Qt::AlignLeft : Qt::AlignRight;
    const int vertical = p.y() < m_overlays->height() / 2 ? Qt::AlignTop : Qt::AlignBottom;
    // Move events come in a stream; the layout is redone only when the point crosses into another
    // quarter.
    if (horizontal != m_horizontal || vertical != m_vertical) {
        m_horizontal = horizontal;
        m_vertical = vertical;
        m_overlaysLayout->setAlignment(source, placement());
    }
    event->accept();
}

void MainOverlay::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QString::fromLatin1(OverlayDialog::dragFormat)))
        return;
    // onOverlayDialogDragEnd takes the same two steps; running both leaves the same masks.
    m_dragging = false;
    updateMask();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void MainOverlay::updateMask()
{
    if (m_dragging) {
        m_overlays->clearMask();
        clearMask();
        return;
    }
    // The area's mask comes first: childrenRegion uses a child's mask in place of its full
    // rectangle, so the reverse order would build this widget's mask from the area's previous one.
    m_overlays->setMask(childrenOrPixel(m_overlays));
    setMask(childrenOrPixel(this));
}

} // namespace mainwindow

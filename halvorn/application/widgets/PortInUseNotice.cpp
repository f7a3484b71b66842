/*
 * Tells the user why a disabled combo box entry cannot be chosen. An event filter on the popup
 * list's viewport catches mouse releases and tool tip requests over such an entry, takes the port
 * name from its display text and asks one lookup shared by the boxes who holds it. A property on
 * the box marks it as watched.
 */
#include "application/widgets/PortInUseNotice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

namespace app {

namespace {

PortHolderLookup& holderLookup()
{
    // Starts as an empty function, so it must be tested before it is called.
    static PortHolderLookup lookup;
    return lookup;
}

QString text(const char* source) { return QCoreApplication::translate("PortInUseNotice", source); }

// Watches the viewport of the box's list; lives as the box's child.
class GreyedEntryWatch : public QObject {
public:
    explicit GreyedEntryWatch(QComboBox* box) : QObject(box), m_box(box) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool tip = event->type() == QEvent::ToolTip;
        if (!click && !tip)
            return false;
        QAbstractItemView* view = m_box->view();
        const QPoint at = click ? static_cast<QMouseEvent*>(event)->pos() : static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = view->indexAt(at);
        // Empty space has no valid index, and enabled entries keep the combo box's own handling.
        if (!index.isValid() || (index.flags() & Qt::ItemIsEnabled))
            return false;
        const QString port = index.data(Qt::DisplayRole).toString();
        if (tip) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), portInUseText(port), view);
            return true;
        }
        m_box->hidePopup();
        // Once the list is closed: a window that opens over a list still
        // grabbing the pointer would not take the user's clicks.
        QPointer<QComboBox> box = m_box;
        // The port travels as a copied string, since the model may have changed by the time the
        // timer fires.
        QTimer::singleShot(0, m_box, [box, port] {
            if (!box)
                return;
            auto* notice = new QMessageBox(QMessageBox::Information, text("Port in use"), portInUseText(port),
                                           QMessageBox::Ok, box->window());
            notice->setAttribute(Qt::WA_DeleteOnClose);
            notice->open();
        });
        // Consumed here, so the view does not handle this release as well.
        return true;
    }

private:
    QComboBox* m_box;
};

constexpr const char* kWatched = "halvornPortInUseNotice";

} // namespace

void setPortHolderLookup(PortHolderLookup lookup) { holderLookup() = std::move(lookup); }

QString portInUseText(const QString& port)
{
    const QString holder = holderLookup() ? holderLookup()(port) : QString();
    if (holder.isEmpty())
        return text("%1 is in use by another device or program.").arg(port);
    // Both values go in at one pass, so a "%2" inside a port name is not replaced by the holder.
    return text("%1 is in use by %2.").arg(port, holder);
}

void explainPortsInUse(QComboBox* box)
{
    if (!box || box->property(kWatched).toBool())
        return;
    box->setProperty(kWatched, true);
    // A custom view must be set before this call: the filter sits on the present view's viewport,
    // and a repeated call returns early.
    box->view()->viewport()->installEventFilter(new GreyedEntryWatch(box));
}

} // namespace app

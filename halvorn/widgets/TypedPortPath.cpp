#include "widgets/TypedPortPath.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QValidator>

namespace widgets {

namespace {

constexpr int kMaxPathLength = 4096;

// Only paths can be typed: a COM name the list lacks cannot be opened, and a
// typed COM name must not pick a port that another device holds.
// The listed names stay valid text, so that the line edit undoes any other
// edit that is not on its way to a path.
class PortPathValidator : public QValidator {
public:
    explicit PortPathValidator(QComboBox* box)
        : QValidator(box)
        , m_box(box)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (input.isEmpty() || input == QLatin1String("/"))
            return Intermediate;
        if (isTypedPortPath(input) || m_box->findText(input, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            return Acceptable;
        return Invalid;
    }

private:
    QComboBox* m_box;
};

// Home and End keep choosing the first and last port that can be chosen, as
// in a box that takes no typing, while the box shows a listed port; while a
// path is being typed they move in the text.
class ListKeys : public QObject {
public:
    explicit ListKeys(QComboBox* box)
        : QObject(box)
        , m_box(box)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key != Qt::Key_Home && key != Qt::Key_End) || m_box->currentIndex() < 0 ||
            m_box->lineEdit()->text() != m_box->itemText(m_box->currentIndex()))
            return false;
        const int count = m_box->count();
        for (int step = 0; step < count; ++step) {
            const int index = key == Qt::Key_Home ? step : count - 1 - step;
            if (selectable(index)) {
                m_box->setCurrentIndex(index);
                return true;
            }
        }
        return true;
    }

private:
    bool selectable(int index) const
    {
        const auto* items = qobject_cast<const QStandardItemModel*>(m_box->model());
        const QStandardItem* item = items ? items->item(index) : nullptr;
        return !item || item->isEnabled();
    }
    QComboBox* m_box;
};

} // namespace

bool isTypedPortPath(const QString& text)
{
    if (text.size() < 2 || text.size() > kMaxPathLength || !text.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void acceptTypedPortPaths(QComboBox* box)
{
    if (!box || box->isEditable())
        return;
    box->setEditable(true);
    // Qt would otherwise add any typed text, COM names the host lacks included.
    box->setInsertPolicy(QComboBox::NoInsert);
    QLineEdit* edit = box->lineEdit();
    edit->setValidator(new PortPathValidator(box));
    box->installEventFilter(new ListKeys(box));
    QObject::connect(edit, &QLineEdit::returnPressed, box, [box] {
        const QString typed = box->lineEdit()->text();
        if (!isTypedPortPath(typed))
            return;
        int index = box->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            box->addItem(typed);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
        box->setEditText(typed);
        // Confirming a path is the user's choice of it, as picking it from the list is.
        emit box->activated(index);
        emit box->textActivated(typed);
    });
}

QStringList portsWithTypedPath(QStringList ports, const QString& current)
{
    if (isTypedPortPath(current) && !ports.contains(current))
        ports << current;
    return ports;
}

} // namespace widgets

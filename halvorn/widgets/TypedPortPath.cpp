#include "widgets/TypedPortPath.h"

#include <QComboBox>
#include <QLineEdit>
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

} // namespace

bool isTypedPortPath(const QString& text)
{
    if (text.size() < 2 || text.size() > kMaxPathLength || !text.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20)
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
    });
}

QStringList portsWithTypedPath(QStringList ports, const QString& current)
{
    if (isTypedPortPath(current) && !ports.contains(current))
        ports << current;
    return ports;
}

} // namespace widgets

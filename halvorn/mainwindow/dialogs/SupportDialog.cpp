/*
 * Builds the support dialog in its constructor, with the logo column on the left and a form of
 * contacts on the right. The contacts come from the static functions at the end, so a change there
 * reaches both the shown text and the link targets.
 */
#include "mainwindow/dialogs/SupportDialog.h"

#include "mainwindow/dialogs/MakerLogo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A label whose links open outside the program, in the handler the desktop has for them. The name
// lets tests find it.
QLabel* linkLabel(const QString& html, const char* name)
{
    auto* label = new QLabel(html);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    // These flags replace the label's defaults, so selection and both ways of following a link
    // have to be listed together.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

SupportDialog::SupportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SupportDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("Technical Support"));
    resize(363, 265);

    auto* columns = new QHBoxLayout;
    columns->addLayout(dialogs::makeLogoColumn());

    auto* right = new QVBoxLayout;
    auto* heading = new QLabel(tr("Technical Support"));
    heading->setObjectName(QStringLiteral("label_Heading"));
    // Changes a copy of the label's font, which keeps its family.
    QFont bold = heading->font();
    bold.setPointSize(10);
    bold.setBold(true);
    heading->setFont(bold);
    right->addWidget(heading);

    auto* form = new QFormLayout;
    auto* tel = new QLabel(telephone());
    tel->setObjectName(QStringLiteral("label_Tel"));
    tel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Tel"), tel);
    // The marker %1 stands twice and a single arg call fills both, so the address shown and the
    // one linked cannot differ.
    form->addRow(tr("Email"), linkLabel(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(email()), "label_Email"));
    form->addRow(tr("Website"), linkLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(website()), "label_Website"));
    right->addLayout(form);
    right->addStretch();
    columns->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button reports itself through rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
}

// Numbers and addresses reserved for examples, until the maker's own are known.
QString SupportDialog::telephone() { return QStringLiteral("+44 (0)1632 960 471"); }
// Goes straight into the HTML of a link, so it must hold no character that would need escaping
// there.
QString SupportDialog::email() { return QStringLiteral("support@vellmora.example"); }
QString SupportDialog::website() { return QStringLiteral("https://www.vellmora.example"); }

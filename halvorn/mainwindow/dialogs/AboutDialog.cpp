/*
 * Builds the about box entirely in its constructor: logo on the left, version texts and legal
 * notice on the right, a Close button below. The OpenGL version is read once, during construction,
 * so a dialog that already exists does not follow a later change. The warning icon is created in
 * any case, and the last step either hides it or gives it a tooltip.
 */
#include "mainwindow/dialogs/AboutDialog.h"

#include "mainwindow/dialogs/MakerLogo.h"
#include "opengl/format/OpenGLFormat.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(tr("About"));
    resize(400, 300);

    auto* columns = new QHBoxLayout;
    columns->addLayout(dialogs::makeLogoColumn());

    auto* right = new QVBoxLayout;
    m_version = new QLabel(versionText());
    m_version->setObjectName(QStringLiteral("label_Version"));
    // A copy of the label's own font, so the family stays and just size and weight change.
    QFont bold = m_version->font();
    bold.setPointSize(12);
    bold.setBold(true);
    m_version->setFont(bold);
    right->addWidget(m_version);

    auto* openGLRow = new QHBoxLayout;
    openGLRow->addWidget(new QLabel(tr("OpenGL Version Detected")));
    m_openGLVersion = new QLabel(opengl::OpenGLFormat::getOpenGLVersion());
    m_openGLVersion->setObjectName(QStringLiteral("label_OpenGLVersion"));
    openGLRow->addWidget(m_openGLVersion);
    m_openGLError = new QLabel;
    m_openGLError->setObjectName(QStringLiteral("label_OpenGLError"));
    m_openGLError->setFixedSize(16, 16);
    m_openGLError->setPixmap(QPixmap(QStringLiteral(":/icons/alerts/error.png")));
    // Fits the picture to the fixed 16 × 16 label, whatever its own size.
    m_openGLError->setScaledContents(true);
    openGLRow->addWidget(m_openGLError);
    openGLRow->addStretch();
    right->addLayout(openGLRow);
    right->addStretch();

    auto* notice = new QLabel(tr("Copyright Vellmora Ltd. All rights reserved. This program is supplied under "
                                 "the terms of its licence agreement; it may be used only with the instruments "
                                 "and accessories it was supplied for."));
    notice->setObjectName(QStringLiteral("label_Legal"));
    notice->setWordWrap(true);
    right->addWidget(notice);
    columns->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the button box emits rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Installing the layout on the dialog gives the widgets placed in it their parent, which then
    // deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    if (opengl::OpenGLFormat::isOpenGLVersionOK()) {
        // A child hidden explicitly stays hidden when the dialog is shown.
        m_openGLError->hide();
    } else {
        m_openGLError->setToolTip(tr("OpenGL version is insufficient to run the application.\n") +
                                  tr("Please update your graphics drivers or contact Vellmora support."));
    }
}

// The two literals are joined by the compiler, so HALVORN_VERSION must itself be a string literal.
QString AboutDialog::versionText() { return QStringLiteral("Halvorn " HALVORN_VERSION); }

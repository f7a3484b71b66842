/*
 * Builds a logo label above a stretch and returns the layout without a parent, for the caller to
 * add to its own.
 */
#include "mainwindow/dialogs/MakerLogo.h"

#include "resources/ResourceImages.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace dialogs {

QLayout* makeLogoColumn()
{
    // Must come before the pixmap is loaded from its resource path.
    resources::ensureImages();
    auto* column = new QVBoxLayout;
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("label_Logo"));
    logo->setMaximumSize(100, 18);
    const QPixmap picture(QStringLiteral(":/images/vellmoralogo.png"));
    // Without the picture the label stays empty and the column is still usable.
    if (!picture.isNull())
        logo->setPixmap(picture.scaled(100, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    column->addWidget(logo);
    column->addStretch();
    return column;
}

} // namespace dialogs

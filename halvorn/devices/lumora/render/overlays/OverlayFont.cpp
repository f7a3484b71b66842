/*
 * Loads the overlay font from the program's resources on first use and applies it to widgets at a
 * given size.
 */
#include "devices/lumora/render/overlays/OverlayFont.h"

#include "opengl/resources/GlResources.h"

#include <QFontDatabase>
#include <QWidget>

namespace gui {

namespace {

QString overlayFamily()
{
    // The static runs its initialiser once, so a failed load is remembered as an empty family and
    // not tried again.
    static const QString family = [] {
        opengl::ensureResources();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/DejaVuSans.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace

bool applyOverlayFont(QWidget* widget, int pointSize)
{
    const QString family = overlayFamily();
    if (family.isEmpty() || !widget)
        return false;
    // A new QFont replaces the widget's whole font, including any size or weight set earlier.
    QFont font(family, pointSize);
    font.setStyleName(QStringLiteral("Book"));
    widget->setFont(font);
    return true;
}

} // namespace gui

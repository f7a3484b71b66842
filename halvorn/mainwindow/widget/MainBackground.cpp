/*
 * Lays a CachedBackground under a centred logo and gives it a palette whose window brush is a
 * radial gradient. The colour passes from the application palette through makeWindowOpaque into
 * this widget's palette, where updateGradient picks it up. Construction and an application palette
 * change run both steps in that order; a resize needs only the second.
 */
#include "mainwindow/widget/MainBackground.h"

#include "mainwindow/widget/CachedBackground.h"
#include "mainwindow/widget/WidgetResources.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {

MainBackground::MainBackground(QWidget* parent) : QWidget(parent)
{
    ensureWidgetResources();
    setObjectName(QStringLiteral("MainBackground"));
    resize(713, 459);
    setAutoFillBackground(false);
    setWindowTitle(QStringLiteral("Form"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The gradient is drawn once for the window's size and copied at each paint.
    m_gradient = new CachedBackground(this);
    m_gradient->setObjectName(QStringLiteral("widget_Gradient"));
    layout->addWidget(m_gradient);

    auto* gradientLayout = new QVBoxLayout(m_gradient);
    gradientLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    gradientLayout->setSpacing(0);
    gradientLayout->setContentsMargins(2, 2, 2, 2);
    m_logo = new QLabel(m_gradient);
    m_logo->setObjectName(QStringLiteral("label_Logo"));
    m_logo->setMinimumSize(437, 102);
    m_logo->setMaximumSize(327, 76);
    m_logo->setFrameShape(QFrame::NoFrame);
    m_logo->setTextFormat(Qt::AutoText);
    m_logo->setPixmap(QPixmap(QStringLiteral(":/images/logos/Halvorn_logo_whitetxt.png")));
    m_logo->setScaledContents(true);
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gradientLayout->addWidget(m_logo, 0, Qt::AlignCenter);

    makeWindowOpaque(QApplication::palette());
    updateGradient();
}

// An opaque colour is set only if this widget already has a palette of its own; otherwise it goes
// on inheriting.
void MainBackground::makeWindowOpaque(const QPalette& palette)
{
    QColor colour = palette.color(QPalette::Window);
    if (colour.alpha() == 255) {
        // A colour made opaque for an earlier theme must not outlive it.
        if (testAttribute(Qt::WA_SetPalette))
            setPalette(palette);
        return;
    }
    colour.setAlpha(255);
    QPalette copy = palette;
    copy.setBrush(QPalette::All, QPalette::Window, QBrush(colour));
    setPalette(copy);
}

// Hue and alpha are kept, saturation becomes 65 and value rises by 50 up to 255: HSV (210, 120,
// 40) gives (210, 65, 90), and a value of 230 gives 255. A grey has hue -1, which fromHsv accepts,
// and it stays grey.
QColor MainBackground::gradientCentreColour(const QColor& windowColour)
{
    int h = 0, s = 0, v = 0, a = 0;
    windowColour.getHsv(&h, &s, &v, &a);
    return QColor::fromHsv(h, 65, std::min(v + 50, 255), a);
}

void MainBackground::updateGradient()
{
    QPalette copy = palette();
    const QColor c = copy.color(QPalette::Window);
    if (!c.isValid())
        return;
    const QColor centre = gradientCentreColour(c);
    // At 713 by 459 the centre is (356, 229) and the radius 596. Past the radius the gradient
    // continues in the plain window colour.
    QRadialGradient gradient(QPointF(width() / 2, height() / 2), int(std::min(width(), height()) * 1.3));
    gradient.setColorAt(0, QColor(centre.red(), centre.green(), centre.blue(), 255));
    gradient.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 255));
    copy.setBrush(QPalette::All, QPalette::Window, QBrush(gradient));
    // Set on the child and not on this widget: palette() here must keep the plain colour that the
    // next call starts from. The change also makes the child drop its cached picture.
    m_gradient->setPalette(copy);
}

void MainBackground::onShowingViews(int viewCount)
{
    m_logo->setVisible(viewCount <= 0);
}

bool MainBackground::event(QEvent* event)
{
    if (event->type() != QEvent::ApplicationPaletteChange)
        return QWidget::event(event);
    makeWindowOpaque(QApplication::palette());
    // The base class takes the new application palette into a palette that
    // was not set here, so the gradient is drawn after it.
    const bool handled = QWidget::event(event);
    updateGradient();
    return handled;
}

void MainBackground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGradient();
}

} // namespace mainwindow

/*
 * Builds a framed row in the constructor with a logo and six empty areas, each with a horizontal
 * layout of its own that the add methods append to. The widget's mask follows its child widgets:
 * event and resizeEvent both lead to updateMask, so a change of layout and a change of size each
 * refresh the part that is shown and takes the mouse. The actions are only children of the header,
 * reached through their getters.
 */
#include "mainwindow/widget/HeaderWidget.h"

#include "mainwindow/widget/WidgetResources.h"

#include <QAction>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

QFont arial(int pointSize)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

// The parent owns the action, but the action is not added to the parent's action list, so creating
// it shows nothing. The name is read as Latin-1.
QAction* makeAction(QWidget* parent, const char* name, const QString& text, int pointSize)
{
    auto* action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setText(text);
    action->setFont(arial(pointSize));
    return action;
}

} // namespace

HeaderWidget::HeaderWidget(QWidget* parent) : QWidget(parent)
{
    // Kept ahead of the logo's QPixmap below: a resource path that is not registered yet loads as
    // a null pixmap, with no error reported.
    ensureWidgetResources();
    setObjectName(QStringLiteral("HeaderWidget"));
    resize(873, 58);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAutoFillBackground(false);
    setWindowTitle(QStringLiteral("Form"));

    m_actionHelp = makeAction(this, "actionHelp", QStringLiteral("Help"), 12);
    m_actionProject = makeAction(this, "actionProject", QStringLiteral("Project"), 14);
    m_actionProject->setIconText(QStringLiteral("Project"));
    m_actionProject->setToolTip(QStringLiteral("Project"));
    m_actionProject->setIconVisibleInMenu(true);
    m_actionTools = makeAction(this, "actionTools", QStringLiteral("Tools"), 14);
    m_actionTools->setToolTip(QStringLiteral("Tools"));
    m_actionView = makeAction(this, "actionView", QStringLiteral("View"), 12);
    m_actionView->setToolTip(QStringLiteral("View"));

    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_ToolbarArea"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_layout->addWidget(frame);

    auto* row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(2);
    row->setContentsMargins(4, 0, 2, 0);

    row->addItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto* logo = new QLabel(frame);
    logo->setObjectName(QStringLiteral("label_VellmoraLogo"));
    logo->setMinimumSize(111, 32);
    logo->setMaximumSize(111, 32);
    // Qt reads an SVG into a pixmap through its SVG image plugin; where the plugin is absent the
    // pixmap is null and the label stays blank.
    logo->setPixmap(QPixmap(QStringLiteral(":/images/logos/Vellmora_Logo_white.svg")));
    // The picture is stretched to the label's fixed 111 by 32 without regard to its own
    // proportions.
    logo->setScaledContents(true);
    logo->setAlignment(Qt::AlignCenter);
    logo->setMargin(0);
    row->addWidget(logo, 0, Qt::AlignLeft);

    const Qt::Alignment leftMiddle = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment rightMiddle = Qt::AlignRight | Qt::AlignVCenter;
    // The areas stand from left to right in the order of these calls. Only the carousel has a
    // stretch above 0, so its cell takes the spare width of the row; this pushes the devices and
    // settings areas to the right end, and the carousel itself keeps to the right of its cell.
    m_fileMenu = addArea("widget_FileMenu", "horizontalLayout_4", row, 0, leftMiddle, 0);
    m_fileMenu->setMinimumSize(206, 0);
    m_logger = addArea("widget_Logger", "horizontalLayout_5", row, 0, leftMiddle, 0);
    m_toolButtons = addArea("widget_ToolButtons", "horizontalLayout_7", row, 4, leftMiddle, 0);
    row->addItem(new QSpacerItem(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_carousel = addArea("widget_Carousel", "horizontalLayout_3", row, 0, rightMiddle, 1);
    m_carousel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_carousel->setMinimumSize(128, 0);
    m_carousel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_devices = addArea("widget_Devices", "horizontalLayout_9", row, 0, rightMiddle, 0);
    m_settings = addArea("widget_Settings", "horizontalLayout_8", row, 0, rightMiddle, 0);
}

// The row must already be the layout of a widget, because that widget (the frame) becomes the
// area's parent. The area gets a layout at once: the add methods call layout() on it without a
// null check.
QWidget* HeaderWidget::addArea(const char* name, const char* layoutName, QHBoxLayout* row, int leftMargin,
                               Qt::Alignment alignment, int stretch)
{
    auto* area = new QWidget(row->parentWidget());
    area->setObjectName(QString::fromLatin1(name));
    auto* layout = new QHBoxLayout(area);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(2);
    layout->setContentsMargins(leftMargin, 0, 0, 0);
    row->addWidget(area, stretch, alignment);
    return area;
}

// The area's layout makes the widget a child of the area, so the header owns it from here on.
// Repeated calls place widgets side by side, the newest at the right; the other add methods work
// the same way.
void HeaderWidget::addFileMenuWidget(QWidget* widget)
{
    m_fileMenu->layout()->addWidget(widget);
}

void HeaderWidget::addLoggerWidget(QWidget* widget)
{
    m_logger->layout()->addWidget(widget);
}

void HeaderWidget::addToolButtonsWidget(QWidget* widget)
{
    m_toolButtons->layout()->addWidget(widget);
}

void HeaderWidget::addCarouselWidget(QWidget* widget)
{
    m_carousel->layout()->addWidget(widget);
}

void HeaderWidget::addDevicesWidget(QWidget* widget)
{
    m_devices->layout()->addWidget(widget);
}

void HeaderWidget::addSettingsWidget(QWidget* widget)
{
    m_settings->layout()->addWidget(widget);
}

bool HeaderWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A child that is added, shown or hidden changes the children's region while the header may
    // keep its size, so resizeEvent alone would miss it.
    if (event->type() == QEvent::LayoutRequest)
        updateMask();
    return handled;
}

void HeaderWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void HeaderWidget::updateMask()
{
    const QRegion children = childrenRegion();
    // Qt takes an empty region as no mask at all, which would make the whole header catch the
    // mouse. One pixel keeps the mask in force when no child is showing.
    setMask(children.isEmpty() ? QRegion(0, 0, 1, 1) : children);
}

} // namespace mainwindow

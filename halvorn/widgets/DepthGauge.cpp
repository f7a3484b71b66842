/*
 * Shows a device's depth and temperature in a narrow strip and keeps the frame around it sized to
 * match. Device reports arrive in onPropertyChanged, which stores the value, sets the label text
 * and has the scene drawn again from scratch. Size changes take another path: followFrame finds
 * the enclosing frame and the view it lies on, relayout sizes that frame, and rescale derives the
 * step and marker from the bar before redraw uses them. applyTextMode, relayout and redraw all
 * read m_textOnly, so it has to be set before they run.
 */
#include "widgets/DepthGauge.h"

#include "widgets/DepthScale.h"

#include "application/units/AppUnits.h"
#include "framework/base/DeviceBase.h"
#include "views/ViewFrame.h"

#include <boost/property_tree/ptree.hpp>

#include <QFrame>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// For these types addDevice hides the temperature at first and asks the model for its text-only
// setting.
bool isVehicle(int type) { return type == 49 || type == 52; }

} // namespace

DepthGauge::DepthGauge(bool hidden, QWidget* parent) : ViewWidget(parent)
{
    setObjectName("DepthGauge");
    setWindowTitle(tr("Form"));
    resize(52, 602);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMinimumSize(52, 256);
    // Fixed across: a frame fitting itself to the gauge takes this width.
    setMaximumWidth(52);
    // Clicks pass through the gauge and its children to whatever lies beneath, so the overlay does
    // not block the view.
    setAttribute(Qt::WA_TransparentForMouseEvents);

    m_outer = new QVBoxLayout(this);
    m_outer->setObjectName("verticalLayout_2");
    m_outer->setSpacing(0);
    m_outer->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QFrame(this);
    m_controls = controls;
    controls->setObjectName("frame_Controls");
    controls->setMinimumSize(46, 30);
    auto* column = new QVBoxLayout(controls);
    column->setObjectName("verticalLayout");
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_depthCaption = label(controls, "label_Depth", tr("Depth "));
    m_depthCaption->setFixedHeight(13);
    m_depthCaption->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_depthValue = label(controls, "label_DepthVal", "0.0m");
    m_depthValue->setFixedHeight(18);
    m_depthValue->setAlignment(Qt::AlignCenter);
    m_bar = new QGraphicsView(controls);
    m_bar->setObjectName("graphicsView_Bar");
    m_bar->setFixedWidth(44);
    m_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_bar->setStyleSheet("QGraphicsView\n{\nbackground: transparent;\n}");
    m_bar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar->setInteractive(false);
    m_bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tempLine = new QFrame(controls);
    m_tempLine->setObjectName("line_Temp");
    m_tempLine->setFrameShape(QFrame::HLine);
    m_tempLine->setFixedHeight(3);
    auto* temp = new QHBoxLayout;
    temp->setObjectName("horizontalLayout");
    temp->setSpacing(0);
    m_tempCaption = label(controls, "label_Temp", "T");
    m_tempCaption->setFixedSize(10, 14);
    m_tempValue = label(controls, "label_TempVal", QString::fromUtf8("0.0\u00b0C"));
    m_tempValue->setFixedHeight(14);
    temp->addWidget(m_tempCaption);
    temp->addWidget(m_tempValue);
    column->addWidget(m_depthCaption);
    column->addWidget(m_depthValue);
    column->addWidget(m_bar);
    column->addWidget(m_tempLine);
    column->addLayout(temp);
    m_outer->addWidget(controls);
    // Starts with no height; applyTextMode lets it grow once the bar is hidden. The layout owns
    // it, the member only points to it.
    m_spacer = new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_outer->addItem(m_spacer);

    m_scene = new QGraphicsScene(this);
    m_bar->setScene(m_scene);
    if (hidden)
        hide();
    // The scene has no rectangle yet, so its width is 0 and redraw stops before the scale. The
    // first rescale supplies real sizes.
    redraw();
}

bool DepthGauge::acceptsDevice(const views::ViewDevicePtr& device)
{
    if (!device)
        return false;
    const int type = device->deviceType();
    // Imaging sonars that carry depth and temperature sensors, and vehicles.
    return type == 15 || type == 56 || type == 65 || isVehicle(type);
}

// Binding a device twice does no harm: it is listed once, and the unique connections keep each
// report from being handled twice.
void DepthGauge::addDevice(const views::ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    if (!m_devices.contains(device))
        m_devices.append(device);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DepthGauge::refreshLabels,
            Qt::UniqueConnection);
    // Also for a device already listed: it may have come through onDeviceAdded.
    if (const gui::DeviceBasePtr model = gui::modelOf(device)) {
        connect(model.get(), &gui::DeviceBase::propertyChanged, this, &DepthGauge::onPropertyChanged,
                Qt::UniqueConnection);
        // The link runs both ways: what the gauge announces goes back to the model. removeDevice
        // has to undo both connections.
        connect(this, &DepthGauge::propertyChanged, model.get(), &gui::DeviceBase::onSetProperty,
                Qt::UniqueConnection);
    }
    if (isVehicle(device->deviceType())) {
        // The temperature stays hidden until a non-zero value is reported or keyTemperatureShown
        // turns it on.
        setTemperatureShown(false);
        // A vehicle's model answers its text-only setting, which may have
        // been made (or loaded with the project) before this gauge was bound.
        const gui::DeviceBasePtr model = gui::modelOf(device);
        const QVariant textOnly = model ? model->onGetProperty(keyDepthTextOnly) : QVariant();
        // An invalid answer, or no model at all, leaves the current mode as it is.
        if (textOnly.isValid()) {
            m_textOnly = textOnly.toBool();
            applyTextMode();
            relayout();
        }
    }
}

void DepthGauge::removeDevice(const views::ViewDevicePtr& device)
{
    if (const gui::DeviceBasePtr model = gui::modelOf(device)) {
        disconnect(model.get(), &gui::DeviceBase::propertyChanged, this, &DepthGauge::onPropertyChanged);
        disconnect(this, &DepthGauge::propertyChanged, model.get(), &gui::DeviceBase::onSetProperty);
    }
    if (m_devices.count(device) == 1)
        m_devices.removeAll(device);
    // Without devices the gauge removes itself. deleteLater waits for the event loop, so the
    // object outlives this call.
    if (m_devices.isEmpty())
        deleteLater();
}

void DepthGauge::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", typeName);
    saveDevices(node);
}

void DepthGauge::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

// Switches the two labels only. In text-only mode the line above them follows in redraw, so a
// redraw has to come after this.
void DepthGauge::setTemperatureShown(bool shown)
{
    m_tempCaption->setVisible(shown);
    m_tempValue->setVisible(shown);
}

void DepthGauge::onPropertyChanged(int key, QVariant value)
{
    switch (key) {
    case keyDepth:
        // Kept in metres whatever unit is displayed, because the scale is laid out from it; only
        // the text is converted.
        m_depth = value.toDouble();
        m_depthValue->setText(QString("%1%2")
                                  .arg(gui::AppUnits::toDisplay(units::length, m_depth), 0, 'f', 1)
                                  .arg(gui::AppUnits::unitSuffix(units::length)));
        redraw();
        break;
    case keyTemperature:
        m_temperature = value.toDouble();
        m_tempValue->setText(QString("%1%2")
                                 .arg(gui::AppUnits::toDisplay(units::temperature, m_temperature), 0, 'f', 1)
                                 .arg(gui::AppUnits::unitSuffix(units::temperature)));
        // isHidden tells whether the label itself was hidden; isVisible would also be false while
        // the whole gauge is hidden. A report of 0 keeps a hidden label hidden, one of 4.5 brings
        // it up. A label already shown stays, even at 0.
        if (m_tempValue->isHidden()) {
            setTemperatureShown(m_temperature != 0);
            redraw();
        }
        break;
    case keyTemperatureShown:
        setTemperatureShown(value.toBool());
        redraw();
        break;
    case keyDepthTextOnly:
        m_textOnly = value.toBool();
        relayout();
        applyTextMode();
        relayout();
        break;
    default:
        break;
    }
}

// Runs on a change of unit system. No new report is needed, since the depth is converted again
// from the stored metres.
void DepthGauge::refreshLabels()
{
    m_depthValue->setText(QString("%1 %2")
                              .arg(gui::AppUnits::toDisplay(units::length, m_depth), 0, 'f', 1)
                              .arg(gui::AppUnits::unitSuffix(units::length)));
    m_tempValue->setText(QString("%1 %2").arg(m_temperature, 0, 'g', 2).arg(QString::fromUtf8("\u00b0C")));
    redraw();
}

void DepthGauge::applyTextMode()
{
    QFont font = m_depthValue->font();
    font.setPixelSize(m_textOnly ? 16 : 12);
    m_depthValue->setFont(font);
    // With the bar hidden the spacer takes the spare height below the labels; with the bar shown
    // it shrinks to nothing and the bar gets that height.
    m_spacer->changeSize(20, 0, QSizePolicy::Minimum, m_textOnly ? QSizePolicy::MinimumExpanding : QSizePolicy::Fixed);
    // A layout does not notice changeSize by itself and would go on using its cached sizes.
    m_outer->invalidate();
    m_bar->setVisible(!m_textOnly);
}

// Gives the nearest frame above the gauge, or null while it is in none; relayout then only
// rescales.
views::ViewFrame* DepthGauge::enclosingFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<views::ViewFrame*>(w))
            return frame;
    return nullptr;
}

// Resizing the frame does not lead back here: for the frame itself eventFilter reacts only to a
// new parent, and the gauge's own resizeEvent only rescales.
void DepthGauge::relayout()
{
    if (views::ViewFrame* frame = enclosingFrame()) {
        // Lifts the fixed size set by the previous call; otherwise the resize below would be held
        // to the old limits.
        frame->setMinimumSize(0, 0);
        frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const int w = m_textOnly ? 66 : 52;
        // From the fixed label heights: 18 + 13 + 20 = 51 pixels, or 65 with the 14 pixels of the
        // temperature. In text-only mode this is the frame's height before its border; with the
        // bar it is just the minimum.
        int h = m_depthValue->height() + m_depthCaption->height() + 20;
        if (!m_tempValue->isHidden())
            h += m_tempValue->height();
        // The frame's handles and header come around the gauge's own size;
        // and a frame fitting itself to its view keeps the gauge's width.
        const QSize border = frame->borderSize();
        setMaximumWidth(w);
        frame->setMinimumSize(w + border.width(), h + border.height());
        int frameHeight = h + border.height();
        if (!m_textOnly) {
            // With its bar the gauge spans the whole height of the view; a
            // frame not yet in a view keeps the height it has.
            const auto* watched = qobject_cast<const QWidget*>(m_watchedWidget.data());
            frameHeight = watched ? watched->contentsRect().height() : frame->height();
        }
        frame->resize(w + border.width(), frameHeight);
        // 60 pixels for text only, 46 with the bar, which is also the minimum width set in the
        // constructor.
        m_controls->setFixedWidth(w - 6);
        // Pins the result, so the frame keeps this size until the next relayout.
        frame->setFixedSize(frame->size());
    }
    rescale();
}

// Makes one scene unit one pixel of the bar. A bar 480 high gives a step of 30.5 and a marker at
// 240. The order matters: the marker comes from the step, and redraw uses both.
void DepthGauge::rescale()
{
    m_scene->setSceneRect(QRectF(m_bar->rect()));
    m_stepPixels = depthStepPixels(m_scene->height());
    m_markerY = depthMarkerY(m_stepPixels);
    redraw();
}

void DepthGauge::redraw()
{
    if (m_textOnly) {
        m_tempLine->setVisible(!m_tempValue->isHidden());
        return;
    }
    // Deletes every item, so no pointer to an item may be kept from one redraw to the next. The
    // scene rectangle set in rescale survives.
    m_scene->clear();
    const double w = m_scene->width(), h = m_scene->height();
    auto* clip = m_scene->addRect(0, 0, w, h, QPen(Qt::black), Qt::NoBrush);
    // All other items are children of this rectangle, which cuts them off at the bar's edges and
    // is not painted itself. Being its children, they are also deleted with it on the next clear.
    clip->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
    clip->setFlag(QGraphicsItem::ItemHasNoContents);
    QPolygonF marker;
    // A triangle 30 pixels high, its base on the left edge and its tip at half the width, pointing
    // at the scale on the right.
    marker << QPointF(w / 2, m_markerY) << QPointF(0, m_markerY - 15) << QPointF(0, m_markerY + 15)
           << QPointF(w / 2, m_markerY);
    auto* tip = new QGraphicsPolygonItem(marker, clip);
    tip->setBrush(m_markerColour);
    tip->setPen(QPen(Qt::black));
    if (w < 1)
        return;

    const DepthScaleLayout layout =
        layoutDepthScale(m_depth, m_stepPixels, w, h, gui::AppUnits::instance()->system());
    const QPen scalePen(m_scaleColour, 0);
    (new QGraphicsLineItem(w - 1, 0, w - 1, std::trunc(h), clip))->setPen(scalePen);
    for (const DepthTick& t : layout.ticks)
        (new QGraphicsLineItem(t.x0, t.y, t.x1, t.y, clip))->setPen(scalePen);

    QFont font = this->font();
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    for (const DepthLabel& l : layout.labels) {
        const int height = metrics.height();
        // The text ends 5 pixels above its tick: for a tick at 60 and a text height of 14 it
        // starts at 41. Labels starting above the bar are dropped whole, those running over its
        // lower edge are clipped.
        const int y = l.y - height - 5;
        if (y < 0 || y > std::trunc(h))
            continue;
        QFont labelFont = font;
        labelFont.setPixelSize(l.zero ? 13 : 11);
        // Measured with the 11 pixel font; the 2 extra pixels allow for the zero label's larger
        // one.
        const int width = metrics.horizontalAdvance(l.text) + (l.zero ? 2 : 0);
        auto* text = new QGraphicsSimpleTextItem(l.text, clip);
        text->setFont(labelFont);
        text->setBrush(l.zero ? QColor(255, 64, 0) : QColor(0, 255, 0));
        // Right-aligned 5 pixels in from the edge, but never past the bar's
        // left side, which clips it: a wide label (a depth above the
        // surface, or of 100 m and more) would lose its sign or first digit.
        text->setPos(std::max(0.0, w - 5 - width), y);
    }
}

// Called again on each change of parent, so the old filters go first; otherwise a view the gauge
// has left would still trigger relayout. If the frame has no parent yet, only the frame is watched
// and no relayout happens here.
void DepthGauge::followFrame()
{
    if (m_watchedWidget)
        m_watchedWidget->removeEventFilter(this);
    if (m_watchedFrame)
        m_watchedFrame->removeEventFilter(this);
    m_watchedWidget = nullptr;
    m_watchedFrame = nullptr;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* frame = qobject_cast<views::ViewFrame*>(w);
        if (!frame)
            continue;
        // A frame that has no parent yet, or moves on (a new frame into
        // the view it overlays), is followed to where it goes.
        if (!m_watchedFrame) {
            m_watchedFrame = frame;
            frame->installEventFilter(this);
        }
        if (QWidget* parent = frame->parentWidget()) {
            m_watchedWidget = parent;
            parent->installEventFilter(this);
            relayout();
            return;
        }
    }
}

void DepthGauge::changeEvent(QEvent* event)
{
    ViewWidget::changeEvent(event);
    // Reports only a new parent of the gauge itself; a move of the whole frame arrives through
    // eventFilter.
    if (event->type() == QEvent::ParentChange)
        followFrame();
}

// Only observes: whether the watched object still gets the event is left to the base class.
bool DepthGauge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedFrame.data() && event->type() == QEvent::ParentChange)
        followFrame();
    else if (watched == m_watchedWidget.data() && (event->type() == QEvent::Resize || event->type() == QEvent::Drop ||
              event->type() == QEvent::UpdateLater))
        relayout();
    return ViewWidget::eventFilter(watched, event);
}

void DepthGauge::showEvent(QShowEvent* event)
{
    ViewWidget::showEvent(event);
    // Also covers a frame that had no parent when followFrame ran, as that path ends without a
    // relayout.
    relayout();
}

void DepthGauge::resizeEvent(QResizeEvent* event)
{
    ViewWidget::resizeEvent(event);
    // The bar's height changed with the gauge's: the scale follows it.
    rescale();
}

} // namespace widgets

/*
 * Builds a tool bar of mouse modes, zoom buttons and measuring shapes together with keyboard
 * shortcuts, and turns their use into keyed signals. Actions reach their slots by object name,
 * wired at the end of the constructor, so action names and slot names have to match. The mode
 * handlers act on triggered, which setChecked does not emit, so a mode button can be checked
 * without announcing a mode. The m_measureMode flag works beside the exclusive action group and
 * tells a first click on Measurement from a second.
 */
#include "views/ViewControls.h"

#include "views/CustomToolBar.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

// Resources are registered in the global namespace.
static void initViewIcons()
{
    // Keeps the icons available when they are linked in from a static library, where the linker
    // may otherwise drop them.
    Q_INIT_RESOURCE(view_icons);
}

namespace views {

namespace {

// The second image belongs to the checked (On) state. With the default arguments it is registered
// for the Active and Selected modes; pan and the shapes register it for Normal alone. A null
// second image leaves one picture for both states.
QIcon iconOf(const char* normal, const char* selected, QIcon::Mode selectedMode = QIcon::Active,
             bool selectedAlsoSelected = true)
{
    QIcon icon;
    icon.addFile(normal, QSize(), QIcon::Normal, QIcon::Off);
    if (selected) {
        icon.addFile(selected, QSize(), selectedMode, QIcon::On);
        if (selectedAlsoSelected)
            icon.addFile(selected, QSize(), QIcon::Selected, QIcon::On);
    }
    return icon;
}

// The object name is what connectSlotsByName and action() look up, so it is more than a label.
// Auto-repeat is switched off because a QAction has it on by default; the two zoom steps turn it
// on again.
QAction* makeAction(QWidget* owner, const char* name, const QString& text, const QString& toolTip,
                    const QIcon& icon, bool checkable)
{
    auto* action = new QAction(owner);
    action->setObjectName(name);
    action->setText(text);
    action->setToolTip(toolTip);
    action->setIcon(icon);
    action->setCheckable(checkable);
    action->setAutoRepeat(false);
    return action;
}

} // namespace

ViewControls::ViewControls(QWidget* parent) : QWidget(parent)
{
    initViewIcons();
    setObjectName("ViewControls");
    setWindowTitle(tr("Form"));
    resize(208, 32);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_zoomReset = makeAction(this, "actionZoomReset", tr("Zoom Reset"), tr("Reset Zoom"),
                             iconOf(":/icons/appbar.magnify.reset.png", nullptr), false);
    m_select = makeAction(this, "actionSelect", tr("Select"), tr("Select"),
                          iconOf(":/icons/appbar.cursor.default.png", ":/icons/appbar.cursor.selected.png"), true);
    // Starts in select mode silently: setChecked emits toggled and not triggered, and no slot is
    // wired yet.
    m_select->setChecked(true);
    m_measurement = makeAction(this, "actionMeasurement", tr("Measurement"), tr("Measurement"),
                               iconOf(":/icons/ruler.png", ":/icons/ruler.selected.png"), true);
    m_zoomIn = makeAction(this, "actionZoomIn", tr("Zoom In"), tr("Zoom In (+)"),
                          iconOf(":/icons/appbar.magnify.add.png", nullptr), false);
    m_zoomIn->setShortcut(QKeySequence(QStringLiteral("+")));
    m_zoomIn->setAutoRepeat(true);
    m_zoomOut = makeAction(this, "actionZoomOut", tr("Zoom Out"), tr("Zoom Out (-)"),
                           iconOf(":/icons/appbar.magnify.minus.png", nullptr), false);
    m_zoomOut->setShortcut(QKeySequence(QStringLiteral("-")));
    m_zoomOut->setAutoRepeat(true);
    m_camera = makeAction(this, "actionCamera", tr("Pan / Zoom"), tr("Mouse Pan and Zoom"),
                          iconOf(":/icons/appbar.cursor.move.png", ":/icons/appbar.cursor.move.selected.png",
                                 QIcon::Normal, false),
                          true);
    // The three shapes are not checkable; the current choice shows as the icon chooseShape puts on
    // Measurement.
    auto* line = makeAction(this, "actionMeasureLine", tr("Line"), tr("Measure a straight line."),
                            iconOf(":/icons/vector-line.png", ":/icons/vector-line-selected.png", QIcon::Normal, false),
                            false);
    auto* area = makeAction(this, "actionMeasureArea", tr("Area"), tr("Measure rectangular area."),
                            iconOf(":/icons/square-outline.png", ":/icons/square-outline-selected.png",
                                   QIcon::Normal, false),
                            false);
    auto* ellipse = makeAction(this, "actionMeasureEllipse", tr("Ellipse"), tr("Measure elliptical area."),
                               iconOf(":/icons/circle-outline.png", ":/icons/circle-outline-selected.png",
                                      QIcon::Normal, false),
                               false);

    // Exactly one mouse mode is checked at a time.
    auto* modes = new QActionGroup(this);
    // Clicking the action that is already checked leaves it checked and still emits
    // triggered(true), so the checked state alone cannot reveal a second click on Measurement.
    modes->setExclusive(true);
    modes->addAction(m_select);
    modes->addAction(m_camera);
    modes->addAction(m_measurement);

    auto* shapes = new QMenu(this);
    shapes->addAction(line);
    shapes->addAction(area);
    shapes->addAction(ellipse);
    m_measurement->setMenu(shapes);

    auto* bar = new CustomToolBar(this);
    bar->setObjectName("toolBar");
    bar->setIconSize(QSize(28, 28));
    for (QAction* a : {m_select, m_camera, m_zoomIn, m_zoomOut, m_zoomReset})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(m_measurement);
    layout->addWidget(bar);
    // A tool button does not take auto-repeat from its action, so it is copied by hand. The cast
    // passes over entries that have no tool button, such as the separator.
    for (QAction* a : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
            button->setAutoRepeat(a->autoRepeat());
            // The button itself triggers measuring, and only its arrow opens the shape menu.
            if (a == m_measurement)
                button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    // Select and Pan / Zoom are not covered by this, so a mouse mode can be chosen from the start.
    setViewActionsEnabled(false);

    struct Key {
        const char* sequence;
        void (ViewControls::*slot)();
    };
    const Key keys[] = {
        {"A", &ViewControls::onKeyA},           {"Ctrl+A", &ViewControls::onKeyA_Large},
        {"Z", &ViewControls::onKeyZ},           {"Ctrl+Z", &ViewControls::onKeyZ_Large},
        {"D", &ViewControls::onKeyD},           {"Ctrl+D", &ViewControls::onKeyD_Large},
        {"C", &ViewControls::onKeyC},           {"Ctrl+C", &ViewControls::onKeyC_Large},
        {"S", &ViewControls::onKeyS},           {"X", &ViewControls::onKeyX},
    };
    for (const Key& key : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key.sequence)), this);
        // The keys work while the focus is anywhere in the bar's window, not only in the bar.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, key.slot);
    }
    // A second key for zooming in; it triggers the same action, so the same slot answers.
    auto* equals = new QShortcut(QKeySequence(QStringLiteral("=")), this);
    equals->setContext(Qt::WindowShortcut);
    connect(equals, &QShortcut::activated, m_zoomIn, &QAction::trigger);

    // Has to come after the named actions exist as children of this widget. A slot
    // on_actionX_triggered finds its action by the name actionX, so renaming one side breaks the
    // link at run time, not at compile time.
    QMetaObject::connectSlotsByName(this);
}

// Returns null when no child action has that name.
QAction* ViewControls::action(const char* objectName) const
{
    return findChild<QAction*>(QString::fromLatin1(objectName));
}

// Also sets Measurement, so a separate setMeasurementEnabled has to follow this call to last.
void ViewControls::setViewActionsEnabled(bool enabled)
{
    for (QAction* a : {m_zoomIn, m_zoomOut, m_zoomReset, m_measurement})
        a->setEnabled(enabled);
}

void ViewControls::setMeasurementEnabled(bool enabled)
{
    m_measurement->setEnabled(enabled);
}

// Runs for clicks and for the trigger() in leaveMeasureMode, but not when onPropertyChanged merely
// checks the button.
void ViewControls::on_actionSelect_triggered(bool checked)
{
    if (checked)
        emit propertyChanged(keyMouseMode, 0);
}

void ViewControls::on_actionCamera_triggered(bool checked)
{
    if (checked)
        emit propertyChanged(keyMouseMode, 1);
}

void ViewControls::on_actionZoomReset_triggered()
{
    emit zoomActionTriggered(keyZoomReset, true);
}

void ViewControls::on_actionZoomIn_triggered()
{
    emit zoomActionTriggered(keyZoomIn, true);
}

void ViewControls::on_actionZoomOut_triggered()
{
    emit zoomActionTriggered(keyZoomOut, true);
}

// Checking Select or Pan / Zoom unchecks Measurement through the group and lands here, so the next
// click on Measurement enters measuring instead of leaving it.
void ViewControls::on_actionMeasurement_toggled(bool checked)
{
    if (!checked)
        m_measureMode = false;
}

// On the first click the flag is false: it is set and mode 2 goes out. On the second the group
// keeps the action checked, but the flag is true, so leaveMeasureMode runs.
void ViewControls::on_actionMeasurement_triggered(bool checked)
{
    // A second click on Measurement leaves measuring.
    if (m_measureMode) {
        leaveMeasureMode();
        return;
    }
    m_measureMode = true;
    if (checked)
        emit propertyChanged(keyMouseMode, 2);
}

// Triggers Select rather than checking it, so that on_actionSelect_triggered sends mode 0 as well.
void ViewControls::leaveMeasureMode()
{
    m_measureMode = false;
    m_select->trigger();
}

// Sends the shape before the mode, so measuring starts with the chosen shape. When Measurement is
// already checked it must not be triggered again, since that would count as the second click and
// leave measuring.
void ViewControls::chooseShape(int shape, const char* icon, const char* selectedIcon)
{
    emit propertyChanged(keyMeasureShape, shape);
    QIcon measurement;
    measurement.addFile(icon, QSize(), QIcon::Normal, QIcon::Off);
    measurement.addFile(selectedIcon, QSize(), QIcon::Normal, QIcon::On);
    m_measurement->setIcon(measurement);
    // Choosing a shape also enters measure mode.
    if (!m_measurement->isChecked()) {
        // A flag still set here would make the trigger below leave measuring.
        m_measureMode = false;
        m_measurement->trigger();
    }
}

void ViewControls::on_actionMeasureLine_triggered()
{
    chooseShape(0, ":/icons/ruler.png", ":/icons/ruler.selected.png");
}

void ViewControls::on_actionMeasureArea_triggered()
{
    chooseShape(2, ":/icons/ruler.area.png", ":/icons/ruler.area.selected.png");
}

void ViewControls::on_actionMeasureEllipse_triggered()
{
    chooseShape(3, ":/icons/ruler.ellipse.png", ":/icons/ruler.ellipse.selected.png");
}

void ViewControls::onPropertyChanged(int key, QVariant value)
{
    switch (key) {
    case keyMouseMode:
        switch (value.toInt()) {
        case 0:
        case 1:
            if (m_measureMode)
                leaveMeasureMode();
            (value.toInt() == 0 ? m_select : m_camera)->setChecked(true);
            break;
        case 2: m_measurement->setChecked(true); break;
        default: break;
        }
        break;
    case keyMeasureShape:
        // A reported shape takes the same path as a menu choice: it is sent out again, changes the
        // icon and enters measuring if that is off.
        switch (value.toInt()) {
        case 0: on_actionMeasureLine_triggered(); break;
        case 2: on_actionMeasureArea_triggered(); break;
        case 3: on_actionMeasureEllipse_triggered(); break;
        default: break;
        }
        break;
    // Properties a view reports for all views.
    case 71:
    case 78:
    case 79: emit propertyChanged(key, value); break;
    default: break;
    }
}

void ViewControls::onKeyA() { emit keyboardShortcutTriggered(keyShortcutA, true); }
void ViewControls::onKeyZ() { emit keyboardShortcutTriggered(keyShortcutZ, true); }
void ViewControls::onKeyD() { emit keyboardShortcutTriggered(keyShortcutD, true); }
void ViewControls::onKeyC() { emit keyboardShortcutTriggered(keyShortcutC, true); }
void ViewControls::onKeyS() { emit keyboardShortcutTriggered(keyShortcutS, true); }
void ViewControls::onKeyX() { emit keyboardShortcutTriggered(keyShortcutX, true); }
// The Ctrl variants send the same key as the plain ones and differ only in the value, 10 instead
// of true. S and X have no such variant.
void ViewControls::onKeyA_Large() { emit keyboardShortcutTriggered(keyShortcutA, 10); }
void ViewControls::onKeyZ_Large() { emit keyboardShortcutTriggered(keyShortcutZ, 10); }
void ViewControls::onKeyD_Large() { emit keyboardShortcutTriggered(keyShortcutD, 10); }
void ViewControls::onKeyC_Large() { emit keyboardShortcutTriggered(keyShortcutC, 10); }

} // namespace views

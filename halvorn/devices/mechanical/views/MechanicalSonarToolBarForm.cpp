/*
 * Builds the child widgets, actions and menus of the sonar toolbar and fills the struct's pointers
 * with them. setupUi runs first: it creates the actions, then the buttons and combo boxes in their
 * left-to-right order, and ends with retranslateUi, which needs them all to exist. The struct owns
 * nothing, since the objects hang in the toolbar's QObject tree and die with it. No signals are
 * connected here; the object names and the pointers are what other code uses to reach the
 * controls.
 */
#include "devices/mechanical/views/MechanicalSonarToolBarForm.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace views {

namespace {

// Packs two image files into one icon, so a checkable button changes its picture with its checked
// state and no code has to swap icons. Only the Normal mode is filled; Qt derives the other modes,
// such as the greyed disabled look, from it.
QIcon twoState(const QString& off, const QString& on)
{
    QIcon icon;
    icon.addFile(off, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(on, QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

// Creates a button and appends it to the layout, so the order of the calls in setupUi is the order
// on screen. The name must match the middle part of slots such as on_toolButton_Online_toggled in
// MechanicalSonarToolBar, the pattern Qt's connectSlotsByName looks for; rename both together.
QToolButton* button(QWidget* parent, QHBoxLayout* layout, const char* name, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setCheckable(checkable);
    layout->addWidget(b);
    return b;
}

// Appends to the layout as button() does. The 65 pixel limit caps the width however long an item's
// text is.
QComboBox* combo(QWidget* parent, QHBoxLayout* layout, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    c->setMaximumWidth(65);
    layout->addWidget(c);
    return c;
}

// The toolbar is the parent, and so the owner, because QMenu::addAction and
// QActionGroup::addAction with an existing action don't take ownership. The name has to fit the
// on_<name>_triggered slots.
QAction* action(QWidget* parent, const char* name, const QIcon& icon, bool checkable = false)
{
    auto* a = new QAction(parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setIcon(icon);
    a->setCheckable(checkable);
    return a;
}

} // namespace

// Call it once per toolbar, before any of the form's pointers is used; they are null until then.
void MechanicalSonarToolBarForm::setupUi(QWidget* toolbar)
{
    toolbar->setObjectName(QStringLiteral("MechanicalSonarToolBar"));
    toolbar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolbar->resize(442, 32);
    toolbar->setMinimumSize(340, 32);
    horizontalLayout = new QHBoxLayout(toolbar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(3, 0, 3, 0);

    // This action isn't checkable, so its menu entry shows the outline picture. The selected
    // picture is there for toolButton_Sector, which copies this icon below and is checkable.
    actionCircle = action(toolbar, "actionCircle",
                          twoState(":/icons/circle-outline.png", ":/icons/circle-outline-selected.png"));
    actionUp = action(toolbar, "actionUp", QIcon(":/icons/sector-up.png"));
    actionRight = action(toolbar, "actionRight", QIcon(":/icons/sector-right.png"));
    actionDown = action(toolbar, "actionDown", QIcon(":/icons/sector-down.png"));
    actionLeft = action(toolbar, "actionLeft", QIcon(":/icons/sector-left.png"));
    actionUpHalf = action(toolbar, "actionUpHalf", QIcon(":/icons/sector-half-up.png"));
    actionRightHalf = action(toolbar, "actionRightHalf", QIcon(":/icons/sector-half-right.png"));
    actionDownHalf = action(toolbar, "actionDownHalf", QIcon(":/icons/sector-half-down.png"));
    actionLeftHalf = action(toolbar, "actionLeftHalf", QIcon(":/icons/sector-half-left.png"));
    actionGridOnLabelsOn = action(toolbar, "actionGridOnLabelsOn", QIcon(":/icons/grid-on-text-on.png"), true);
    actionGridOnLabelsOff = action(toolbar, "actionGridOnLabelsOff", QIcon(":/icons/grid-on-text-off.png"), true);
    actionGridOffLabelsOn = action(toolbar, "actionGridOffLabelsOn", QIcon(":/icons/grid-off-text-on.png"), true);
    actionGridOffLabelsOff = action(toolbar, "actionGridOffLabelsOff", QIcon(":/icons/grid-off-text-off.png"), true);
    // The exclusive group lets at most one of the four grid and label combinations be checked, and
    // a click on the checked one leaves it checked. None is checked at first, so the initial state
    // has to be set from outside this function.
    gridGroup = new QActionGroup(toolbar);
    gridGroup->setExclusive(true);
    for (QAction* a : {actionGridOnLabelsOn, actionGridOnLabelsOff, actionGridOffLabelsOn, actionGridOffLabelsOff})
        gridGroup->addAction(a);

    toolButton_Online = button(toolbar, horizontalLayout, "toolButton_Online", true);
    toolButton_Online->setIcon(twoState(":/icons/device.offline.png", ":/icons/device.online.png"));
    toolButton_Sector = button(toolbar, horizontalLayout, "toolButton_Sector", true);
    // Splits the button in two: a click on the main part toggles it, while the arrow part opens
    // the menu of presets. With InstantPopup, as on the grid button, the toggle could not be
    // reached by mouse.
    toolButton_Sector->setPopupMode(QToolButton::MenuButtonPopup);
    toolButton_Sector->setArrowType(Qt::NoArrow);
    toolButton_Sector->setIcon(actionCircle->icon());
    auto* sectorMenu = new QMenu(toolButton_Sector);
    for (QAction* a : {actionCircle, actionUp, actionRight, actionDown, actionLeft, actionUpHalf, actionRightHalf,
                       actionDownHalf, actionLeftHalf})
        sectorMenu->addAction(a);
    toolButton_Sector->setMenu(sectorMenu);
    toolButton_Clockwise = button(toolbar, horizontalLayout, "toolButton_Clockwise", true);
    QIcon clockwise = twoState(":/icons/clockwise-anti.png", ":/icons/clockwise.png");
    // Without a Disabled picture of its own, Qt would grey out the checked icon while the button
    // is disabled. With it, the clockwise direction stays in full colour.
    clockwise.addFile(":/icons/clockwise.png", QSize(), QIcon::Disabled, QIcon::On);
    clockwise.addFile(":/icons/clockwise.png", QSize(), QIcon::Active, QIcon::On);
    toolButton_Clockwise->setIcon(clockwise);
    toolButton_Clockwise->setChecked(false);
    toolButton_AcousticZoom = button(toolbar, horizontalLayout, "toolButton_AcousticZoom", true);
    toolButton_AcousticZoom->setIcon(twoState(":/icons/acousticzoom.png", ":/icons/acousticzoom.selected.png"));
    toolButton_Grid = button(toolbar, horizontalLayout, "toolButton_Grid", false);
    // The grid button has no click action of its own; a press opens the menu at once.
    toolButton_Grid->setPopupMode(QToolButton::InstantPopup);
    toolButton_Grid->setIcon(actionGridOffLabelsOn->icon());
    auto* gridMenu = new QMenu(toolButton_Grid);
    for (QAction* a : {actionGridOnLabelsOn, actionGridOnLabelsOff, actionGridOffLabelsOn, actionGridOffLabelsOff})
        gridMenu->addAction(a);
    toolButton_Grid->setMenu(gridMenu);
    toolButton_ScreenLock = button(toolbar, horizontalLayout, "toolButton_ScreenLock", true);
    toolButton_ScreenLock->setIcon(twoState(":/icons/screen-lock.png", ":/icons/screen-lock-on.png"));
    comboBox_Resolution = combo(toolbar, horizontalLayout, "comboBox_Resolution");
    comboBox_Frequency = combo(toolbar, horizontalLayout, "comboBox_Frequency");
    // Placeholder for the text retranslateUi sets at index 0. setItemText ignores an index that
    // doesn't exist, so without this item the default frequency would not appear.
    comboBox_Frequency->addItem(QString());
    toolButton_NorthUp = button(toolbar, horizontalLayout, "toolButton_NorthUp", true);
    QIcon north = twoState(":/icons/devices/zephalnav/northup.svg", ":/icons/devices/zephalnav/northup-enabled.svg");
    for (QIcon::Mode mode : {QIcon::Disabled, QIcon::Active, QIcon::Selected})
        north.addFile(":/icons/devices/zephalnav/northup-enabled.svg", QSize(), mode, QIcon::On);
    toolButton_NorthUp->setIcon(north);
    toolButton_NorthUp->setAutoFillBackground(false);
    // Hidden widgets take no room in the layout. Showing this button or the snapshot button later
    // widens the toolbar's size hint, which its Fixed size policy follows.
    toolButton_NorthUp->hide();
    toolButton_Snapshot = button(toolbar, horizontalLayout, "toolButton_Snapshot", false);
    toolButton_Snapshot->setIcon(QIcon(":/icons/camera_sonar.png"));
    toolButton_Snapshot->hide();
    retranslateUi(toolbar);
}

// Sets every visible text and creates nothing, so it can run again after a language change, but
// only once setupUi has made the objects.
void MechanicalSonarToolBarForm::retranslateUi(QWidget* toolbar)
{
    toolbar->setWindowTitle(QObject::tr("Form"));
    toolButton_Online->setToolTip(QObject::tr("Online"));
    toolButton_Online->setText(QObject::tr("Online"));
    toolButton_Sector->setToolTip(QObject::tr("Sector / Continuous"));
    toolButton_Clockwise->setToolTip(QObject::tr("Scan Direction"));
    toolButton_AcousticZoom->setToolTip(QObject::tr("Acoustic Zoom"));
    toolButton_AcousticZoom->setText(QObject::tr("Zoom"));
    toolButton_Grid->setToolTip(QObject::tr("Grid"));
    toolButton_Grid->setText(QObject::tr("..."));
    toolButton_ScreenLock->setToolTip(QObject::tr("Screen Lock"));
    toolButton_ScreenLock->setText(QObject::tr("Screen Lock"));
    comboBox_Resolution->setToolTip(QObject::tr("Resolution"));
    comboBox_Frequency->setToolTip(QObject::tr("Frequency"));
    comboBox_Frequency->setItemText(0, QObject::tr("720kHz"));
    toolButton_NorthUp->setToolTip(QObject::tr("North Up"));
    toolButton_Snapshot->setToolTip(QObject::tr("Image Snapshot"));
    toolButton_Snapshot->setText(QObject::tr("Snapshot"));
    // Built from its code point, so the sign doesn't depend on the encoding of the source file. As
    // a QString it also makes each "90" + deg a string concatenation.
    const QString deg = QChar(0x00B0);
    const auto texts = [](QAction* a, const QString& text, const QString& tip) {
        a->setText(text);
        a->setToolTip(tip);
    };
    // The degree sign is joined on after tr(), so the key a translator sees is "Continuous 360"
    // without it.
    texts(actionCircle, "360" + deg, QObject::tr("Continuous 360") + deg);
    texts(actionUp, "90" + deg + " Up", "90" + deg + " Up");
    texts(actionRight, "90" + deg + " Right", "90" + deg + " Right");
    texts(actionDown, "90" + deg + " Down", "90" + deg + " Down");
    texts(actionLeft, "90" + deg + " Left", "90" + deg + " left");
    texts(actionUpHalf, "180" + deg + " Up", "180" + deg + " Up");
    texts(actionRightHalf, "180" + deg + " Right", "180" + deg + " Right");
    texts(actionDownHalf, "180" + deg + " Down", "180" + deg + " Down");
    texts(actionLeftHalf, "180" + deg + " Left", "180" + deg + " Left");
    texts(actionGridOnLabelsOn, QObject::tr("Show Grid + Labels"), QObject::tr("Grid and Labels On"));
    texts(actionGridOnLabelsOff, QObject::tr("Show Grid"), QObject::tr("Show Grid"));
    texts(actionGridOffLabelsOn, QObject::tr("Show Labels"), QObject::tr("Labels Only"));
    texts(actionGridOffLabelsOff, QObject::tr("Hide Grid + Labels"), QObject::tr("Grid Off + Labels Off"));
}

} // namespace views

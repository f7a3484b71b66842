/*
 * Builds a narrow bar of two checkable buttons and turns their toggles into requests to the
 * registered main window. Construction makes the buttons, hides the Settings one and fixes the
 * size to what remains; the slots are wired by object name. Each toggle handler looks the window
 * up when it runs, so a bar can exist before a window is registered, or without one. Resets made
 * by the code block the button's signals, or they would come back as new requests.
 */
#include "mainwindow/menus/RZDToolBar.h"

#include "mainwindow/menus/MainWindowRequests.h"
#include "resources/ResourceImages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

QToolButton* makeButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(29, 0);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(24, 24));
    button->setCheckable(true);
    button->setChecked(false);
    button->setAutoRaise(true);
    return button;
}

} // namespace

RZDToolBar::RZDToolBar(QWidget* parent) : views::ViewWidget(parent)
{
    buildForm();
    // Hidden before the size is computed, since the layout gives hidden widgets no room.
    m_settings->hide();
    // Released, fitted to the one visible button, and fixed again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(size());
    emit sizeChanged(size());
}

void RZDToolBar::buildForm()
{
    resources::ensureImages();
    setObjectName(QStringLiteral("RZDToolBar"));
    resize(64, 32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(0, 32);
    setMaximumSize(64, 32);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    m_openLogFiles = makeButton(this, "toolButton_OpenLogFiles", ":/icons/appbar.folder.open.png");
    m_settings = makeButton(this, "toolButton_Settings", ":/icons/appbar.settings.png");
    layout->addWidget(m_openLogFiles);
    layout->addWidget(m_settings);
    retranslateUi();
    // Matches slots such as on_toolButton_Settings_toggled to children by object name, so both
    // buttons have to exist and be named before this call.
    QMetaObject::connectSlotsByName(this);
}

void RZDToolBar::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("RZDToolBar", "Form"));
    m_openLogFiles->setToolTip(QCoreApplication::translate("RZDToolBar", "Open Log Files..."));
    m_openLogFiles->setText(QCoreApplication::translate("RZDToolBar", "Open"));
    m_settings->setToolTip(QCoreApplication::translate("RZDToolBar", "Settings"));
    m_settings->setText(QCoreApplication::translate("RZDToolBar", "Settings"));
}

bool RZDToolBar::acceptsDevice(const views::ViewDevicePtr&) { return false; }
void RZDToolBar::addDevice(const views::ViewDevicePtr&) {}
void RZDToolBar::removeDevice(const views::ViewDevicePtr&) {}
void RZDToolBar::saveSettings(boost::property_tree::ptree&) {}
void RZDToolBar::loadSettings(const boost::property_tree::ptree&, const views::ViewDeviceList&) {}

void RZDToolBar::on_toolButton_OpenLogFiles_toggled(bool)
{
    {
        // Without the blocker the reset would emit toggled(false), run this slot again and ask for
        // files twice per click.
        const QSignalBlocker blocker(m_openLogFiles);
        m_openLogFiles->setChecked(false);
    }
    if (IMainWindowRequests* window = mainWindowRequests())
        window->emitOpenReplayFiles();
}

void RZDToolBar::on_toolButton_Settings_toggled(bool checked)
{
    IMainWindowRequests* window = mainWindowRequests();
    if (!checked) {
        if (window)
            window->emitShowSettings();
        return;
    }
    QWidget* page = window ? window->createSettingsWidget() : nullptr;
    if (!page) {
        // Nothing opened, so nothing would ever uncheck the button.
        const QSignalBlocker blocker(m_settings);
        m_settings->setChecked(false);
        return;
    }
    connect(page, &QObject::destroyed, this, &RZDToolBar::onAppSettingsDestroyed);
}

void RZDToolBar::onAppSettingsDestroyed()
{
    // The user may have unchecked the button before the page went, leaving nothing to reset.
    if (!m_settings->isChecked())
        return;
    // A reported toggled(false) here would ask the settings pages to hide, as if the user had
    // clicked.
    const QSignalBlocker blocker(m_settings);
    m_settings->setChecked(false);
}

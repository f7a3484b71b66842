/*
 * Drives profiler settings from a strip of buttons and selectors, and shows the state that the
 * bound profilers hold. Widget slots pass a choice straight to the bound models, while the grid
 * choices leave as propertyChanged signals. In return, onPropertyChanged follows single changes
 * and refreshState rebuilds the bar from the models. refreshState blocks widget signals so that
 * showing a state isn't sent back as a command; the channel key and the two stepping keys leave
 * them on, so those selections do reach the profilers.
 */
#include "devices/profiler/views/SubBottomProfilerToolBar.h"

#include "framework/base/DeviceStatus.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {

using Model = DeviceSubBottomProfiler;

// Indexed by a four-bit code, so the order of the entries is part of the decoding. Codes 13 to 15
// lie past the end, and profilerFrequenciesKHz handles them.
constexpr int kFrequencyTable[] = {0, 325, 580, 675, 795, 935, 1210, 200, 1700, 2000, 500, 1500, 295};
constexpr int kTableSize = static_cast<int>(sizeof(kFrequencyTable) / sizeof(kFrequencyTable[0]));

QIcon twoStateIcon(const char* off, const char* on)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(off), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(QString::fromLatin1(on), QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    return b;
}

QComboBox* selector(QWidget* parent, const char* name, const QString& tip)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    c->setMaximumWidth(65);
    c->setToolTip(tip);
    return c;
}

struct GridChoice {
    const char* name;
    const char* icon;
    const char* text;
    const char* tip;
};
// The order is tied to gridIndex: 0 is both, 1 grid only, 2 labels only, 3 neither. The
// constructor and onPropertyChanged work from the same positions, so a reordered table needs
// changes in all three.
constexpr GridChoice kGridChoices[4] = {
    {"actionGridOnLabelsOn", ":/icons/grid-on-text-on.png", "Show Grid + Labels", "Grid and Labels On"},
    {"actionGridOnLabelsOff", ":/icons/grid-on-text-off.png", "Show Grid", "Show Grid"},
    {"actionGridOffLabelsOn", ":/icons/grid-off-text-on.png", "Show Labels", "Labels Only"},
    {"actionGridOffLabelsOff", ":/icons/grid-off-text-off.png", "Hide Grid + Labels", "Grid Off + Labels Off"},
};
int gridIndex(bool grid, bool labels) { return (grid ? 0 : 2) + (labels ? 0 : 1); }

} // namespace

// Reads two codes, the low four bits first, and always returns two entries. 0x27 holds codes 7 and
// 2, which give 200 and 580. A code past the table repeats the entry before it, so 0xF7 gives 200
// and 200; if the first code is past the table, its entry is 0.
std::vector<int> profilerFrequenciesKHz(std::uint8_t codes)
{
    std::vector<int> kHz;
    int previous = 0;
    for (const int code : {codes & 0x0F, codes >> 4}) {
        const int f = code < kTableSize ? kFrequencyTable[code] : previous;
        kHz.push_back(f);
        previous = f;
    }
    return kHz;
}

SubBottomProfilerToolBar::SubBottomProfilerToolBar(QWidget* parent) : ViewWidget(parent)
{
    setObjectName(QStringLiteral("SubBottomProfilerToolBar"));
    resize(340, 32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(340, 32);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_online = toolButton(this, "toolButton_Online", tr("Online"), tr("Online"));
    m_online->setIcon(twoStateIcon(":/icons/device.offline.png", ":/icons/device.online.png"));
    m_online->setCheckable(true);
    m_grid = toolButton(this, "toolButton_Grid", QStringLiteral("..."), tr("Grid"));
    m_grid->setPopupMode(QToolButton::InstantPopup);
    m_grid->setIcon(QIcon(QStringLiteral(":/icons/grid-off-text-on.png")));
    m_screenLock = toolButton(this, "toolButton_ScreenLock", tr("Screen Lock"), tr("Screen Lock"));
    m_screenLock->setIcon(twoStateIcon(":/icons/screen-lock.png", ":/icons/screen-lock-on.png"));
    m_screenLock->setCheckable(true);
    m_resolution = selector(this, "comboBox_Resolution", tr("Resolution"));
    m_frequency = selector(this, "comboBox_Frequency", tr("Frequency"));
    // Shown only until the first refreshState, which clears the list and fills it from the
    // profilers.
    m_frequency->addItem(QStringLiteral("720kHz"));
    m_both = toolButton(this, "toolButton_Frequency", QStringLiteral("..."), tr("View LF/HF"));
    m_both->setIcon(twoStateIcon(":/icons/SBP-low-frequency.png", ":/icons/SBP-low-high-frequency.png"));
    m_both->setCheckable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_online, m_grid, m_screenLock, m_resolution, m_frequency, m_both})
        layout->addWidget(w);

    m_gridGroup = new QActionGroup(this);
    m_gridGroup->setExclusive(true);
    auto* menu = new QMenu(this);
    for (int i = 0; i < 4; ++i) {
        const GridChoice& c = kGridChoices[i];
        auto* a = new QAction(QIcon(QString::fromLatin1(c.icon)), tr(c.text), this);
        a->setObjectName(QString::fromLatin1(c.name));
        a->setToolTip(tr(c.tip));
        a->setCheckable(true);
        m_gridGroup->addAction(a);
        menu->addAction(a);
        m_gridActions[i] = a;
        const bool grid = i < 2;
        const bool labels = i % 2 == 0;
        // triggered fires for a user's choice but not for setChecked, so selectGridAction can
        // follow a model without running chooseGrid.
        connect(a, &QAction::triggered, this, [this, grid, labels] { chooseGrid(grid, labels); });
    }
    m_grid->setMenu(menu);

    {
        // Each item's data is the count before it is added, so Low to Ultra carry 0 to 3, the
        // numbers later passed to onSetResolution.
        const QSignalBlocker quiet(m_resolution);
        for (const char* item : {"Low", "Medium", "High", "Ultra"})
            m_resolution->addItem(tr(item), m_resolution->count());
        m_resolution->setCurrentIndex(2);
    }
    connect(m_online, &QToolButton::toggled, this, &SubBottomProfilerToolBar::on_toolButton_Online_toggled);
    connect(m_screenLock, &QToolButton::toggled, this, &SubBottomProfilerToolBar::on_toolButton_ScreenLock_toggled);
    connect(m_resolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SubBottomProfilerToolBar::on_comboBox_Resolution_currentIndexChanged);
    connect(m_frequency, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SubBottomProfilerToolBar::on_comboBox_Frequency_currentIndexChanged);
    connect(m_both, &QToolButton::toggled, this, &SubBottomProfilerToolBar::on_toolButton_Frequency_toggled);
    fit();
}

SubBottomProfilerToolBar::~SubBottomProfilerToolBar() = default;

QAction* SubBottomProfilerToolBar::gridAction(bool grid, bool labels) const { return m_gridActions[gridIndex(grid, labels)]; }

// Skips devices whose model isn't a profiler. The loop walks m_devices itself, so the call must
// not add or remove devices.
template <typename Call>
void SubBottomProfilerToolBar::eachProfiler(Call call)
{
    for (const views::ViewDevicePtr& device : m_devices)
        if (auto* profiler = dynamic_cast<Model*>(modelOf(device).get()))
            call(*profiler);
}

bool SubBottomProfilerToolBar::acceptsDevice(const views::ViewDevicePtr& device)
{
    const DeviceBasePtr model = modelOf(device);
    return model && model->typeId() == Model::kTypeId;
}

void SubBottomProfilerToolBar::addDevice(const views::ViewDevicePtr& device)
{
    if (!acceptsDevice(device))
        return;
    if (!m_devices.contains(device))
        m_devices.append(device);
    DeviceBase* model = modelOf(device).get();
    // Unique connections keep a repeated add from doubling every change. Incoming changes end in
    // the slot and aren't emitted again as this bar's propertyChanged, so one profiler's change
    // isn't relayed to the others that way.
    connect(model, &DeviceBase::propertyChanged, this, &SubBottomProfilerToolBar::onPropertyChanged, Qt::UniqueConnection);
    connect(this, &ViewWidget::propertyChanged, model, &DeviceBase::onSetProperty, Qt::UniqueConnection);
    if (model->isPassive()) {
        m_resolution->setEnabled(false);
        m_frequency->setEnabled(false);
        m_online->hide();
        m_screenLock->hide();
    } else if (m_devices.size() == 1 && model->getStatus().isTransmitting()) {
        // Only a sole profiler sets the button, and with signals blocked: showing that it
        // transmits must not run the slot that sets transmission.
        const QSignalBlocker quiet(m_online);
        m_online->setChecked(true);
    }
    refreshState();
}

void SubBottomProfilerToolBar::removeDevice(const views::ViewDevicePtr& device)
{
    // A profiler that left the view is no longer driven by the buttons, and
    // they show the state of the profilers that stay.
    if (!m_devices.contains(device))
        return;
    if (DeviceBase* model = modelOf(device).get()) {
        disconnect(model, nullptr, this, nullptr);
        disconnect(this, &ViewWidget::propertyChanged, model, nullptr);
    }
    // refreshState runs after the base class has handled the removal. With no profiler left it is
    // skipped, since it would empty the frequency selector and uncheck the buttons.
    ViewWidget::removeDevice(device);
    if (!m_devices.isEmpty())
        refreshState();
}

void SubBottomProfilerToolBar::saveSettings(boost::property_tree::ptree& node)
{
    node.put("type", kLayoutType);
    saveDevices(node);
}

void SubBottomProfilerToolBar::loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices)
{
    loadDevices(node, devices);
}

void SubBottomProfilerToolBar::on_toolButton_Online_toggled(bool checked)
{
    for (const views::ViewDevicePtr& device : m_devices)
        if (const DeviceBasePtr model = modelOf(device))
            model->getStatus().setTransmitting(checked);
}

void SubBottomProfilerToolBar::on_toolButton_ScreenLock_toggled(bool checked)
{
    eachProfiler([checked](Model& p) { p.onSetScreenLockOn(checked); });
}

void SubBottomProfilerToolBar::on_comboBox_Resolution_currentIndexChanged(int index)
{
    const QVariant data = m_resolution->itemData(index);
    // An index of -1, meaning no selection, has no valid data and sends nothing.
    if (!data.isValid())
        return;
    eachProfiler([&data](Model& p) { p.onSetResolution(data.toInt()); });
}

void SubBottomProfilerToolBar::on_comboBox_Frequency_currentIndexChanged(int index)
{
    // The second entry selects channel 2; any other index, including the -1 of an emptied
    // selector, selects the first channel.
    eachProfiler([index](Model& p) { p.onSetFrequency(index == 1); });
}

void SubBottomProfilerToolBar::on_toolButton_Frequency_toggled(bool both)
{
    eachProfiler([both](Model& p) { p.onSetDisplayLFandHF(both); });
}

void SubBottomProfilerToolBar::chooseGrid(bool grid, bool labels)
{
    // The action is selected before the signals go out. A model that answers the first one at once
    // enters onPropertyChanged, which reads the other half of the choice from the checked action
    // and must find the new one.
    selectGridAction(gridAction(grid, labels));
    emit propertyChanged(Model::KeyDrawGrid, grid);
    emit propertyChanged(Model::KeyDrawLabels, labels);
}

void SubBottomProfilerToolBar::selectGridAction(QAction* action)
{
    m_grid->setIcon(action->icon());
    // The action group is exclusive, so checking this action unchecks the previous one.
    if (!action->isChecked())
        action->setChecked(true);
}

void SubBottomProfilerToolBar::onPropertyChanged(int key, QVariant value)
{
    // Each grid key carries one half of the choice, and the other half comes from the checked
    // action. With grid and labels both on, KeyDrawGrid with false selects gridAction(false,
    // true), which is entry 2.
    const bool gridOn = m_gridActions[0]->isChecked() || m_gridActions[1]->isChecked();
    const bool labelsOn = m_gridActions[0]->isChecked() || m_gridActions[2]->isChecked();
    switch (key) {
    case Model::KeyDrawGrid:
        if (value.isValid())
            selectGridAction(gridAction(value.toBool(), labelsOn));
        return;
    case Model::KeyDrawLabels:
        if (value.isValid())
            selectGridAction(gridAction(gridOn, value.toBool()));
        return;
    case Model::KeyChannel2:
        // Signals stay on here, so a changed index runs the slot and sets the frequency on every
        // bound profiler.
        m_frequency->setCurrentIndex(value.toInt());
        return;
    case Model::KeyScreenLock:
        if (value.isValid()) {
            const QSignalBlocker quiet(m_screenLock);
            m_screenLock->setChecked(value.toBool());
        }
        return;
    case Model::KeyRatFlag6:
        // Steps to the next entry and wraps round at the end; the count test prevents a remainder
        // by zero on an empty list.
        if (m_frequency->count() > 0)
            m_frequency->setCurrentIndex((m_frequency->currentIndex() + 1) % m_frequency->count());
        return;
    case Model::KeyRatFlag7:
        // The constructor's four entries are never cleared, so no count test is needed: index 3
        // wraps to 0, and the slot sends the new resolution to the profilers.
        m_resolution->setCurrentIndex((m_resolution->currentIndex() + 1) % m_resolution->count());
        return;
    case Model::KeyAnalogUserBlock:
        if (value.isValid())
            refreshState();
        return;
    case Model::KeyDisplayBoth:
        if (value.isValid()) {
            const QSignalBlocker quiet(m_both);
            m_both->setChecked(value.toBool());
        }
        return;
    default: return;
    }
}

void SubBottomProfilerToolBar::refreshState()
{
    {
        // Without the blocker, clearing would report index -1 and switch every profiler to the
        // first channel.
        const QSignalBlocker quiet(m_frequency);
        m_frequency->clear();
    }
    // With several profilers, the four flags show on if any of them has it on, while the channel,
    // the resolution and m_frequencies end up as the last profiler's.
    bool grid = false, labels = false, lock = false, both = false;
    int channel = 0;
    int resolution = m_resolution->currentData().toInt();
    eachProfiler([&](Model& p) {
        m_frequencies = p.sonUserReceived() && p.versionReceived() ? profilerFrequenciesKHz(p.versionFrequencyCodes())
                                                                    : std::vector<int>{20, 200};
        const QSignalBlocker quiet(m_frequency);
        for (const int f : m_frequencies) {
            const QString text = QStringLiteral("%1kHz").arg(f);
            // A text already listed is skipped, so profilers with equal frequencies share entries,
            // and a pair of 200 and 200 leaves a single one.
            if (m_frequency->findText(text, Qt::MatchFixedString) < 0)
                m_frequency->addItem(text, f);
        }
        grid = grid || p.drawGrid();
        labels = labels || p.drawLabels();
        lock = lock || p.screenLock();
        both = both || p.settings().displayBothFrequencies;
        channel = p.usesChannel2() ? 1 : 0;
        resolution = p.resolution();
    });
    {
        const QSignalBlocker quiet(m_frequency);
        m_frequency->setCurrentIndex(channel);
    }
    // The selector is hidden after each refresh, yet its index is still set and its slot still
    // drives the profilers.
    m_frequency->hide();
    {
        const QSignalBlocker quiet(m_screenLock);
        m_screenLock->setChecked(lock);
    }
    {
        const QSignalBlocker quiet(m_resolution);
        // A resolution that isn't listed gives -1, and the selector then keeps its present entry.
        const int at = m_resolution->findData(resolution);
        if (at >= 0)
            m_resolution->setCurrentIndex(at);
    }
    {
        const QSignalBlocker quiet(m_both);
        m_both->setChecked(both);
    }
    selectGridAction(gridAction(grid, labels));
    fit();
}

void SubBottomProfilerToolBar::fit()
{
    // setFixedSize makes the adjusted size both minimum and maximum. The signal goes last so that
    // its listeners receive the size that holds.
    adjustSize();
    setFixedSize(size());
    emit sizeChanged(size());
}

} // namespace gui

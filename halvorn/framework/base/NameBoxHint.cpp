#include "framework/base/NameBoxHint.h"

#include "framework/base/DeviceBase.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace gui {

namespace {

void showName(QLineEdit* nameBox, const QString& listed)
{
    nameBox->setPlaceholderText(listed);
    nameBox->setToolTip(QCoreApplication::translate("DeviceNameBox", "Listed as \"%1\"").arg(listed));
}

} // namespace

void showListedName(QLineEdit* nameBox, const DeviceBase& device)
{
    showName(nameBox, device.displayName(false));
    // Panels fill their Name box again on a refresh: the box follows its device once.
    const char* const followed = "listedNameFollowed";
    if (nameBox->property(followed).toBool())
        return;
    nameBox->setProperty(followed, true);
    // The list's entry follows the label and, after an ID change, the display name again.
    const auto refresh = [nameBox, &device] { showName(nameBox, device.displayName(false)); };
    QObject::connect(&device, &DeviceBase::deviceLabelChanged, nameBox, refresh);
    QObject::connect(&device, &DeviceBase::deviceIDChanged, nameBox, refresh);
}

} // namespace gui

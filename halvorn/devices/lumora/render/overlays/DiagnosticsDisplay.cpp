/*
 * Builds a fixed-size box with two disabled line edits and fills them from the model when the
 * status changes. It starts hidden, and updates are dropped while it stays hidden, so showing it
 * does not refresh the text by itself; the next status change does. The label and edit helpers
 * only create and position the children, which Qt deletes with their parent.
 */
#include "devices/lumora/render/overlays/DiagnosticsDisplay.h"

#include "devices/lumora/render/overlays/LumoraStatusOverlayModel.h"
#include "devices/lumora/render/overlays/LumoraStatusText.h"
#include "devices/lumora/render/overlays/OverlayFont.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace gui {

namespace {
constexpr int kTopOffset = 45;
constexpr int kFontPoints = 10;

QLabel* labelAt(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QLineEdit* readOutAt(QWidget* parent, const char* name, QRect geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    // Disabled, the edit takes no input and serves purely as a display.
    edit->setEnabled(false);
    return edit;
}
} // namespace

DiagnosticsDisplay::DiagnosticsDisplay(std::shared_ptr<LumoraStatusOverlayModel> model, QWidget* parent)
    : QWidget(parent), m_model(std::move(model))
{
    setObjectName(QStringLiteral("DiagnosticsDisplay"));
    setWindowTitle(QStringLiteral("Configuration"));
    resize(140, 62);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(tr(" Temperature"), this);
    group->setObjectName(QStringLiteral("groupBox_SSC_Temperature"));
    layout->addWidget(group);
    labelAt(group, "label_internal", tr("Internal"), QRect(10, 20, 51, 16));
    m_internal = readOutAt(group, "lineEdit_internal", QRect(80, 20, 51, 16));
    labelAt(group, "label_cpu", tr("CPU"), QRect(10, 40, 47, 14));
    m_cpu = readOutAt(group, "lineEdit_cpu", QRect(80, 40, 51, 16));

    // White text is used only when the font was applied to both edits; if the first call fails,
    // the second is not tried.
    if (applyOverlayFont(m_internal, kFontPoints) && applyOverlayFont(m_cpu, kFontPoints)) {
        m_internal->setStyleSheet(QStringLiteral("color: white;"));
        m_cpu->setStyleSheet(QStringLiteral("color: white;"));
    }
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("border: 3px; border-radius: 20px;background-color: dark grey"));
    // An explicit hide keeps the box hidden when its parent is shown; otherwise Qt would show it
    // along with the parent.
    hide();
}

void DiagnosticsDisplay::place()
{
    if (parentWidget()) {
        move(0, kTopOffset);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Subtracts half the box so that the centres meet: on a 1920 x 1080 screen at (0, 0), a
        // 140 x 62 box goes to (890, 509). With neither parent nor screen it is not moved.
        move(screen->geometry().center() - rect().center());
    }
}

void DiagnosticsDisplay::onDisplayDiagnostics(bool enabled) { setHidden(!enabled); }

void DiagnosticsDisplay::onLumoraStatusChanged()
{
    // The model may be null; the edits then keep their text.
    if (isHidden() || !m_model)
        return;
    QString internalText;
    QString cpuText;
    formatLumoraTemperatures(m_model->internalTemperature(), m_model->cpuTemperature(), internalText, cpuText);
    m_internal->setText(internalText);
    m_cpu->setText(cpuText);
}

} // namespace gui

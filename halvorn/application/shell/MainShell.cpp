#include "application/shell/MainShell.h"

#include "application/cmdline/RunModes.h"

#include <QCoreApplication>
#include <QLabel>

namespace app {

MainShell::MainShell(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    auto* placeholder = new QLabel(QCoreApplication::applicationName(), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
    resize(800, 600);
    setProjectName(QString());
}

void MainShell::setProjectName(const QString& name)
{
    QString title = QCoreApplication::applicationName();
    if (!name.isEmpty())
        title = name + QStringLiteral(" - ") + title;
    setWindowTitle(title + modeMarks());
}

QString MainShell::modeMarks() const
{
    QString marks;
    if (getEngineeringMode())
        marks += QStringLiteral(" [Engineering]");
    if (getDeveloperMode())
        marks += QStringLiteral(" [Developer]");
    if (isMinifiedMode())
        marks += QStringLiteral(" [Minified]");
    return marks;
}

} // namespace app

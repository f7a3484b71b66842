// The reference of the start-up bench: an empty Qt main window, started the
// same way as the program (same platform, same window size).
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    window.resize(1293, 829);
    window.show();
    return application.exec();
}

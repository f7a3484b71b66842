// instance_probe KEY: prints "run" or "refused", then holds the guard until
// standard input closes, and exits normally.

#include "application/instance/SingleInstanceGuard.h"
#include "application/shell/QtLeakSuppressions.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    app::SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    const bool mayRun = guard.tryToRun();
    std::cout << (mayRun ? "run" : "refused") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return mayRun ? 0 : 1;
}

#pragma once
// A settings store of its own for one test: QSettings without arguments reads and
// writes a fresh folder while the object lives, and the test program's own
// sandbox folder again afterwards.

#include <QTemporaryDir>
#include <QString>

namespace apptest {

class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The folder the test program's main put every XDG location under.
QString programSandbox();

} // namespace apptest

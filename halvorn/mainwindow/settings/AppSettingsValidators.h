#pragma once
// The Screencast tab's two input checks: the custom host address (four decimal
// parts up to 255, or "localhost") and the RTSP mount name (a path starting
// with "/", at most the given length).

#include <QValidator>

namespace settingspage {

class AppSettingsIPValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

class AppSettingsMountNameValidator : public QValidator {
    Q_OBJECT
public:
    explicit AppSettingsMountNameValidator(int maxLength, QObject* parent = nullptr)
        : QValidator(parent), m_maxLength(maxLength)
    {
    }
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_maxLength;
};

} // namespace settingspage

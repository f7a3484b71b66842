/*
 * Checks and mends two kinds of typed text: an IPv4 address or "localhost", and a mount name that
 * starts with a slash. validate() judges each edit, where Intermediate lets typing go on and
 * Invalid refuses the change. QLineEdit calls fixup() when editing ends on text that is not
 * Acceptable, and fixup() then rewrites it in place.
 */
#include "mainwindow/settings/AppSettingsValidators.h"

#include <QStringList>

namespace settingspage {
namespace {

bool isDecimal(const QString& part, int* value = nullptr)
{
    if (part.isEmpty())
        return false;
    // isDigit() also accepts digits of other scripts, hence the ASCII test.
    for (const QChar c : part)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    bool ok = false;
    const int v = part.toInt(&ok);
    // A number too long for an int is reported as 256, so the caller's test against 255 rejects
    // it.
    if (value)
        *value = ok ? v : 256;
    return true;
}

} // namespace

QValidator::State AppSettingsIPValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    const QStringList parts = input.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() == 1 && parts.front() == QLatin1String("localhost"))
        return Acceptable;
    if (parts.size() > 4)
        return Invalid;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return Intermediate;
        int value = 0;
        if (!isDecimal(part, &value)) {
            // A lone word may still grow into "localhost"; next to a dot, letters can no longer
            // become valid.
            if (parts.size() > 1)
                return Invalid;
            continue;   // one word is still being typed
        }
        if (value > 255)
            return Invalid;
    }
    return parts.size() == 4 ? Acceptable : Intermediate;
}

void AppSettingsIPValidator::fixup(QString& input) const
{
    if (input.startsWith(QLatin1String("localhost"))) {
        input = QStringLiteral("localhost");
        return;
    }
    QStringList address {QStringLiteral("127"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")};
    const QStringList parts = input.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size() && i < 4; ++i)
        if (isDecimal(parts[i]))
            address[i] = parts[i];
    input = address.join(QLatin1Char('.'));
}

QValidator::State AppSettingsMountNameValidator::validate(QString& input, int&) const
{
    if (input.isEmpty())
        return Intermediate;
    if (input.front() != QLatin1Char('/'))
        return Invalid;
    // Unpaired surrogates do not survive the trip through UTF-8, so the text comes back different.
    if (QString::fromUtf8(input.toUtf8()) != input || input.contains(QChar::ReplacementCharacter))
        return Invalid;
    return Acceptable;
}

void AppSettingsMountNameValidator::fixup(QString& input) const
{
    if (input.isEmpty()) {
        input = QStringLiteral("/test");
        return;
    }
    if (input.front() == QLatin1Char('\\'))
        input[0] = QLatin1Char('/');
    if (input.front() != QLatin1Char('/'))
        input.prepend(QLatin1Char('/'));
    // Cut last, so that an added slash counts towards the limit.
    if (input.size() > m_maxLength)
        input.truncate(m_maxLength);
}

} // namespace settingspage

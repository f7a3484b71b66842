// The Screencast tab's address and mount-name checks on tables of typed texts.
#include "mainwindow/settings/AppSettingsValidators.h"

#include <gtest/gtest.h>

namespace {

using settingspage::AppSettingsIPValidator;
using settingspage::AppSettingsMountNameValidator;

const char* stateName(QValidator::State s)
{
    return s == QValidator::Acceptable ? "acceptable" : s == QValidator::Intermediate ? "intermediate" : "invalid";
}

TEST(AppSettingsIPValidator, JudgesTextAsItIsTyped)
{
    struct Case {
        const char* text;
        QValidator::State state;
    };
    const Case cases[] = {{"", QValidator::Intermediate},          {"localhost", QValidator::Acceptable},
                          {"local", QValidator::Intermediate},     {"192.168", QValidator::Intermediate},
                          {"192.168.1.", QValidator::Intermediate}, {"192.168.1.300", QValidator::Invalid},
                          {"10.0.0.1", QValidator::Acceptable},    {"255.255.255.255", QValidator::Acceptable},
                          {"1.2.3.4.5", QValidator::Invalid},      {"1.a.3.4", QValidator::Invalid},
                          {"256", QValidator::Invalid},            {"127.0.0.1", QValidator::Acceptable}};
    AppSettingsIPValidator validator;
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = text.size();
        EXPECT_STREQ(stateName(validator.validate(text, pos)), stateName(c.state)) << c.text;
    }
}

TEST(AppSettingsIPValidator, FixesUnfinishedTextIntoAnAddress)
{
    const std::pair<const char*, const char*> cases[] = {{"192.168", "192.168.0.1"},
                                                         {"abc", "127.0.0.1"},
                                                         {"localhostx", "localhost"},
                                                         {"10..5", "10.0.5.1"},
                                                         {"1.2.3.4.9", "1.2.3.4"}};
    AppSettingsIPValidator validator;
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.first);
        validator.fixup(text);
        EXPECT_EQ(text.toStdString(), c.second) << c.first;
    }
}

TEST(AppSettingsMountNameValidator, AcceptsOnlyPathsAndFixesTheRest)
{
    AppSettingsMountNameValidator validator(127);
    const std::pair<QString, QValidator::State> judged[] = {{QString(), QValidator::Intermediate},
                                                            {QStringLiteral("/cam"), QValidator::Acceptable},
                                                            {QStringLiteral("cam"), QValidator::Invalid},
                                                            {QStringLiteral("\\cam"), QValidator::Invalid},
                                                            {QString(QChar(0xD800)).prepend('/'), QValidator::Invalid}};
    for (const auto& c : judged) {
        QString text = c.first;
        int pos = 0;
        EXPECT_STREQ(stateName(validator.validate(text, pos)), stateName(c.second)) << c.first.toStdString();
    }
    const std::pair<QString, QString> fixed[] = {{QString(), QStringLiteral("/test")},
                                                 {QStringLiteral("\\cam"), QStringLiteral("/cam")},
                                                 {QStringLiteral("cam"), QStringLiteral("/cam")},
                                                 {QString(200, QLatin1Char('a')), QString(127, QLatin1Char('a')).prepend('/').left(127)}};
    for (const auto& c : fixed) {
        QString text = c.first;
        validator.fixup(text);
        EXPECT_EQ(text, c.second) << c.first.toStdString();
    }
}

} // namespace

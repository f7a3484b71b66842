/*
 * Drives the translator through a real combo box and by direct slot calls, and reads the outcome
 * from QCoreApplication::translate, which asks the installed translators. Indexes are looked up by
 * language code, because the order of the translation files is not fixed. Each translator is local
 * to its test, and a QTranslator removes itself from the application when destroyed, so no
 * language carries over to the next test.
 */
#include "application/theme/AppTranslator.h"

#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Without an installed translation, translate returns the source text, so the English words show
// that no translator is in use.
QString engineering() { return QCoreApplication::translate("main", "Engineering Mode"); }

TEST(AppTranslator, ListsEnglishThenEachTranslationFile)
{
    app::AppTranslator translator;
    QComboBox box;
    translator.initLanguages(&box);
    QStringList codes = translator.languages();
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(codes[0], "");
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "English");
    codes.removeFirst();
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"de_GE", "vi_VN"}));
    const int german = translator.languages().indexOf("de_GE");
    EXPECT_EQ(box.itemText(german), "German");
    EXPECT_EQ(box.itemText(translator.languages().indexOf("vi_VN")), "Vietnamese");
}

TEST(AppTranslator, SwitchesLanguageAndBackToEnglish)
{
    app::AppTranslator translator;
    QComboBox box;
    translator.initLanguages(&box);
    const int german = translator.languages().indexOf("de_GE");
    const int vietnamese = translator.languages().indexOf("vi_VN");
    // Setting the index emits currentIndexChanged, which runs the slot directly, so the new text
    // can be read on the next line.
    box.setCurrentIndex(german);
    EXPECT_EQ(engineering(), "Technikmodus");
    box.setCurrentIndex(vietnamese);
    EXPECT_EQ(engineering(), QString::fromUtf8("Chế độ kỹ thuật"));
    box.setCurrentIndex(0);
    EXPECT_EQ(engineering(), "Engineering Mode");
    translator.onLanguageChanged(german);
    translator.onLanguageChanged(99);   // ignored: German stays
    EXPECT_EQ(engineering(), "Technikmodus");
    translator.onLanguageChanged(0);
    EXPECT_EQ(engineering(), "Engineering Mode");
}

// A box given later (a page opened anew) shows the language in use, and
// filling it switches nothing.
TEST(AppTranslator, ALaterBoxShowsTheLanguageInUseWithoutSwitchingIt)
{
    app::AppTranslator translator;
    translator.initLanguages(nullptr);
    const int german = translator.languages().indexOf("de_GE");
    translator.onLanguageChanged(german);
    ASSERT_EQ(engineering(), "Technikmodus");
    EXPECT_EQ(translator.currentIndex(), german);
    QComboBox box;
    translator.initLanguages(&box);
    EXPECT_EQ(box.currentIndex(), german);
    EXPECT_EQ(engineering(), "Technikmodus");
    // The later box is connected by now, so this choice does switch the language.
    box.setCurrentIndex(0);
    EXPECT_EQ(engineering(), "Engineering Mode");
    EXPECT_EQ(translator.currentIndex(), 0);
}

TEST(AppTranslator, WithoutABoxOnlyTheCodesAreKept)
{
    app::AppTranslator translator;
    translator.initLanguages(nullptr);
    EXPECT_EQ(translator.languages().size(), 3);
}

} // namespace

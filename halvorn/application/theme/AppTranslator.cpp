/*
 * Fills the language list and the combo box from the resource folder in one pass, so an index
 * means the same language in both. A choice in the box then reaches onLanguageChanged, which swaps
 * the single translator installed in the application.
 */
#include "application/theme/AppTranslator.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

// The resources live in a static library: register them before the first look-up.
static void initLanguageResources() { Q_INIT_RESOURCE(halvorn_languages); }

namespace app {

AppTranslator::AppTranslator(QObject* parent) : QObject(parent) { initLanguageResources(); }

void AppTranslator::initLanguages(QComboBox* box)
{
    m_languages.clear();
    if (box) {
        // Filled before it is heard: its first entry must not switch the
        // language in use back to English.
        disconnect(box, nullptr, this, nullptr);
        box->clear();
        box->addItem(QIcon(), QLocale::languageToString(QLocale(QStringLiteral("en_GB")).language()));
    }
    m_languages << QString();
    QDirIterator entries(QStringLiteral(":/languages"));
    while (entries.hasNext()) {
        const QFileInfo file(entries.next());
        if (file.suffix() != QLatin1String("qm"))
            continue;
        QString code = file.fileName();
        // For halvorn_vi_VN.qm the cut at the last dot leaves halvorn_vi_VN, and dropping
        // everything through the first underscore leaves vi_VN.
        code.truncate(code.lastIndexOf(QLatin1Char('.')));
        code.remove(0, code.indexOf(QLatin1Char('_')) + 1);
        if (box)
            box->addItem(QIcon(), QLocale::languageToString(QLocale(code).language()));
        m_languages << code;
    }
    if (m_current >= m_languages.size())
        m_current = 0;
    if (box) {
        box->setCurrentIndex(m_current);
        // Connected after setCurrentIndex, so showing the language in use does not load it again.
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AppTranslator::onLanguageChanged);
    }
}

void AppTranslator::onLanguageChanged(int index)
{
    if (index < 0 || index >= m_languages.size())
        return;
    // Taken off before the load, with the index at 0, so a file that fails to load leaves English
    // in use.
    QCoreApplication::removeTranslator(&m_translator);
    m_current = 0;
    if (index > 0 && m_translator.load(QStringLiteral(":/languages/halvorn_%1.qm").arg(m_languages[index]))) {
        QCoreApplication::installTranslator(&m_translator);
        m_current = index;
    }
}

} // namespace app

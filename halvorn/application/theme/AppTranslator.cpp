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
        box->clear();
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &AppTranslator::onLanguageChanged,
                Qt::UniqueConnection);
        box->addItem(QIcon(), QLocale::languageToString(QLocale(QStringLiteral("en_GB")).language()));
    }
    m_languages << QString();
    QDirIterator entries(QStringLiteral(":/languages"));
    while (entries.hasNext()) {
        const QFileInfo file(entries.next());
        if (file.suffix() != QLatin1String("qm"))
            continue;
        QString code = file.fileName();
        code.truncate(code.lastIndexOf(QLatin1Char('.')));
        code.remove(0, code.indexOf(QLatin1Char('_')) + 1);
        if (box)
            box->addItem(QIcon(), QLocale::languageToString(QLocale(code).language()));
        m_languages << code;
    }
}

void AppTranslator::onLanguageChanged(int index)
{
    if (index < 0 || index >= m_languages.size())
        return;
    QCoreApplication::removeTranslator(&m_translator);
    if (m_translator.load(QStringLiteral(":/languages/halvorn_%1.qm").arg(m_languages[index])))
        QCoreApplication::installTranslator(&m_translator);
}

} // namespace app

#pragma once
// Switches the interface language at run time between the built-in English
// texts and the translations carried under ":/languages". The choice is not
// stored: each start begins in English. GUI thread only.

#include <QObject>
#include <QStringList>
#include <QTranslator>

class QComboBox;

namespace app {

class AppTranslator : public QObject {
    Q_OBJECT
public:
    explicit AppTranslator(QObject* parent = nullptr);

    // Rebuilds the language list (and the box's entries when a box is given):
    // English first, then one entry per translation file. The box shows the
    // language in use and switches it from then on.
    void initLanguages(QComboBox* box);
    const QStringList& languages() const { return m_languages; }
    // The index of the language in use (0, English, at first).
    int currentIndex() const { return m_current; }

public slots:
    void onLanguageChanged(int index);

private:
    QTranslator m_translator;
    QStringList m_languages;
    int m_current = 0;
};

} // namespace app

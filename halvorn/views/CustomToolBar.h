#pragma once
// The toolbar base of the view controls and the recording controls: its
// overflow button is renamed by orientation so that style sheets can address
// it, and shows a plain "»".

#include <QToolBar>

class CustomToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CustomToolBar(QWidget* parent = nullptr);

    // Null when the toolbar has no extension button.
    QWidget* extensionButton() const { return m_extensionButton; }

public slots:
    void updateOrientation(Qt::Orientation orientation);

private:
    QWidget* m_extensionButton = nullptr;
};

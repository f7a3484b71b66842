#pragma once
// The palette chooser of the sonar overlays: a vertical colour bar of the
// current palette (first entry at the bottom). A press opens a menu of every
// palette; hovering previews one, clicking keeps it, leaving the menu restores
// the palette it opened with. Every change is announced as property 28.

#include <QVariant>
#include <QWidget>

class QAction;
class QFrame;

namespace widgets {

class PaletteWidget : public QWidget {
    Q_OBJECT
public:
    explicit PaletteWidget(QWidget* parent = nullptr);

    const QString& currentPalette() const { return m_current; }
    QSize sizeHint() const override { return QSize(25, 75); }
    static QString defaultPalette() { return QStringLiteral("Spectrum"); }

public slots:
    // Nothing for an empty name or the current one.
    void onSetPalette(const QString& name);
    void onMenuClosed() { m_menuOpen = false; }
    void onPropertyChanged(int key, const QVariant& value);
    void onPaletteSelected(QAction* action);

signals:
    void propertyChanged(int key, QVariant value);
    void closeMenu();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();

    QFrame* m_bar = nullptr;
    QString m_current;
    bool m_menuOpen = false;
};

} // namespace widgets

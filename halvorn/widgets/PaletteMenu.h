#pragma once
// The menu the palette chooser opens: one row of palette swatches. Moving
// over a swatch previews its palette, pressing one keeps it; leaving the menu
// without choosing restores the palette that was current when it opened.

#include <QMenu>
#include <QWidgetAction>

class QLinearGradient;

namespace widgets {

class PaletteItem : public QWidget {
    Q_OBJECT
public:
    PaletteItem(const QString& name, const QLinearGradient& gradient, QSize size, QWidget* parent = nullptr);
    const QString& name() const { return m_name; }

signals:
    void palettedChanged(const QString& palette, bool clicked);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_name;
};

class PaletteAction : public QWidgetAction {
    Q_OBJECT
public:
    PaletteAction(QSize barSize, QObject* parent);

public slots:
    void onPaletteChanged(const QString& palette, bool clicked);

signals:
    void palettedChanged(const QString& palette, bool clicked);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QSize m_barSize;
};

class PaletteMenu : public QMenu {
    Q_OBJECT
public:
    PaletteMenu(const QString& current, QSize barSize, QWidget* parent = nullptr);

public slots:
    void onPaletteChanged(const QString& palette, bool clicked);

signals:
    void paletteChanged(const QString& palette);

protected:
    void leaveEvent(QEvent* event) override;

private:
    QString m_opened;
};

} // namespace widgets

#pragma once
// A widget that fills itself with its palette's window brush, drawn once into
// a picture of its size and copied from it at each paint. A gradient brush
// costs the raster engine a computation per pixel, and the window's
// background is painted again wherever something over it repaints; the
// picture is drawn again only when the size or the brush changes.

#include <QPixmap>
#include <QWidget>

namespace mainwindow {

class CachedBackground : public QWidget {
public:
    explicit CachedBackground(QWidget* parent = nullptr);

    // How often the picture was drawn.
    int pictureBuilds() const { return m_builds; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
    int m_builds = 0;
};

} // namespace mainwindow

// Draws the view controls' icons and the step buttons' arrows into PNG files at build time, so that the
// program carries only pictures of our own: make-view-icons <output folder>.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// The shapes below are written in pixel coordinates for this 48 by 48 canvas, whose centre is (24,
// 24). Nothing scales with the constant, so a new size means redrawing them.
constexpr int size = 48;
const QColor normalColour(220, 220, 220);
const QColor selectedColour(64, 160, 255);

using Drawing = std::function<void(QPainter&)>;

void magnifier(QPainter& p)
{
    p.drawEllipse(QRectF(8, 8, 24, 24));
    p.drawLine(QPointF(29, 29), QPointF(40, 40));
}

void cursorArrow(QPainter& p)
{
    QPainterPath arrow;
    arrow.moveTo(14, 8);
    arrow.lineTo(14, 38);
    arrow.lineTo(21, 31);
    arrow.lineTo(27, 42);
    arrow.lineTo(31, 40);
    arrow.lineTo(25, 29);
    arrow.lineTo(35, 29);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void moveCross(QPainter& p)
{
    p.drawLine(QPointF(24, 6), QPointF(24, 42));
    p.drawLine(QPointF(6, 24), QPointF(42, 24));
    for (const QPointF& tip : {QPointF(24, 6), QPointF(24, 42), QPointF(6, 24), QPointF(42, 24)}) {
        // This vector is the depth of an arrowhead, and the same vector turned by a right angle is
        // its half width. For the tip (24, 6) they are (0, 3) and (3, 0), so the strokes end at
        // (27, 9) and (21, 9).
        const QPointF towardsCentre = (QPointF(24, 24) - tip) / 6.0;
        const QPointF side(towardsCentre.y(), -towardsCentre.x());
        p.drawLine(tip, tip + towardsCentre + side);
        p.drawLine(tip, tip + towardsCentre - side);
    }
}

void ruler(QPainter& p)
{
    p.save();
    p.translate(24, 24);
    p.rotate(-45);
    p.drawRect(QRectF(-20, -7, 40, 14));
    // The ticks at -10, 0 and 10 reach down to 1, the others stop at -2.
    for (int x = -15; x <= 15; x += 5)
        p.drawLine(QPointF(x, -7), QPointF(x, x % 10 == 0 ? 1 : -2));
    p.restore();
}

void smallShape(QPainter& p, const Drawing& shape)
{
    // ruler puts the painter's transform back, so the shift and scale here start from the plain
    // canvas. A square from 8 to 40 lands at 31.2 to 44, in the lower right, and its outline thins
    // from 3 to 1.2.
    ruler(p);
    p.save();
    p.translate(28, 28);
    p.scale(0.4, 0.4);
    shape(p);
    p.restore();
}

// A filled triangle, tall and narrow for the small step buttons.
void stepArrow(QPainter& p, bool left)
{
    const qreal tip = left ? 14 : 34;
    const qreal base = left ? 34 : 14;
    QPainterPath arrow;
    arrow.moveTo(base, 4);
    arrow.lineTo(tip, 24);
    arrow.lineTo(base, 44);
    arrow.closeSubpath();
    // The fill takes the pen colour that write has set. The changed brush affects no other
    // picture, as write makes a painter for each.
    p.setBrush(p.pen().color());
    p.drawPath(arrow);
}

void lineShape(QPainter& p) { p.drawLine(QPointF(8, 40), QPointF(40, 8)); }
void squareShape(QPainter& p) { p.drawRect(QRectF(8, 8, 32, 32)); }
void circleShape(QPainter& p) { p.drawEllipse(QRectF(8, 8, 32, 32)); }

bool write(const QString& folder, const QString& name, const QColor& colour, const Drawing& draw)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    // Painting has to be finished before the image is saved. save creates no folder, so main makes
    // it beforehand.
    p.end();
    return image.save(folder + "/" + name, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // QGuiApplication picks its platform plugin while it is constructed, so this has to come
    // first. With it the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked once QGuiApplication has taken its own options out of argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-view-icons <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    const Drawing plus = [](QPainter& p) { magnifier(p); p.drawLine(QPointF(14, 20), QPointF(26, 20)); p.drawLine(QPointF(20, 14), QPointF(20, 26)); };
    const Drawing minus = [](QPainter& p) { magnifier(p); p.drawLine(QPointF(14, 20), QPointF(26, 20)); };
    const Drawing reset = [](QPainter& p) { magnifier(p); p.drawEllipse(QRectF(17, 17, 6, 6)); };
    const Drawing area = [](QPainter& p) { smallShape(p, squareShape); };
    const Drawing ellipse = [](QPainter& p) { smallShape(p, circleShape); };
    const Drawing arrowLeft = [](QPainter& p) { stepArrow(p, true); };
    const Drawing arrowRight = [](QPainter& p) { stepArrow(p, false); };

    struct Icon {
        const char* name;
        const char* selectedName;   // empty when the icon has no selected form
        Drawing draw;
    };
    const Icon icons[] = {
        {"appbar.magnify.reset.png", "", reset},
        {"appbar.magnify.add.png", "", plus},
        {"appbar.magnify.minus.png", "", minus},
        {"appbar.cursor.default.png", "appbar.cursor.selected.png", cursorArrow},
        {"appbar.cursor.move.png", "appbar.cursor.move.selected.png", moveCross},
        {"ruler.png", "ruler.selected.png", ruler},
        {"ruler.area.png", "ruler.area.selected.png", area},
        {"ruler.ellipse.png", "ruler.ellipse.selected.png", ellipse},
        {"vector-line.png", "vector-line-selected.png", lineShape},
        {"square-outline.png", "square-outline-selected.png", squareShape},
        {"circle-outline.png", "circle-outline-selected.png", circleShape},
        {"arrow-left.png", "", arrowLeft},
        {"arrow-right.png", "", arrowRight},
    };
    for (const Icon& icon : icons) {
        if (!write(folder, icon.name, normalColour, icon.draw))
            return 1;
        // Only the first character is tested, so an icon without a selected form needs an empty
        // string, not a null pointer. The first failed write ends the run with 1 and leaves the
        // earlier files in place.
        if (*icon.selectedName && !write(folder, icon.selectedName, selectedColour, icon.draw))
            return 1;
    }
    return 0;
}

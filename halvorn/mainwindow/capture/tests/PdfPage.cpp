/*
 * Has pdftoppm draw page one of a PDF into a PNG beside it, loads that as 32-bit pixels, and finds
 * the inked area by scanning them.
 */
#include "PdfPage.h"

#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QStringList>

namespace capturetest {

QImage renderPdfPage(const QString& path, int dotsPerInch)
{
    // With -singlefile pdftoppm adds just .png, giving page.png; another PDF drawn in the same
    // folder overwrites it.
    const QString prefix = QFileInfo(path).absolutePath() + QStringLiteral("/page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {"-png", "-singlefile", "-f", "1", "-l", "1", "-r",
                                              QString::number(dotsPerInch), path, prefix});
    if (!render.waitForFinished(120000) || render.exitStatus() != QProcess::NormalExit || render.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect inkBounds(const QImage& page)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        // Reading QRgb needs 32-bit pixels, as renderPdfPage returns.
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qRed(row[x]) < 235 || qGreen(row[x]) < 235 || qBlue(row[x]) < 235)
                bounds |= QRect(x, y, 1, 1);
    }
    // Still a null rectangle when the page is blank.
    return bounds;
}

} // namespace capturetest

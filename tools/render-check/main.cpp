// render-check <folder> <name>...: checks that each named PNG of the folder exists, is at least
// 16 x 16 pixels and is not blank (more than one colour). Prints one line per picture and ends
// with 1 when any fails. scripts/render-windows.sh runs it over the window pictures.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

// Stops counting once a second colour shows: that is all "not blank" needs.
bool hasTwoColours(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QTextStream out(stdout);
    if (arguments.size() < 2) {
        out << "usage: render-check <folder> <name>...\n";
        return 2;
    }
    const QDir folder(arguments.takeFirst());
    int failures = 0;
    for (const QString& name : arguments) {
        const QString path = folder.filePath(name.endsWith(QLatin1String(".png")) ? name : name + QLatin1String(".png"));
        const QImage image(path);
        QString verdict;
        if (image.isNull())
            verdict = QStringLiteral("MISSING");
        else if (image.width() < 16 || image.height() < 16)
            verdict = QStringLiteral("TOO SMALL");
        else if (!hasTwoColours(image))
            verdict = QStringLiteral("BLANK");
        if (!verdict.isEmpty())
            ++failures;
        out << (verdict.isEmpty() ? QStringLiteral("ok        ") : verdict.leftJustified(10)) << ' ' << path;
        if (!image.isNull())
            out << "  " << image.width() << 'x' << image.height();
        out << '\n';
    }
    out << failures << " of " << arguments.size() << " pictures failed\n";
    return failures == 0 ? 0 : 1;
}

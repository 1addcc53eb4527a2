#include "foundation/widgets/StandInFonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

namespace foundation {

namespace {

// The faces of the extra folder that carry an asked-for family under its own name.
const QStringList kExtraFontFiles{QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf"),
                                  QStringLiteral("ms_sans_serif.ttf"), QStringLiteral("wingding.ttf")};

} // namespace

const QList<StandIn>& standInFamilies()
{
    // Arial and Times New Roman have faces of their very widths. Trebuchet MS and Verdana have
    // none: their stand-ins were chosen by setting the windows' own captions in their boxes.
    // Lato keeps every Trebuchet caption within its box and wraps the frequency warning where
    // its padding means it to; DejaVu Sans is as wide as Verdana.
    static const QList<StandIn> families{
        {QStringLiteral("Trebuchet MS"),
         {QStringLiteral("Lato"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
          QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Tahoma"),
         {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("MS Sans Serif"),
         {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")}},
        // A symbol face has no stand-in: whoever draws its glyphs draws them another way.
        {QStringLiteral("Wingdings"), {}},
    };
    return families;
}

QString nearestInstalled(const QStringList& standIns, const QStringList& installed)
{
    for (const QString& wanted : standIns)
        for (const QString& family : installed)
            if (family.compare(wanted, Qt::CaseInsensitive) == 0)
                return family;
    return {};
}

QString defaultExtraFontFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

StandInRegistration registerStandInFonts(const QString& extraFontFolder)
{
    StandInRegistration result;
    const QDir folder(extraFontFolder);
    for (const QString& name : kExtraFontFiles) {
        const QString path = folder.filePath(name);
        if (!extraFontFolder.isEmpty() && QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
            result.addedFiles << path;
    }

    const QStringList installed = QFontDatabase::families();
    for (const StandIn& standIn : standInFamilies()) {
        if (nearestInstalled({standIn.family}, installed).isEmpty()) {
            const QString substitute = nearestInstalled(standIn.standIns, installed);
            // Replaces what an earlier registration chose, so a second run cannot stack up.
            QFont::removeSubstitutions(standIn.family);
            if (!substitute.isEmpty())
                QFont::insertSubstitution(standIn.family, substitute);
            result.substitutes.append({standIn.family, substitute});
        }
    }
    return result;
}

FontConfigurationReading::FontConfigurationReading()
    : reading_([] { FcInit(); })
{
}

FontConfigurationReading::~FontConfigurationReading()
{
    wait();
}

void FontConfigurationReading::wait()
{
    if (reading_.joinable())
        reading_.join();
}

} // namespace foundation

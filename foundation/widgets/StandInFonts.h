#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <thread>

namespace foundation {

// The windows ask for the families of the desktop they were drawn on (Trebuchet MS, Tahoma,
// Arial, Verdana, MS Sans Serif, Times New Roman, Wingdings). A Linux desktop seldom has them;
// each is answered by the nearest free family installed, chosen once at start-up, so that no
// window names a family of its own choosing.
struct StandIn {
    QString family;        // what the windows ask for
    QStringList standIns;  // the free families that take its place, nearest first
    bool operator==(const StandIn&) const = default;
};

// Every family the windows ask for, with its stand-ins. A family that a registered font file
// supplies under its own name (Tahoma, MS Sans Serif, Wingdings) needs no stand-in where it is
// there; its stand-ins serve where it is not.
[[nodiscard]] const QList<StandIn>& standInFamilies();

// The first of `standIns` that is among `installed` (compared without letter case, giving the
// installed spelling), or nothing when none is: the font system's own default then answers.
[[nodiscard]] QString nearestInstalled(const QStringList& standIns, const QStringList& installed);

// Where Debian's fonts-wine puts its faces, which fontconfig does not look in.
[[nodiscard]] QString defaultExtraFontFolder();

// What registerStandInFonts did: the font files it added and the family each asked-for family
// now gets (empty where no stand-in is installed).
struct StandInRegistration {
    QStringList addedFiles;
    QList<std::pair<QString, QString>> substitutes;
};

// Adds the font files of `extraFontFolder` that supply the asked-for families under their own
// names, then points every asked-for family that is still missing at its nearest installed
// stand-in. A missing folder or file adds nothing and is no error. Run once by each program's
// main() and by the window tests' main(), after the application object exists.
StandInRegistration registerStandInFonts(const QString& extraFontFolder = defaultExtraFontFolder());

// The font system reads its whole configuration (some fifty files) and its caches the first time
// a font is asked for, which is the largest single wait before the first window. Made before the
// application object, this reads them on a thread of its own while the application connects to
// the display and loads its plugins; wait() before the first font is asked for (before
// registerStandInFonts), so that the configuration is read once. A failure to read it is the font
// system's own to report when it is asked again.
class FontConfigurationReading {
public:
    FontConfigurationReading();
    ~FontConfigurationReading();
    FontConfigurationReading(const FontConfigurationReading&) = delete;
    FontConfigurationReading& operator=(const FontConfigurationReading&) = delete;

    void wait();

private:
    std::thread reading_;
};

} // namespace foundation

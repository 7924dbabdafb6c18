#pragma once
// The faces the interface takes from the web font packages, and the names of their files. The
// build unpacks the packages' WOFF files into plain fonts beside them (tools/unpack_fonts), and
// the program registers those; both read this table, so they agree on which file holds which face
// under which family name.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace torvelina::packaged_fonts {

// A family split by script into one file per subset and weight. The first subset keeps the
// family's name; every other one stands in for the glyphs it lacks under a name of its own.
struct TextFamily {
    const char* package;
    QStringList subsets;
    QStringList weights;
};

const QList<TextFamily>& textFamilies();

// Makes a family's faces in the order they are registered: the first subset's under the family's
// own name, then every other subset's standing in for the family that the first one came under.
// `face` makes one face (`standInFor` empty for the first subset) and answers the family it came
// under, or empty when it could not be made; nothing stands in when no first-subset face was made.
// The family the first subset came under, or empty.
QString makeFaces(const TextFamily& family,
                  const std::function<QString(const QString& subset, const QString& weight,
                                              const QString& standInFor)>& face);
// The icon fonts' packages, each one face: their "latin" subset at weight 400.
QStringList iconPackages();

// "<package>-<subset>-<weight>-normal.woff", as the packages name their files.
QString woffFileName(const QString& package, const QString& subset, const QString& weight);
// The plain font the build unpacks from that file, beside it.
QString sfntFileName(const QString& package, const QString& subset, const QString& weight);
// The folder of a package's files inside the "@fontsource" folder.
QString filesDir(const QString& fontsourceDir, const QString& package);
// The name a subset other than the first is registered under: "Montserrat cyrillic".
QString standInFamily(const QString& family, const QString& subset);

// The face unpacked from its WOFF file in `files` (a package's files folder) as the program
// registers it: renamed to its stand-in's name when it stands in for `standInFor`. Empty when the
// file is missing or not a font that can be unpacked and renamed.
QByteArray unpackedFace(const QString& files, const QString& package, const QString& subset,
                        const QString& weight, const QString& standInFor = {});

}  // namespace torvelina::packaged_fonts

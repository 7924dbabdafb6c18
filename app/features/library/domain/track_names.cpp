#include "app/features/library/domain/track_names.h"

#include "app/features/library/domain/library_path.h"

#include <QRegularExpression>
#include <QStringList>

namespace torvelina::library {

TrackNames namesFromPath(const QString& path, const UnknownNames& unknown) {
    static const QRegularExpression underscores(QStringLiteral("_+"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // The number needs whitespace before it, so a name of digits alone, such as "1234567", stays
    // whole.
    static const QRegularExpression longNumberAtEnd(QStringLiteral("\\s+\\d{6,}$"));
    static const QRegularExpression spacedHyphen(QStringLiteral("\\s+-\\s+"));

    QString name = fileNameOf(path);
    if (!fileExtensionOf(name).isEmpty()) name = stemOf(name);
    // Underscores go first: "Artist_-_Title_1234567" must gain its spaces before the number and
    // hyphen patterns can match.
    name.replace(underscores, QStringLiteral(" "));
    name.replace(spaces, QStringLiteral(" "));
    name.remove(longNumberAtEnd);
    const QString s = name.trimmed();

    const QStringList parts = s.split(spacedHyphen);
    const QString folder = fileNameOf(folderOf(path)).trimmed();
    const bool genericFolder = folder.toLower() == QLatin1String("music");

    TrackNames names;
    if (parts.size() >= 2 && !parts.front().trimmed().isEmpty()) {
        names.artist = parts.front().trimmed();
        // Later hyphens belong to the title: "A - B - C" gives artist "A" and title "B - C".
        names.title = parts.mid(1).join(QStringLiteral(" - ")).trimmed();
    } else {
        names.artist = genericFolder ? unknown.artist : folder;
        names.title = s.isEmpty() ? unknown.track : s;
    }
    names.album = genericFolder ? unknown.album : folder;
    return names;
}

}  // namespace torvelina::library

/*
 * Tests a local path step by step, from cheap file facts to a real parse by TagLib, and turns the
 * reason found into a localized line. The first test that matches decides, so the order of the
 * tests is part of the result.
 */
#include "app/features/playback/data/unplayable_file_check.h"

#include "app/l10n/app_localizations.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>
#include <taglib/tfile.h>

namespace torvelina::playback {

namespace {

// Lowering the suffix lets "FLAC" match TagLib's lower-case list, which is fetched once and kept.
bool tagReaderKnows(const QString& suffix) {
    static const TagLib::StringList known = TagLib::FileRef::defaultFileExtensions();
    return !suffix.isEmpty() &&
           known.contains(TagLib::String(suffix.toLower().toStdString(), TagLib::String::UTF8));
}

}  // namespace

std::optional<UnplayableReason> whyUnplayable(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return UnplayableReason::notFound;
    if (info.isDir()) return UnplayableReason::folder;
    // Something that exists but is neither a folder nor a file is reported as notFound too.
    if (!info.isFile()) return UnplayableReason::notFound;
    // Tested before opening, so an empty file counts as empty even when it cannot be read.
    if (info.size() == 0) return UnplayableReason::empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return UnplayableReason::unreadable;
    file.close();
    if (!tagReaderKnows(info.suffix())) return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // The true asks TagLib to read the audio properties; without it audioProperties() would be
    // null and the next test would reject every file.
    TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Fast);
    if (ref.isNull() || !ref.file()->isValid() || !ref.audioProperties()) return UnplayableReason::notAudio;
    return std::nullopt;
}

QString unplayableFileLine(const QString& name, UnplayableReason reason, const AppLocalizations& t) {
    switch (reason) {
        case UnplayableReason::notFound:
            return t.incomingSkipNotFound(name);
        case UnplayableReason::folder:
            return t.incomingSkipFolder(name);
        case UnplayableReason::empty:
            return t.incomingSkipEmpty(name);
        case UnplayableReason::unreadable:
            return t.incomingSkipUnreadable(name);
        case UnplayableReason::notAudio:
            break;
    }
    return t.incomingSkipNotAudio(name);
}

}  // namespace torvelina::playback

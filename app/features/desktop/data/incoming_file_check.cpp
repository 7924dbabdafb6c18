/*
 * Tests a path from the cheapest question to the dearest and returns the first reason against
 * playing it, or none.
 */
#include "app/features/desktop/data/incoming_file_check.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>
#include <taglib/tfile.h>

namespace torvelina {

namespace {

bool tagReaderKnows(const QString& suffix) {
    // Built on the first call and kept, as the list does not depend on the file.
    static const TagLib::StringList known = TagLib::FileRef::defaultFileExtensions();
    return !suffix.isEmpty() &&
           known.contains(TagLib::String(suffix.toLower().toStdString(), TagLib::String::UTF8));
}

}  // namespace

std::optional<IncomingSkipReason> checkIncomingFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return IncomingSkipReason::notFound;
    if (info.isDir()) return IncomingSkipReason::folder;
    // Something that exists but is neither file nor folder, such as a device, counts as not found.
    if (!info.isFile()) return IncomingSkipReason::notFound;
    if (info.size() == 0) return IncomingSkipReason::empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return IncomingSkipReason::unreadable;
    file.close();
    // TagLib cannot judge a suffix it does not know, so such a file passes.
    if (!tagReaderKnows(info.suffix())) return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Fast);
    // isNull() comes first because file() is dereferenced next.
    if (ref.isNull() || !ref.file()->isValid() || !ref.audioProperties()) return IncomingSkipReason::notAudio;
    return std::nullopt;
}

}  // namespace torvelina

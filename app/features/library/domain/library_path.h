#pragma once
// The one place that says how the library compares and cuts file paths. Linux file names are
// case-sensitive, so paths are compared exactly as the file system spells them: two spellings
// are two files. Local paths are cut at "/" only ("\" is an ordinary character in a name).

#include <QString>

namespace torvelina::library {

// The key under which sources, hidden files, caches and duplicates compare a path.
inline const QString& pathKey(const QString& path) { return path; }

// The position of the last "/", or -1. A plain loop from the end: file names are short, and the
// library asks this of every track in its hot paths.
inline qsizetype lastSlashOf(QStringView path) {
    const QChar* begin = path.data();
    for (const QChar* p = begin + path.size(); p != begin;) {
        if (*--p == u'/') return p - begin;
    }
    return -1;
}

// The text after the last "/", or the whole path without one.
QString fileNameOf(const QString& path);

// The text before the last "/", or empty without one.
QString folderOf(const QString& path);

// The lower-cased text from the last "." to the end, when that "." lies in the file name; else
// empty. "/music/.mp3" has the extension ".mp3"; "/a.b/track" has none.
QString fileExtensionOf(const QString& path);

// The file name without the extension of `fileExtensionOf`.
QString stemOf(const QString& fileName);

// `folder` and `name` joined with one "/".
QString joinPath(const QString& folder, const QString& name);

}  // namespace torvelina::library

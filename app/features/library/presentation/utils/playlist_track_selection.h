#pragma once
// Which library tracks a folder or some files chosen on the computer stand for. Library paths on
// Linux are POSIX paths: compared as they are (case-sensitive), a backslash being part of a name.
// Only drive-letter paths ("C:\Music", from imported data) follow the Windows rules: either
// slash separates and case does not count. A folder holds what lies below it by whole segments
// at any depth, so /music does not hold /musical.

#include "app/features/playback/domain/entities/track.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace torvelina::library {

enum class PathRules { posix, windows };

PathRules pathRulesOf(const QString& path);
// The comparison key of a path: trimmed, absolute, "." and ".." resolved, separators collapsed,
// no trailing separator but for a root; Windows paths in lower case with backslashes. Empty for
// a blank path.
QString normalizedPath(const QString& path);

QList<playback::Track> selectTracksInsideFolder(const QList<playback::Track>& tracks, const QString& folder);
QList<playback::Track> selectTracksForFiles(const QList<playback::Track>& tracks, const QStringList& files);

// The keys of a library's file paths, made once per library state.
class NormalizedPathCache {
public:
    const QString& keyOf(const QString& path);
    void clear() { keys_.clear(); }

private:
    QHash<QString, QString> keys_;
};

QList<playback::Track> selectTracksInsideFolder(const QList<playback::Track>& tracks, const QString& folder,
                                                NormalizedPathCache& cache);
QList<playback::Track> selectTracksForFiles(const QList<playback::Track>& tracks, const QStringList& files,
                                            NormalizedPathCache& cache);

}  // namespace torvelina::library

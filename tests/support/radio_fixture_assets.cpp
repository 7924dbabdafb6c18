/*
 * Copies the checked-in sample files into the `radio` folder under an assets directory,
 * gzip-packing the index files on the way, and stops at the first failure, leaving what it had
 * already written in place.
 */
#include "tests/support/radio_fixture_assets.h"

#include "tests/support/build_folders.h"
#include "tests/support/gzip_fixture.h"

#include <QDir>
#include <QFile>

namespace testing_support {

namespace {

bool writeFixtureFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

bool writeRadioFixtureAssets(const QString& assetsDir) {
    const QDir source(QString::fromStdString(sourceFolder()) + QStringLiteral("/tests/fixtures/radio_assets/radio"));
    const QDir target(assetsDir + QStringLiteral("/radio"));
    if (!QDir().mkpath(target.path())) return false;
    const QStringList names = source.entryList(QDir::Files);
    // A source folder that does not exist also lists as empty, so a wrong path fails here.
    if (names.isEmpty()) return false;
    for (const QString& name : names) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = file.readAll();
        // Both ends of the name must match: `rb_x.jsonl` is packed as `rb_x.jsonl.gz`, while
        // `x.jsonl` is copied unchanged.
        const bool written = name.endsWith(QStringLiteral(".jsonl")) && name.startsWith(QStringLiteral("rb_"))
                                 ? writeFixtureFile(target.filePath(name + QStringLiteral(".gz")), gzipPacked(bytes))
                                 : writeFixtureFile(target.filePath(name), bytes);
        if (!written) return false;
    }
    return true;
}

}  // namespace testing_support

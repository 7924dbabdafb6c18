#include "e2e/support/e2e_fixture.h"

#include <QFile>

#include <cstdlib>

namespace torvelina::e2e {

QString EndToEndTest::chirpFile(const QString& name, const Chirp& chirp) const {
    const QString path = home.musicDir() + QLatin1Char('/') + name;
    std::string command = chirp.flacCommand();
    command.replace(command.find("{out}"), 5, "'" + path.toStdString() + "'");
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    EXPECT_TRUE(QFile::exists(path));
    return path;
}

}  // namespace torvelina::e2e

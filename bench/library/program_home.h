#pragma once
// A home of its own for the real program as a benchmark starts it: HOME and the XDG folders in a
// folder of the benchmark's, sound to a null device, the library's sources configured empty and,
// where asked, a track box filled beforehand with the library's fingerprint stored, so start-up
// loads the box and skips the scan.

#include <QProcessEnvironment>
#include <QString>

namespace torvelina::bench {

struct ProgramHome {
    QString root;
    QString home() const { return root + "/home"; }
    QString support() const { return home() + "/.local/share/torvelina-audio"; }
    QString runtime() const { return root + "/run"; }
    // The socket the program listens on once its window is created.
    QString windowReadySocket() const { return runtime() + "/torvelina-audio/TorvelinaAudioWindowReady.sock"; }

    QProcessEnvironment environment() const;
};

// Empties `root` and makes the home there, its library holding `tracks` synthetic tracks.
ProgramHome prepareProgramHome(const QString& root, int tracks);

// The resident memory of a running process in kB; -1 when it cannot be read.
qint64 residentKb(qint64 pid);

}  // namespace torvelina::bench

/*
 * Stores and reads the key through the desktop keyring and falls back on the file vault. Keyring
 * jobs are asynchronous, so each is waited for in a local event loop with a time limit. The
 * reference that store() returns tells a later fetch() which of the two places to read.
 */
#include "app/features/radio/data/radio_relay_keyring_vault.h"

#if defined(TORVELINA_HAS_KEYCHAIN)
#include <keychain.h>
#endif

#include <QEventLoop>
#include <QTimer>

namespace torvelina::radio {

namespace {

#if defined(TORVELINA_HAS_KEYCHAIN)
const QString kKeyringService = QStringLiteral("torvelina-audio");
const QString kKeyringEntry = QStringLiteral("radio_relay_key_v1");

// Runs a keyring job to its end or until `patience` passes; the job deletes itself when it ends.
Result<QString> runKeyringJob(QKeychain::Job* job, std::chrono::milliseconds patience) {
    // The caller is blocked, but its thread goes on handling events meanwhile, so other slots may
    // run before this returns.
    QEventLoop loop;
    std::optional<Result<QString>> outcome;
    // The loop is the connection's context object: once it is destroyed after a time-out, a late
    // finish no longer calls the lambda, whose captured locals are gone by then.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job* done) {
        if (done->error() != QKeychain::NoError) {
            outcome = Error(done->errorString().toStdString());
        } else if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
            outcome = read->textData();
        } else {
            // A write job has no text to return; the empty string only marks success.
            outcome = QString();
        }
        loop.quit();
    });
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(). Its quit() would then come before exec() and have no
    // effect, and the loop would wait out the whole patience.
    if (!outcome) loop.exec();
    if (!outcome) return Error("the keyring did not answer");
    return *outcome;
}
#endif

}  // namespace

bool KeyringRadioRelayKeyVault::supported() {
#if defined(TORVELINA_HAS_KEYCHAIN)
    return true;
#else
    return false;
#endif
}

Result<QString> KeyringRadioRelayKeyVault::store(const QString& key) {
#if defined(TORVELINA_HAS_KEYCHAIN)
    auto* job = new QKeychain::WritePasswordJob(kKeyringService);
    job->setKey(kKeyringEntry);
    job->setTextData(key);
    // An error and a time-out are treated alike: both lead to the file.
    if (runKeyringJob(job, patience_)) {
        inFile_ = false;
        return QString::fromLatin1(kReference);
    }
#endif
    inFile_ = true;
    return fallback_->store(key);
}

Result<QString> KeyringRadioRelayKeyVault::fetch(const QString& reference) const {
    // The file's reference is tested first and outside the conditional code, so a key stored in
    // the file can be read in builds without keyring support too.
    if (fallback_->holds(reference)) {
        inFile_ = true;
        return fallback_->fetch(reference);
    }
#if defined(TORVELINA_HAS_KEYCHAIN)
    if (reference == QLatin1String(kReference)) {
        auto* job = new QKeychain::ReadPasswordJob(kKeyringService);
        job->setKey(kKeyringEntry);
        return runKeyringJob(job, patience_);
    }
#endif
    return Error("Не ссылка на ключ в связке ключей");
}

bool KeyringRadioRelayKeyVault::holds(const QString& reference) const {
    // The keyring's reference is recognised even in a build without keyring support; otherwise it
    // would pass for a key written plain. fetch() then answers with an error.
    return reference == QLatin1String(kReference) || fallback_->holds(reference);
}

QString KeyringRadioRelayKeyVault::whereText() const {
    // Before the first store or fetch inFile_ is false, so a build with keyring support names both
    // possible places.
    if (inFile_ || !supported()) return fallback_->whereText();
    return QStringLiteral("Ключ хранится в связке ключей рабочего стола; если её нет, в файле, который читаете "
                          "только вы: ") +
           fallback_->filePath();
}

}  // namespace torvelina::radio

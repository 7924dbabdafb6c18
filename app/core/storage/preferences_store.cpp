/*
 * Keeps the preferences as one ordered JSON object in memory and mirrors it to a file. Loading
 * fills that object, or leaves it empty when the file is absent, blank, unreadable or damaged, and
 * settles whether later writes are allowed. The getters look up a prefixed member and hand it out
 * only if its JSON type fits; the setters change the member first and then write the whole
 * document. After a failed write the getters already return the new value while the file keeps its
 * old content.
 */
#include "app/core/storage/preferences_store.h"

#include "app/core/storage/file_set_aside.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvelina {
namespace {

using Json = nlohmann::ordered_json;

// The key "theme" becomes the member "torvapp.theme".
std::string memberName(const QString& key) {
    return (QLatin1String(PreferencesStore::kKeyPrefix) + key).toStdString();
}

// get_ref throws on a value that is not a string, so callers test is_string() first.
QString textOf(const Json& j) { return QString::fromStdString(j.get_ref<const std::string&>()); }

// write() may take only part of the text, so the loop goes on from where it stopped. An
// interrupted call is repeated; any other error returns false with errno still set for the
// caller's message.
bool writeWhole(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

}  // namespace

std::shared_ptr<PreferencesStore> PreferencesStore::load(const QString& filePath,
                                                         const std::function<std::int64_t()>& nowMs) {
    std::shared_ptr<PreferencesStore> store(new PreferencesStore(filePath));
    QFile file(filePath);
    // A missing file leaves writes allowed, so the first setter creates it.
    if (!file.exists()) return store;
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Preferences: cannot read %s: %s; starting with empty preferences", qPrintable(filePath),
                 qPrintable(file.errorString()));
        // The unreadable file may still hold good settings, and a later write would replace them
        // with the nearly empty document.
        store->writesRefused_ = true;
        return store;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.trimmed().isEmpty()) return store;

    // Without exceptions a syntax error yields a discarded value, for which is_object() is false.
    // Broken text and valid JSON of another kind, such as [1], therefore both reach the set-aside
    // path below.
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_object()) {
        store->document_ = std::move(parsed);
        return store;
    }
    const std::int64_t stamp = nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch();
    const auto setAside = setFileAside(filePath, stamp);
    if (setAside) {
        store->setAsidePath_ = setAside.value();
        qWarning("Preferences: %s is damaged; set aside as %s, starting with empty preferences",
                 qPrintable(filePath), qPrintable(store->setAsidePath_));
    } else {
        store->writesRefused_ = true;
        qWarning(
            "Preferences: %s is damaged and could not be set aside (%s); starting with empty preferences "
            "and leaving the file untouched",
            qPrintable(filePath), setAside.errorMessage().c_str());
    }
    return store;
}

// The pointer leads into document_, so use it before the next write. A member holding JSON null is
// still found: containsKey() says true while the getters return nothing.
const Json* PreferencesStore::member(const QString& key) const {
    auto it = document_.find(memberName(key));
    return it == document_.end() ? nullptr : &*it;
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const Json* j = member(key);
    if (!j || !j->is_boolean()) return std::nullopt;
    return j->get<bool>();
}

std::optional<std::int64_t> PreferencesStore::getInt(const QString& key) const {
    const Json* j = member(key);
    if (!j) return std::nullopt;
    // The parser stores 6 from a file as unsigned, while setInt(6) stores it as signed, so both
    // forms are accepted. An unsigned value above the signed maximum, from 9223372036854775808 on,
    // gives nothing instead of wrapping to a negative number.
    if (j->is_number_integer() && !j->is_number_unsigned()) return j->get<std::int64_t>();
    if (j->is_number_unsigned()) {
        const auto u = j->get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::int64_t(u);
    }
    return std::nullopt;
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const {
    const Json* j = member(key);
    if (!j || !j->is_number_float()) return std::nullopt;
    return j->get<double>();
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const Json* j = member(key);
    if (!j || !j->is_string()) return std::nullopt;
    return textOf(*j);
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const {
    const Json* j = member(key);
    if (!j || !j->is_array()) return std::nullopt;
    QStringList out;
    for (const Json& item : *j) {
        // One item of another type rejects the whole list rather than shortening it; an empty
        // array gives an empty list.
        if (!item.is_string()) return std::nullopt;
        out.push_back(textOf(item));
    }
    return out;
}

std::optional<PreferencesStore::Value> PreferencesStore::get(const QString& key) const {
    const Json* j = member(key);
    if (!j) return std::nullopt;
    if (j->is_boolean()) return Value(j->get<bool>());
    if (j->is_number_float()) return Value(j->get<double>());
    if (auto i = getInt(key)) return Value(*i);
    if (j->is_string()) return Value(textOf(*j));
    if (auto list = getStringList(key)) return Value(*list);
    return std::nullopt;
}

bool PreferencesStore::containsKey(const QString& key) const { return member(key) != nullptr; }

QStringList PreferencesStore::keys() const {
    QStringList out;
    const std::string prefix = kKeyPrefix;
    for (auto it = document_.begin(); it != document_.end(); ++it) {
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        if (it.key().rfind(prefix, 0) == 0)
            out.push_back(QString::fromStdString(it.key().substr(prefix.size())));
    }
    return out;
}

bool PreferencesStore::setBool(const QString& key, bool value) { return store(key, Json(value)); }
bool PreferencesStore::setInt(const QString& key, std::int64_t value) { return store(key, Json(value)); }

bool PreferencesStore::setDouble(const QString& key, double value) {
    // JSON has no text for these; refusing keeps the file readable.
    if (!std::isfinite(value)) return false;
    return store(key, Json(value));
}

bool PreferencesStore::setString(const QString& key, const QString& value) {
    return store(key, Json(value.toStdString()));
}

bool PreferencesStore::setStringList(const QString& key, const QStringList& value) {
    // Starting from an explicit array stores an empty list as [] and not as null, which
    // getStringList() would reject.
    Json list = Json::array();
    for (const QString& s : value) list.push_back(s.toStdString());
    return store(key, std::move(list));
}

bool PreferencesStore::remove(const QString& key) {
    // Erasing an absent key changes nothing, but the file is still written.
    document_.erase(memberName(key));
    return writeFile();
}

bool PreferencesStore::store(const QString& key, Json value) {
    document_[memberName(key)] = std::move(value);
    return writeFile();
}

bool PreferencesStore::writeFile() const {
    if (writesRefused_) {
        qWarning("Preferences: not writing %s, the damaged file there was kept", qPrintable(filePath_));
        return false;
    }
    const QFileInfo info(filePath_);
    if (!QDir().mkpath(info.absolutePath())) {
        qWarning("Preferences: cannot create the folder of %s", qPrintable(filePath_));
        return false;
    }
    // Invalid UTF-8 inside a string is replaced; the default handler would throw here.
    const std::string text = document_.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Write a temporary file beside the real one, flush it to the disk, then rename it over: the
    // file is always either the old or the new whole content.
    const QByteArray target = QFile::encodeName(filePath_);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning("Preferences: cannot write %s: %s", temporary.constData(), std::strerror(errno));
        return false;
    }
    // The mode given to open() counts only when the file is created, so fchmod also covers a
    // temporary file left from earlier. The flush must succeed before the rename, or a crash could
    // leave the real name on incomplete content.
    const bool written = ::fchmod(fd, 0600) == 0 && writeWhole(fd, text) && ::fsync(fd) == 0;
    // close() may change errno, so the reason for a failed write is saved before it.
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        qWarning("Preferences: cannot write %s: %s", target.constData(),
                 std::strerror(written ? errno : savedErrno));
        ::unlink(temporary.constData());
        return false;
    }
    // Flushing the folder makes the rename itself last through a power cut. Failure here is
    // ignored because the new content is already in place.
    const int dirFd =
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace torvelina

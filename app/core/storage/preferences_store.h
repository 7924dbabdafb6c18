#pragma once
// The key-value preferences of the application: one JSON object in the application-support
// folder, every member name carrying the store's prefix. Values are held in memory; each write
// rewrites the whole file atomically, keeping members without the prefix and the member order.
// Integers and doubles stay apart: 6 reads back as an integer, 6.0 as a double.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace torvelina {

class PreferencesStore {
public:
    using Value = std::variant<bool, std::int64_t, double, QString, QStringList>;

    static constexpr const char* kFileName = "torvelina_preferences.json";
    static constexpr const char* kKeyPrefix = "torvapp.";  // 8 characters, the same for every key

    // Loads the file at `filePath`. A missing or empty file gives an empty store. A file that is
    // not a JSON object is set aside as "<file>.broken-<epoch ms>" and the store starts empty, so
    // a damaged file never stops start-up and is never overwritten.
    static std::shared_ptr<PreferencesStore> load(const QString& filePath,
                                                  const std::function<std::int64_t()>& nowMs = {});

    const QString& filePath() const { return filePath_; }
    // Set when a damaged file was found at load; empty otherwise.
    const QString& setAsidePath() const { return setAsidePath_; }

    std::optional<bool> getBool(const QString& key) const;
    std::optional<std::int64_t> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    std::optional<Value> get(const QString& key) const;
    bool containsKey(const QString& key) const;
    // Keys without the prefix: file order at loading, new keys appended.
    QStringList keys() const;

    // Each write changes the value in memory at once and returns whether the file was written.
    bool setBool(const QString& key, bool value);
    bool setInt(const QString& key, std::int64_t value);
    bool setDouble(const QString& key, double value);
    bool setString(const QString& key, const QString& value);
    bool setStringList(const QString& key, const QStringList& value);
    bool remove(const QString& key);

private:
    explicit PreferencesStore(QString filePath) : filePath_(std::move(filePath)) {}
    const nlohmann::ordered_json* member(const QString& key) const;
    bool store(const QString& key, nlohmann::ordered_json value);
    bool writeFile() const;

    QString filePath_;
    QString setAsidePath_;
    nlohmann::ordered_json document_ = nlohmann::ordered_json::object();
    bool writesRefused_ = false;  // a damaged file could not be set aside: never overwrite it
};

}  // namespace torvelina

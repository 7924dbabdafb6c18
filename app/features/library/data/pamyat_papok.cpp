/*
 * Keeps one process-wide map from folder to last started track as a vector ordered by use, with
 * the newest folder at the back. Attaching a store resets that state, the first load fills it from
 * the store's JSON text, and each remembered track reorders it and writes it back whole. The
 * look-ups read only what is in memory, so they find nothing from an earlier run until a load has
 * happened.
 */
#include "app/features/library/data/pamyat_papok.h"

#include "app/core/storage/preference_keys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace torvelina::library {

FolderPlaces folderPlacesFromJson(const QString& text, qsizetype limit) {
    if (text.isEmpty()) return {};
    // Parsing without exceptions turns broken text into a discarded value. The ordered variant
    // keeps the keys as written, and that order is the only record of how recently each folder was
    // used.
    const auto document = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return {};
    FolderPlaces places;
    for (const auto& [folder, value] : document.items()) {
        // A stored number 42 becomes the id "42".
        const QString trackId = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                                  : QString::fromStdString(value.dump());
        places.emplace_back(QString::fromStdString(folder), trackId);
    }
    // A longer map than the program keeps was not written by it; the most recent places count.
    if (qsizetype(places.size()) > limit) places.erase(places.begin(), places.end() - limit);
    return places;
}

QString folderPlacesToJson(const FolderPlaces& places) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [folder, trackId] : places) object[folder.toStdString()] = trackId.toStdString();
    return QString::fromStdString(object.dump());
}

namespace {

using Mesta = FolderPlaces;

struct Memory {
    Mesta mesta;
    bool loaded = false;
    std::weak_ptr<PreferencesStore> source;
    std::shared_ptr<PreferencesStore> store;  // held once the load obtained it
};

Memory& memory() {
    static Memory m;
    return m;
}

Mesta::iterator findFolder(Mesta& mesta, const QString& folderPath) {
    return std::find_if(mesta.begin(), mesta.end(), [&](const auto& e) { return e.first == folderPath; });
}

void saveMesta() {
    Memory& m = memory();
    if (!m.store) return;
    // A failed save only costs the resume point of the next run.
    (void)m.store->setString(prefs::folderResumeV1.key(), folderPlacesToJson(m.mesta));
}

}  // namespace

void PamyatPapok::attachStore(std::weak_ptr<PreferencesStore> store) {
    Memory& m = memory();
    // A fresh state also releases the store held so far and lets the next load run again.
    m = Memory{};
    m.source = std::move(store);
}

QCoro::Task<> PamyatPapok::prochitat() {
    Memory& m = memory();
    if (m.loaded) co_return;
    // Set before the store is tried, so a store that is already gone leaves the map empty until
    // another is attached.
    m.loaded = true;
    m.store = m.source.lock();
    if (!m.store) co_return;
    m.mesta = folderPlacesFromJson(m.store->getString(prefs::folderResumeV1.key()).value_or(QString()), kMaxFolders);
}

QCoro::Task<> PamyatPapok::zapomnit(QString folderPath, QString trackId) {
    if (folderPath.isEmpty() || trackId.isEmpty()) co_return;
    // Loading must come first: otherwise the save below would replace the stored map with this
    // folder alone.
    auto loading = prochitat();
    co_await loading;
    Mesta& mesta = memory().mesta;
    // Erasing and appending moves a known folder to the back, so the trimming at the front drops
    // the least recently used.
    if (auto it = findFolder(mesta, folderPath); it != mesta.end()) mesta.erase(it);
    mesta.emplace_back(folderPath, trackId);
    while (qsizetype(mesta.size()) > kMaxFolders) mesta.erase(mesta.begin());
    saveMesta();
}

std::optional<QString> PamyatPapok::gdeOstanovilis(const QString& folderPath) {
    Mesta& mesta = memory().mesta;
    const auto it = findFolder(mesta, folderPath);
    if (it == mesta.end()) return std::nullopt;
    return it->second;
}

qsizetype PamyatPapok::nomerDlyaProdolzheniya(const QString& folderPath, const QStringList& trackIds) {
    const auto remembered = gdeOstanovilis(folderPath);
    if (!remembered) return 0;
    // A remembered track that has left the list gives -1, which becomes the first position.
    const qsizetype index = trackIds.indexOf(*remembered);
    return index < 0 ? 0 : index;
}

QStringList PamyatPapok::folders() {
    QStringList out;
    for (const auto& entry : memory().mesta) out.append(entry.first);
    return out;
}

}  // namespace torvelina::library

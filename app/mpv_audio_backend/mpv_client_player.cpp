/*
 * Drives one libmpv handle for audio playback and keeps a mirror of the playlist that libmpv
 * holds. Requests go down as property writes, which return at once, or as asynchronous commands,
 * whose coroutine sleeps until the matching reply arrives. Everything libmpv reports comes back
 * through drain(), which runs on the object's thread, completes the waiting commands, updates the
 * cached state and calls the handlers. The item and entry id lists run in parallel, so a change to
 * one needs the same change to the other. A waiter resumed after an await must find out whether
 * the player still exists before it touches a member.
 */
#include "app/mpv_audio_backend/mpv_client_player.h"

#include "app/audio_player/audio_player_errors.h"
#include "app/core/logging/log.h"
#include "platform/base/sound_server_identity.h"

#include <QMetaObject>
#include <QPointer>

#include <cmath>

namespace torvelina::mpv {

namespace {

// These ids travel to libmpv with each observation and return in the event's reply_userdata, where
// handlePropertyChange() switches on them. Command replies use the same field for their own
// counter, so equal numbers can occur; the event type keeps the two apart.
enum ObservedProperty : std::uint64_t {
    kTimePos = 1,
    kDuration,
    kPlaylistPos,
    kVolume,
    kPausedForCache,
    kDemuxerCacheTime,
    kEofReached,
    kIdleActive,
    kCacheBufferingState,
    kSpeed,
};

struct Observed {
    const char* name;
    mpv_format format;
    ObservedProperty id;
};

// The format column decides what type the event's data points to. It has to agree with the cast in
// handlePropertyChange(): DOUBLE is read as double, INT64 as std::int64_t and FLAG as int.
constexpr Observed kObserved[] = {
    {"time-pos", MPV_FORMAT_DOUBLE, kTimePos},
    {"duration", MPV_FORMAT_DOUBLE, kDuration},
    {"playlist-playing-pos", MPV_FORMAT_INT64, kPlaylistPos},
    {"volume", MPV_FORMAT_DOUBLE, kVolume},
    {"paused-for-cache", MPV_FORMAT_FLAG, kPausedForCache},
    {"demuxer-cache-time", MPV_FORMAT_DOUBLE, kDemuxerCacheTime},
    {"eof-reached", MPV_FORMAT_FLAG, kEofReached},
    {"idle-active", MPV_FORMAT_FLAG, kIdleActive},
    {"cache-buffering-state", MPV_FORMAT_INT64, kCacheBufferingState},
    {"speed", MPV_FORMAT_DOUBLE, kSpeed},
};

// Rounds to the nearest microsecond instead of cutting off: 2.5000007 s becomes 2500001.
Micros fromSeconds(double seconds) { return Micros(static_cast<std::int64_t>(std::llround(seconds * 1e6))); }

void wakeUp(void* context) {
    // libmpv's thread: only hand the drain to the owner's thread.
    auto* player = static_cast<QObject*>(context);
    // The slot is found by its name at run time, so drainEvents must stay invokable and keep this
    // spelling; the compiler would not notice a rename. The queued form also matters because
    // libmpv's client functions may not be called from inside its wake-up callback.
    QMetaObject::invokeMethod(player, "drainEvents", Qt::QueuedConnection);
}

// Fixed notation with eight decimals, so no exponent can reach a libmpv option: 1.25 becomes
// "1.25000000".
QString fixedText(double value) { return QString::number(value, 'f', 8); }

Error libraryError(std::string message) {
    return audio::audioPlayerError(audio::AudioPlayerErrorKind::mediaLibrary, std::move(message));
}

}  // namespace

Error playerDisposedError() { return libraryError("MpvClientPlayer: the player was disposed"); }

// Builds the handle in the order libmpv needs: create, set options, initialize, then wrap it in
// the player. Until the wrapper exists nothing owns the handle, so each failure after mpv_create
// destroys it before returning.
Result<std::unique_ptr<MpvClientPlayer>> MpvClientPlayer::create(const MpvClientOptions& options) {
    Result<const MpvLibrary*> lib = MpvLibrary::instance();
    if (!lib.ok()) {
        // Said once: without libmpv only the native path plays.
        static const bool told = (Log::warning(QStringLiteral("Медиаплеер недоступен"),
                                               QString::fromStdString(lib.errorMessage())),
                                  true);
        // The comma expression logs and then yields true, so the initializer of the static runs
        // the warning on the first failure and skips it on later ones. The failure itself is
        // returned each time.
        Q_UNUSED(told);
        return Result<std::unique_ptr<MpvClientPlayer>>::failure(lib.errorMessage());
    }
    const MpvLibrary* mpv = lib.value();
    mpv_handle* handle = mpv->create();
    if (!handle)
        return Result<std::unique_ptr<MpvClientPlayer>>::failure("MpvClientPlayer: mpv_create failed");

    // The same figure limits both the data read ahead and the data kept behind the play position,
    // so a player may hold up to twice this amount: 32 MiB gives 33554432 bytes for each side.
    const QString bufferBytes = QString::number(options.bufferSizeBytes);
    // The square brackets quote the value. Without them the commas between protocols would split
    // libmpv's key=value list: "file" and "http" give protocol_whitelist=[file,http].
    const QString whitelist = QStringLiteral("protocol_whitelist=[") +
                              options.protocolWhitelist.join(QLatin1Char(',')) + QLatin1Char(']');
    // "idle" keeps the core running with an empty playlist, and "pause" keeps it silent until
    // open() or setPause() says otherwise. "config" set to no keeps the user's own mpv
    // configuration from changing how these players behave.
    std::vector<std::pair<QString, QString>> settings = {
        {QStringLiteral("vo"), QStringLiteral("null")},
        {QStringLiteral("video"), QStringLiteral("no")},
        {QStringLiteral("title"), options.title},
        {QStringLiteral("demuxer-max-bytes"), bufferBytes},
        {QStringLiteral("demuxer-max-back-bytes"), bufferBytes},
        {QStringLiteral("demuxer-lavf-o"), whitelist},
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("pause"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("yes")},
        {QStringLiteral("network-timeout"), QStringLiteral("5")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("cache-on-disk"), QStringLiteral("no")},
        {QStringLiteral("config"), QStringLiteral("no")},
        {QStringLiteral("terminal"), QStringLiteral("no")},
        {QStringLiteral("input-default-bindings"), QStringLiteral("no")},
        // The desktop's mixer shows the program, whichever of its players plays.
        {QStringLiteral("audio-client-name"), QString::fromUtf8(kSoundServerApplicationName)},
    };
    if (!options.audioOutput.isEmpty()) settings.emplace_back(QStringLiteral("ao"), options.audioOutput);
    for (const auto& [name, value] : settings) {
        const int status =
            mpv->setOptionString(handle, name.toUtf8().constData(), value.toUtf8().constData());
        // One refused option ends the creation, and the message names the option that failed.
        if (status < 0) {
            const std::string why = name.toStdString() + ": " + mpv->errorString(status);
            mpv->terminateDestroy(handle);
            return Result<std::unique_ptr<MpvClientPlayer>>::failure("MpvClientPlayer: option refused: " +
                                                                     why);
        }
    }
    // The web-video helper would hand any address it is given to an outside program; items come
    // from playlists and links of strangers. A libmpv built without scripting has no such
    // option and no such helper.
    if (const int status = mpv->setOptionString(handle, "ytdl", "no");
        status < 0 && status != MPV_ERROR_OPTION_NOT_FOUND) {
        const std::string why = std::string("ytdl: ") + mpv->errorString(status);
        mpv->terminateDestroy(handle);
        return Result<std::unique_ptr<MpvClientPlayer>>::failure("MpvClientPlayer: option refused: " + why);
    }
    // Options such as "config" and "terminal" take effect during initialization, so they have to
    // be set before this call.
    if (const int status = mpv->initialize(handle); status < 0) {
        const std::string why = mpv->errorString(status);
        mpv->terminateDestroy(handle);
        return Result<std::unique_ptr<MpvClientPlayer>>::failure("MpvClientPlayer: mpv_initialize failed: " +
                                                                 why);
    }
    mpv->requestLogMessages(handle, options.logLevel.toUtf8().constData());
    // The constructor is private, which rules out std::make_unique. From here the player owns the
    // handle and its destructor terminates it.
    std::unique_ptr<MpvClientPlayer> player(new MpvClientPlayer(mpv, handle, options.protocolWhitelist));
    return player;
}

// Registers the observed properties under their table ids and then gives `this` to libmpv as the
// callback context. That raw pointer must be withdrawn before the object goes away, which
// dispose() does.
MpvClientPlayer::MpvClientPlayer(const MpvLibrary* lib, mpv_handle* handle, QStringList whitelist)
    : lib_(lib), handle_(handle), whitelist_(std::move(whitelist)) {
    for (const Observed& observed : kObserved)
        lib_->observeProperty(handle_, observed.id, observed.name, observed.format);
    lib_->setWakeupCallback(handle_, &wakeUp, this);
}

MpvClientPlayer::~MpvClientPlayer() { dispose(); }

// May be called repeatedly: the first call clears handle_ and later ones, the destructor's among
// them, return at once. The callback is withdrawn before the handle ends so that libmpv's threads
// stop posting to this object. A drain already queued finds handle_ null and does nothing.
void MpvClientPlayer::dispose() {
    if (!handle_) return;
    lib_->setWakeupCallback(handle_, nullptr, nullptr);
    lib_->terminateDestroy(handle_);
    handle_ = nullptr;
    // Nobody will answer these any more.
    auto pending = std::move(pendingReplies_);
    // A moved-from map holds an unspecified state, so it is emptied explicitly before the waiters
    // are completed.
    pendingReplies_.clear();
    for (auto& [id, completer] : pending) completer.complete(playerDisposedError());
}

Result<void> MpvClientPlayer::requireHandle() const {
    if (!handle_) return playerDisposedError();
    return {};
}

// The failure carries libmpv's bare error text; open() and jump() put the property's name in front
// of it.
Result<void> MpvClientPlayer::setProperty(const QString& name, const QString& value) {
    TORVELINA_TRY(requireHandle());
    const int status =
        lib_->setPropertyString(handle_, name.toUtf8().constData(), value.toUtf8().constData());
    if (status < 0) return Result<void>::failure(lib_->errorString(status));
    return {};
}

std::optional<QString> MpvClientPlayer::property(const QString& name) const {
    if (!handle_) return std::nullopt;
    char* text = lib_->getPropertyString(handle_, name.toUtf8().constData());
    if (!text) return std::nullopt;
    QString result = QString::fromUtf8(text);
    // The text was allocated by libmpv and must go back through its own free function, after the
    // copy into the QString.
    lib_->free(text);
    return result;
}

// Answers from the cached value when there is one. The direct query is made only after playback of
// the entry has started; text that does not parse as a number, the empty one included, yields
// none. "183.5" becomes 183500000 microseconds.
std::optional<Micros> MpvClientPlayer::duration() const {
    if (duration_ || !handle_ || !restarted_) return duration_;
    bool ok = false;
    const double seconds = property(QStringLiteral("duration")).value_or(QString()).toDouble(&ok);
    return ok ? std::optional(fromSeconds(seconds)) : std::nullopt;
}

// Sends the command under a fresh reply id and sleeps until drain() completes the completer stored
// for that id. Since drain() runs from the event loop of the object's thread, blocking that thread
// while waiting would keep the reply from ever arriving.
QCoro::Task<Result<void>> MpvClientPlayer::command(QStringList arguments) {
    TORVELINA_CO_TRY(requireHandle());
    std::vector<QByteArray> storage;
    storage.reserve(arguments.size());
    for (const QString& argument : arguments) storage.push_back(argument.toUtf8());
    // The pointers are taken after all the byte arrays are stored, and `storage` stays alive in
    // the coroutine. libmpv finds the end of the arguments by the closing null.
    std::vector<const char*> argv;
    for (const QByteArray& bytes : storage) argv.push_back(bytes.constData());
    argv.push_back(nullptr);
    const std::uint64_t id = nextReplyId_++;
    audio::Completer<Result<int>> reply;
    // Registered before the command is sent, so drain() can find the waiter by id. If libmpv
    // refuses the command outright no reply will follow, and the entry is taken out again.
    pendingReplies_.emplace(id, reply);
    if (const int status = lib_->commandAsync(handle_, id, argv.data()); status < 0) {
        pendingReplies_.erase(id);
        co_return libraryError("MpvClientPlayer: " + arguments.join(QLatin1Char(' ')).toStdString() + ": " +
                               lib_->errorString(status));
    }
    // Taken before the wait, because reading lifetime_ afterwards would already touch a player
    // that may be gone. Up to the expired() check only locals of the coroutine are used.
    const std::weak_ptr<const int> alive = lifetime_;
    const Result<int> status = co_await reply;
    if (alive.expired()) co_return playerDisposedError();
    TORVELINA_CO_TRY(status);
    if (status.value() < 0)
        co_return libraryError("MpvClientPlayer: " + arguments.value(0).toStdString() + ": " +
                               lib_->errorString(status.value()));
    co_return Result<void>{};
}

// Returns -1 when libmpv has no entry at that position or the player was disposed.
std::int64_t MpvClientPlayer::entryIdAt(int position) const {
    return property(QStringLiteral("playlist/%1/id").arg(position))
        .value_or(QStringLiteral("-1"))
        .toLongLong();
}

// Lets libmpv append first and extends the mirror only on success. The new entry is the last one,
// so its id is read at count - 1: with three entries after the append, at "playlist/2/id". Ids
// stay with their entries when positions change, which reloadOrderFromMpv() and filenameOfEntry()
// rely on.
QCoro::Task<Result<void>> MpvClientPlayer::appendUnchecked(MpvMediaItem item) {
    const QStringList arguments{QStringLiteral("loadfile"), item.uri, QStringLiteral("append"),
                                loadfileOptionsFor(item, whitelist_)};
    TORVELINA_CO_TRY(co_await command(arguments));
    const int count = property(QStringLiteral("playlist-count")).value_or(QStringLiteral("0")).toInt();
    items_.push_back(std::move(item));
    entryIds_.push_back(entryIdAt(count - 1));
    co_return Result<void>{};
}

// Stops before clearing because "playlist-clear" spares the entry being played. The pause state
// and start position are set before the first item is loaded. If an append fails, the task ends
// there with the earlier items still listed and "playlist-pos" not set.
QCoro::Task<Result<void>> MpvClientPlayer::open(std::vector<MpvMediaItem> items, int index, bool play) {
    TORVELINA_CO_TRY(requireHandle());
    const QStringList stop{QStringLiteral("stop")};
    TORVELINA_CO_TRY(co_await command(stop));
    const QStringList clear{QStringLiteral("playlist-clear")};
    TORVELINA_CO_TRY(co_await command(clear));
    items_.clear();
    entryIds_.clear();
    index_ = -1;
    duration_.reset();
    restarted_ = false;
    // With restarted_ false the player counts as buffering, so the handler hears of it here if it
    // was last told otherwise.
    updateBuffering();
    // The buffering handler has just run outside code, which may have disposed the player.
    TORVELINA_CO_TRY(requireHandle());
    (void)setProperty(QStringLiteral("pause"), play ? QStringLiteral("no") : QStringLiteral("yes"));
    // For three items an index of 7 becomes 2 and -1 becomes 0. The inner max keeps the upper
    // bound at 0 for an empty list, since std::clamp needs bounds in order.
    const int start = std::clamp(index, 0, std::max(0, static_cast<int>(items.size()) - 1));
    // From idle libmpv starts at "playlist-start"; "playlist-pos" alone may start at the first entry.
    (void)setProperty(QStringLiteral("playlist-start"), QString::number(start));
    for (MpvMediaItem& item : items) TORVELINA_CO_TRY(co_await appendUnchecked(std::move(item)));
    // Opening an empty list succeeds and leaves the player idle, without selecting an entry.
    if (items_.empty()) co_return Result<void>{};
    index_ = start;
    TORVELINA_CO_TRY(requireHandle());
    co_return setProperty(QStringLiteral("playlist-pos"), QString::number(start))
        .prefixed("MpvClientPlayer: playlist-pos: ");
}

QCoro::Task<Result<void>> MpvClientPlayer::add(MpvMediaItem item) {
    co_return co_await appendUnchecked(std::move(item));
}

// Moves the entry in libmpv first and then repeats the move in both mirrored lists. The current
// index is left alone here; the observed playlist position brings its new value.
QCoro::Task<Result<void>> MpvClientPlayer::move(int from, int to) {
    const QStringList arguments{QStringLiteral("playlist-move"), QString::number(from), QString::number(to)};
    TORVELINA_CO_TRY(co_await command(arguments));
    if (from < 0 || from >= static_cast<int>(items_.size())) co_return Result<void>{};
    // libmpv's target is the entry in front of which the moved one lands.
    const int landing = to > from ? to - 1 : to;
    MpvMediaItem item = std::move(items_[from]);
    const std::int64_t id = entryIds_[from];
    items_.erase(items_.begin() + from);
    entryIds_.erase(entryIds_.begin() + from);
    // Counted after the removal. From A B C D, move(0, 2) lands at 1 and gives B A C D, while
    // move(3, 1) also lands at 1 and gives A D B C.
    const int at = std::clamp(landing, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + at, std::move(item));
    entryIds_.insert(entryIds_.begin() + at, id);
    co_return Result<void>{};
}

QCoro::Task<Result<void>> MpvClientPlayer::jump(int index) {
    TORVELINA_CO_TRY(requireHandle());
    TORVELINA_CO_TRY(setProperty(QStringLiteral("playlist-pos"), QString::number(index))
                         .prefixed("MpvClientPlayer: playlist-pos: "));
    // The entry is current from here on, as after open(). libmpv's report of its position comes
    // only when events are read, and an entry that fails to open may never be reported at all:
    // its failure must not be taken for a skip of some other entry.
    index_ = index;
    co_return Result<void>{};
}

QCoro::Task<Result<void>> MpvClientPlayer::seek(Micros position) {
    const QStringList arguments{QStringLiteral("seek"), secondsText(position), QStringLiteral("absolute")};
    co_return co_await command(arguments);
}

Result<void> MpvClientPlayer::setPause(bool paused) {
    TORVELINA_TRY(requireHandle());
    (void)setProperty(QStringLiteral("pause"), paused ? QStringLiteral("yes") : QStringLiteral("no"));
    return {};
}

Result<void> MpvClientPlayer::setVolume(double volume0to100) {
    TORVELINA_TRY(requireHandle());
    (void)setProperty(QStringLiteral("volume"), QString::number(volume0to100, 'f', 6));
    return {};
}

// Inverting only the left channel gives pan=stereo|c0=-1*c0|c1=c1. The brackets hold the inner
// commas together, so the whole graph counts as one stage when writeFilterChain() joins its parts
// with commas.
QString phaseInvertFilter(bool left, bool right) {
    if (!left && !right) return {};
    const auto sign = [](bool inverted) { return inverted ? QStringLiteral("-1*") : QString(); };
    return QStringLiteral("lavfi=[aformat=channel_layouts=stereo,pan=stereo|c0=") + sign(left) +
           QStringLiteral("c0|c1=") + sign(right) + QStringLiteral("c1]");
}

// Writes the whole chain anew from the stored fields, so each setter stores its value before
// calling this. An empty chain clears "af".
void MpvClientPlayer::writeFilterChain() {
    QStringList chain;
    if (!equalizerFilter_.isEmpty()) chain.append(equalizerFilter_);
    // libmpv's "speed" carries the pitch and shifts tempo along with it; this stage supplies the
    // rest of the tempo. Rate 1.5 with pitch 1.2 gives a scale of 1.25, and 1.2 * 1.25 is 1.5
    // again. libmpv's own pitch correction is turned off because it would undo the shift made by
    // "speed".
    if (tempoSet_) {
        (void)setProperty(QStringLiteral("audio-pitch-correction"), QStringLiteral("no"));
        chain.append(QStringLiteral("scaletempo:scale=") + fixedText(rate_ / pitch_));
    }
    if (const QString inversion = phaseInvertFilter(invertLeft_, invertRight_); !inversion.isEmpty())
        chain.append(inversion);
    (void)setProperty(QStringLiteral("af"), chain.join(QLatin1Char(',')));
}

Result<void> MpvClientPlayer::setEqualizerFilter(const QString& chain) {
    TORVELINA_TRY(requireHandle());
    equalizerFilter_ = chain;
    writeFilterChain();
    return {};
}

Result<void> MpvClientPlayer::setPhaseInvert(bool left, bool right) {
    TORVELINA_TRY(requireHandle());
    invertLeft_ = left;
    invertRight_ = right;
    writeFilterChain();
    return {};
}

// Leaves "speed" untouched, as that follows the pitch; only the tempo stage changes. The handler
// is called from here because no observed property reports the rate.
Result<void> MpvClientPlayer::setRate(double rate) {
    TORVELINA_TRY(requireHandle());
    rate_ = rate;
    tempoSet_ = true;
    writeFilterChain();
    if (handlers_.rate) handlers_.rate(rate_);
    return {};
}

// Changes "speed" and the tempo stage together, so that the rate stays as it was. The pitch must
// not be zero: writeFilterChain() divides by it.
Result<void> MpvClientPlayer::setPitch(double pitch) {
    TORVELINA_TRY(requireHandle());
    pitch_ = pitch;
    (void)setProperty(QStringLiteral("speed"), fixedText(pitch_));
    tempoSet_ = true;
    writeFilterChain();
    if (handlers_.pitch) handlers_.pitch(pitch_);
    return {};
}

Result<void> MpvClientPlayer::setHoldAtEnd(bool hold) {
    TORVELINA_TRY(requireHandle());
    (void)setProperty(QStringLiteral("keep-open"), hold ? QStringLiteral("always") : QStringLiteral("yes"));
    return {};
}

// Both loop properties are written each time, so choosing one mode also switches the other off.
Result<void> MpvClientPlayer::setPlaylistMode(PlaylistMode mode) {
    TORVELINA_TRY(requireHandle());
    playlistMode_ = mode;
    (void)setProperty(QStringLiteral("loop-file"),
                      mode == PlaylistMode::single ? QStringLiteral("inf") : QStringLiteral("no"));
    (void)setProperty(QStringLiteral("loop-playlist"),
                      mode == PlaylistMode::loop ? QStringLiteral("inf") : QStringLiteral("no"));
    if (handlers_.playlistMode) handlers_.playlistMode(mode);
    return {};
}

QCoro::Task<Result<void>> MpvClientPlayer::setShuffle(bool shuffle) {
    if (shuffle == shuffle_) co_return Result<void>{};
    shuffle_ = shuffle;
    const QStringList arguments{shuffle ? QStringLiteral("playlist-shuffle")
                                        : QStringLiteral("playlist-unshuffle")};
    TORVELINA_CO_TRY(co_await command(arguments));
    reloadOrderFromMpv();
    co_return Result<void>{};
}

// Rebuilds the mirror from libmpv's order by looking up each entry id. With ids 1, 2, 3 for A, B,
// C and libmpv now listing 3, 1, 2, the items become C, A, B. Items are copied into new lists and
// swapped in at the end, so the early return leaves the old lists whole.
void MpvClientPlayer::reloadOrderFromMpv() {
    std::vector<MpvMediaItem> items;
    std::vector<std::int64_t> ids;
    for (int position = 0; position < static_cast<int>(entryIds_.size()); ++position) {
        const std::int64_t id = entryIdAt(position);
        const auto found = std::find(entryIds_.begin(), entryIds_.end(), id);
        if (found == entryIds_.end()) return;  // not ours: keep the known order
        ids.push_back(id);
        items.push_back(items_[static_cast<std::size_t>(found - entryIds_.begin())]);
    }
    items_ = std::move(items);
    entryIds_ = std::move(ids);
}

// Searches by id, since positions shift with moves and shuffling. An unknown id gives an empty
// name.
QString MpvClientPlayer::filenameOfEntry(std::int64_t entryId) const {
    for (std::size_t i = 0; i < entryIds_.size(); ++i)
        if (entryIds_[i] == entryId) return items_[i].uri;
    return {};
}

// Reports changes only. lastBuffering_ starts as true, matching a player that has not begun
// playback, so the first report is the end of buffering. It is stored before the handler runs, so
// a nested call sees the new value.
void MpvClientPlayer::updateBuffering() {
    const bool buffering = isBuffering();
    if (buffering == lastBuffering_) return;
    lastBuffering_ = buffering;
    if (handlers_.buffering) handlers_.buffering(buffering);
}

// Empties the queue in one go, since one wake-up may stand for several events. The zero timeout
// keeps the thread from blocking, and handle_ is tested on each round because a handler may
// dispose the player. An event belongs to libmpv and is valid until the next waitEvent call.
void MpvClientPlayer::drain() {
    while (handle_) {
        mpv_event* event = lib_->waitEvent(handle_, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) break;
        switch (event->event_id) {
            case MPV_EVENT_PROPERTY_CHANGE:
                handlePropertyChange(event->reply_userdata, *static_cast<mpv_event_property*>(event->data));
                break;
            case MPV_EVENT_COMMAND_REPLY: {
                auto found = pendingReplies_.find(event->reply_userdata);
                if (found != pendingReplies_.end()) {
                    // The completer is copied out and its entry erased before completion, so the
                    // map no longer holds an answered request.
                    audio::Completer<Result<int>> reply = found->second;
                    pendingReplies_.erase(found);
                    reply.complete(event->error);
                }
                break;
            }
            // A starting entry counts as buffering until PLAYBACK_RESTART says that playback is
            // under way.
            case MPV_EVENT_START_FILE:
                restarted_ = false;
                updateBuffering();
                break;
            case MPV_EVENT_PLAYBACK_RESTART:
                restarted_ = true;
                updateBuffering();
                break;
            case MPV_EVENT_END_FILE:
                handleEndFile(*static_cast<mpv_event_end_file*>(event->data));
                break;
            case MPV_EVENT_LOG_MESSAGE:
                if (handlers_.log) {
                    const auto* message = static_cast<mpv_event_log_message*>(event->data);
                    handlers_.log(QString::fromUtf8(message->level), QString::fromUtf8(message->prefix),
                                  QString::fromUtf8(message->text).trimmed());
                }
                break;
            default:
                break;
        }
    }
}

void MpvClientPlayer::handleEndFile(const mpv_event_end_file& endFile) {
    // Normal ends, stops and skips also arrive as END_FILE; only a failure is reported as an
    // error.
    if (endFile.reason != MPV_END_FILE_REASON_ERROR) return;
    QString name = filenameOfEntry(endFile.playlist_entry_id);
    if (handlers_.error) handlers_.error(QStringLiteral("Failed to open ") + name + QLatin1Char('.'));
}

void MpvClientPlayer::handlePropertyChange(std::uint64_t id, const mpv_event_property& property) {
    // libmpv sends format NONE when a property has no value at the moment, and then there is no
    // data to read. The two lambdas dereference the pointer unchecked, so they are used behind
    // this flag.
    const bool present = property.format != MPV_FORMAT_NONE && property.data;
    auto asDouble = [&] { return *static_cast<double*>(property.data); };
    auto asFlag = [&] { return *static_cast<int*>(property.data) != 0; };
    switch (static_cast<ObservedProperty>(id)) {
        case kTimePos:
            if (present && handlers_.position) handlers_.position(fromSeconds(asDouble()));
            break;
        case kDuration:
            // A missing value clears the cache, so that a former length is not kept; the handler
            // hears only of known lengths.
            duration_ = present ? std::optional(fromSeconds(asDouble())) : std::nullopt;
            if (duration_ && handlers_.duration) handlers_.duration(*duration_);
            break;
        case kPlaylistPos:
            if (present) {
                const auto position = static_cast<int>(*static_cast<std::int64_t*>(property.data));
                // A negative position means that no entry is playing; index_ then keeps its last
                // value.
                if (position >= 0) index_ = position;
                if (position >= 0 && handlers_.playlist) handlers_.playlist(index_);
            }
            break;
        case kVolume:
            if (present && handlers_.volume) handlers_.volume(asDouble());
            break;
        case kPausedForCache:
            // A missing value counts as not paused for the cache.
            pausedForCache_ = present && asFlag();
            updateBuffering();
            break;
        case kDemuxerCacheTime:
            if (present && handlers_.buffer) handlers_.buffer(fromSeconds(asDouble()));
            break;
        case kEofReached:
            if (present && handlers_.completed) handlers_.completed(asFlag());
            break;
        case kSpeed:
        case kIdleActive:
        case kCacheBufferingState:
            break;
    }
}

}  // namespace torvelina::mpv

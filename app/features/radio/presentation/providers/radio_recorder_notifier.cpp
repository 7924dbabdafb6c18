/*
 * Answers the recording calls without recording: start ignores its title and link and returns
 * kUnsupported, and stop returns the state, which start does not touch.
 */
#include "app/features/radio/presentation/providers/radio_recorder_notifier.h"

namespace torvelina::radio {

QCoro::Task<std::optional<QString>> RadioRecorderNotifier::start(QString, QString) { co_return kUnsupported; }

QCoro::Task<RadioRecording> RadioRecorderNotifier::stop() { co_return state(); }

const NotifierProvider<RadioRecorderNotifier> radioRecorderProvider{
    "radioRecorderProvider", [](Ref&) { return std::make_shared<RadioRecorderNotifier>(); }};

}  // namespace torvelina::radio

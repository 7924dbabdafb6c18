#pragma once
// The heart of a track row: toggles the favourite mark; taking a mark away offers six seconds
// to put it back.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace torvelina::library {

QCoro::Task<> toggleFavoriteWithUndo(QPointer<QWidget> screen, ProviderContainer* container, QString trackId);

}  // namespace torvelina::library

#pragma once
// Everything a screen or a notifier needs of the provider layer, in one include.

#include "platform/state/async_value.h"
#include "platform/state/future_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"
#include "platform/state/provider_container.h"
#include "platform/state/provider_family.h"
#include "platform/state/stream_provider.h"
#include "platform/state/subscription.h"

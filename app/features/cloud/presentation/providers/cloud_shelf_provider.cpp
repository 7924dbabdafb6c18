// The providers that cloud_shelf_provider.h declares.
#include "app/features/cloud/presentation/providers/cloud_shelf_provider.h"

namespace torvelina::cloud {

// Built over the watched preferences; `cloudShelfProvider` below watches this provider for its
// store.
const Provider<std::shared_ptr<CloudShelfStore>> cloudShelfStoreProvider{
    "cloudShelfStore",
    [](Ref& ref) { return std::make_shared<CloudShelfStore>(ref.watch(sharedPreferencesProvider)); }};

// The notifier's constructor loads the shelf, so the state is filled once this is built.
const NotifierProvider<CloudShelfNotifier> cloudShelfProvider{
    "cloudShelf",
    [](Ref& ref) { return std::make_shared<CloudShelfNotifier>(ref.watch(cloudShelfStoreProvider)); }};

}  // namespace torvelina::cloud

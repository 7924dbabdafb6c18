#pragma once
// The EQ studio's graphic document under "simple_eq_document_v1". When the key is absent,
// unreadable or holds a document of another family, a graphic15 document is seeded from the
// parametric one and written there (an unreadable text is kept aside first).

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_document.h"

#include "platform/base/result.h"

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::smart_eq {

class SimpleEqStore {
public:
    static constexpr const char* kDocumentId = "torvelina_android_graphic_v1";

    explicit SimpleEqStore(std::shared_ptr<PreferencesStore> preferences);

    // The flat graphic15 "TORVELINA EQ", switched off.
    static eq::EqDocument defaultDocument();

    Result<void> save(const eq::EqDocument& document) const;
    // The stored graphic document, or the one seeded from `loadParametric` after writing it.
    eq::EqDocument loadOrSeedFrom(const std::function<eq::EqDocument()>& loadParametric) const;
    // The default document carrying the parametric curve fitted onto its fifteen bands, with the
    // parametric document's name and enabled flag; the default when there are no nodes.
    static eq::EqDocument seed(const std::optional<eq::EqDocument>& parametric);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::smart_eq

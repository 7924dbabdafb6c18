#pragma once
// The user's own presets as the EQ studio lists them, in stored order; saves and deletions go
// through the one store of the user presets.

#include "app/features/eq/data/user_eq_presets_store.h"
#include "app/features/eq/domain/eq_document.h"

#include "platform/base/result.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QList>

#include <memory>

namespace torvelina::smart_eq {

class UserEqPresetsController : public Notifier<QList<eq::EqDocument>> {
public:
    explicit UserEqPresetsController(std::shared_ptr<eq::UserEqPresetsStore> store);

    QCoro::Task<Result<void>> save(eq::EqDocument document, QString name);
    QCoro::Task<Result<void>> remove(QString name);

private:
    static QCoro::Task<Result<void>> publishAfter(std::shared_ptr<void> alive, UserEqPresetsController* self,
                                                  QCoro::Task<eq::UserEqPresetsStore::Presets> change);

    std::shared_ptr<eq::UserEqPresetsStore> store_;
};

}  // namespace torvelina::smart_eq

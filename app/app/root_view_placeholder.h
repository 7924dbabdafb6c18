#pragma once
// Stand-in for the root view until the real one lands: shows the application's name and keeps
// the provider scope that start-up built alive for as long as the view lives.

#include "app/app/startup_providers.h"

#include <QWidget>

#include <memory>

namespace torvelina {

class RootViewPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit RootViewPlaceholder(std::shared_ptr<const ProviderScope> scope, QWidget* parent = nullptr);
    const std::shared_ptr<const ProviderScope>& scope() const { return scope_; }

private:
    std::shared_ptr<const ProviderScope> scope_;
};

}  // namespace torvelina

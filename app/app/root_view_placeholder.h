#pragma once
// Stand-in for the root view until the real one lands: shows the application's name and keeps
// the provider container that start-up built alive for as long as the view lives.

#include "platform/state/provider_container.h"

#include <QWidget>

#include <memory>

namespace torvelina {

class RootViewPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit RootViewPlaceholder(std::shared_ptr<ProviderContainer> container, QWidget* parent = nullptr);
    const std::shared_ptr<ProviderContainer>& container() const { return container_; }

private:
    std::shared_ptr<ProviderContainer> container_;
};

}  // namespace torvelina

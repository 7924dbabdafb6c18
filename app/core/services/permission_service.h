#pragma once
// The desktop asks for no permissions: every request is granted at once.

#include <QCoroTask>

namespace torvelina {

class PermissionService {
public:
    QCoro::Task<bool> hasAudioPermission() const { co_return true; }
    QCoro::Task<bool> requestAudioPermission() const { co_return true; }
    QCoro::Task<bool> requestMediaWritePermission() const { co_return true; }
};

}  // namespace torvelina

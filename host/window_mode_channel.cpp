#include "host/window_mode_channel.h"

namespace host {

void handleWindowModeCall(WindowModeBridge& bridge, const toolkit::MethodCall& call,
                          std::unique_ptr<toolkit::MethodResult> result) {
    std::optional<bool> enter;
    if (const bool* flag = call.arguments.getIf<bool>()) enter = *flag;
    // The answer may come later (a commit waits for its frame): the result moves into it.
    std::shared_ptr<toolkit::MethodResult> shared(std::move(result));
    const bool known = bridge.handle(call.method, enter, [shared](std::optional<WindowModeError> error) {
        if (error)
            shared->error(error->code, error->message);
        else
            shared->success();
    });
    if (!known) shared->notImplemented();
}

}  // namespace host

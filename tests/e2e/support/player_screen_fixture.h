#pragma once
// The ground of the player page's cases: tones in the test home's music folder and the running
// program started on the player page at 1400 × 900.

#include "app/features/player/presentation/pages/player_page.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/sine_tones.h"

namespace torvelina::e2e {

class PlayerScreenEndToEndTest : public EndToEndTest {
protected:
    QString tone(const QString& name, int hz, int seconds) const {
        return sineToneFile(home.musicDir() + QLatin1Char('/') + name, hz, seconds);
    }
    // The program's player page once it shows; null (with a failure) when it does not.
    player::PlayerPage* startOn(InProcessProgram& program) {
        using namespace std::chrono_literals;
        pointThisProcessAtTheHome();
        if (!program.start()) {
            ADD_FAILURE() << program.startError().toStdString();
            return nullptr;
        }
        program.window().resize(1400, 900);
        auto* page = program.page<player::PlayerPage>(DesktopSection::player);
        if (!page || !InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s)) return nullptr;
        return page;
    }
};

}  // namespace torvelina::e2e

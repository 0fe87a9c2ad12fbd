// A headset for the browser tests: the lobby connects to the relay named by GALLEY_SERVER and
// gets a room, the kitchen loads with the remote-controlled parts and a rating screen, and then
// the program runs frames until standard input ends. It prints, one line each:
//   room CODE                  once the kitchen is up and the code is known
//   joined                     each time the other participant joins
//   oven 200 | elevator 1 | stage 3 | refill 2 | lamp 0.25     when that state changes
// and reads commands, one a line: "rate FRACTION" (the rating screen submits it), "stage N" (the
// headset's own progress change, sent to the room).
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/ui/Image.h"
#include "game/orders/RatingScreen.h"
#include "tests/support/net/HeadsetScenes.h"

namespace {

// Lines of standard input, read on a thread of their own so the frames never wait for them.
class CommandLines {
public:
    CommandLines()
        : reader_([this] {
              std::string line;
              while (std::getline(std::cin, line)) {
                  std::lock_guard lock(mutex_);
                  lines_.push_back(line);
              }
              ended_ = true;
          }) {
        reader_.detach();
    }
    bool Next(std::string& line) {
        std::lock_guard lock(mutex_);
        if (lines_.empty()) return false;
        line = std::move(lines_.front());
        lines_.pop_front();
        return true;
    }
    bool ended() const { return ended_; }

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
    std::atomic<bool> ended_{false};
    std::thread reader_;
};

void Say(const std::string& line) {
    std::cout << line << std::endl;
}

std::string Number(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

int Run() {
    galley_test::HeadsetScenes scenes;
    constexpr float kFrame = 0.02f;
    const auto frameTime = std::chrono::milliseconds(10);

    scenes.engine.scenes().LoadScene("Lobby");
    for (int frame = 0; frame < 500; ++frame) {
        const std::string shown = scenes.lobbyRoomCode ? scenes.lobbyRoomCode->text() : "";
        if (!shown.empty() && shown != scenes.editorRoomCode) break;
        scenes.engine.Tick(kFrame);
        std::this_thread::sleep_for(frameTime);
    }
    const std::string code = scenes.lobbyRoomCode ? scenes.lobbyRoomCode->text() : "";
    if (code.empty() || code == scenes.editorRoomCode) {
        std::cerr << "headset: no room code from the relay\n";
        return 1;
    }

    scenes.engine.scenes().LoadScene("Kitchen");
    scenes.engine.Tick(kFrame);
    engine::Ref<RatingScreen> rating;
    {
        engine::SceneBatch scene(scenes.engine);
        auto object = scene.Object("RatingScreen");
        auto& image = object.Add<engine::Image>();
        auto& audio = object.Add<engine::AudioSource>();
        rating = object.Add<RatingScreen>([&](RatingScreen& screen) {
            screen.image = engine::Ref<engine::Image>(image);
            screen.audioSource = engine::Ref<engine::AudioSource>(audio);
        });
    }
    scenes.engine.Tick(kFrame);
    Say("room " + code);

    float oven = scenes.stove->temperature;
    int elevator = static_cast<int>(scenes.elevator->GetState());
    int stage = scenes.progress->unlockProgress();
    int refills = 0;
    float lamp = scenes.light->color().r;
    int joins = 0;

    // Never freed: its reader thread may still sit in getline when main returns.
    auto& commands = *new CommandLines();
    while (!commands.ended()) {
        std::string line;
        while (commands.Next(line)) {
            std::istringstream words(line);
            std::string verb;
            words >> verb;
            if (verb == "rate") {
                float fraction = 0;
                words >> fraction;
                rating->SubmitState(fraction);
            } else if (verb == "stage") {
                int next = 0;
                words >> next;
                scenes.send->EventSetGameprogress(next);
            }
        }
        scenes.engine.Tick(kFrame);
        if (scenes.CountCalls("join") != joins) {
            joins = scenes.CountCalls("join");
            Say("joined");
        }
        if (scenes.stove->temperature != oven) {
            oven = scenes.stove->temperature;
            Say("oven " + Number(oven));
        }
        if (static_cast<int>(scenes.elevator->GetState()) != elevator) {
            elevator = static_cast<int>(scenes.elevator->GetState());
            Say("elevator " + std::to_string(elevator));
        }
        if (scenes.progress->unlockProgress() != stage) {
            stage = scenes.progress->unlockProgress();
            Say("stage " + std::to_string(stage));
        }
        if (scenes.CountCalls("refill") != refills) {
            refills = scenes.CountCalls("refill");
            Say("refill " + std::to_string(refills));
        }
        if (scenes.light->color().r != lamp) {
            lamp = scenes.light->color().r;
            Say("lamp " + Number(lamp));
        }
        std::this_thread::sleep_for(frameTime);
    }
    return 0;
}

}  // namespace

// A failure says why on standard error and fails the test script, rather than aborting the process.
int main() {
    try {
        return Run();
    } catch (const std::exception& error) {
        std::cerr << "headset: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "headset: an unknown exception\n";
    }
    return 1;
}

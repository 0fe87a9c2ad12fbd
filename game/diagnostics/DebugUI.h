#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/log/LogStream.h"
#include "engine/log/LogType.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"

// An in-headset console: shows the game's log on a text widget. Messages arrive on whatever
// thread logged them and wait in a guarded buffer; every 0.5 s the main thread moves them onto
// the widget and keeps only the newest `maxLines` line pieces.
class DebugUI : public engine::Component {
public:
    engine::Ref<engine::Text> textMesh;
    std::int32_t maxLines = 0;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

    // The log-stream handler; safe on any thread, and on several at once.
    void AddDebugmessage(const std::string& logString, const std::string& stackTrace,
                         engine::LogType type);

    // Pending text not yet shown, for inspection.
    std::optional<std::string> pending() const;

    // One console message as it is appended to the buffer.
    static std::string Format(const std::string& logString, const std::string& stackTrace,
                              engine::LogType type, const std::string& dateTime);
    // The widget text after appending `pending` and keeping the last `maxLines` pieces.
    static std::string Trim(const std::string& widgetText, const std::string& pending,
                            std::int32_t maxLines);

private:
    engine::Sequence ConsoleUpdate();
    void Unsubscribe();

    mutable std::mutex bufferMutex_;
    std::optional<std::string> buffer_;  // guarded by bufferMutex_
    std::optional<engine::LogStream::Id> subscription_;
};

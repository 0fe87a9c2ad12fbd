/*
 * Carries log messages from the threads that write them to a text widget. Awake starts the refresh
 * loop and subscribes the handler; the handler appends to one buffer, and the loop takes that
 * buffer whole and trims the result. The two sides share only the buffer, while the widget is
 * touched by the loop alone.
 */
#include "game/diagnostics/DebugUI.h"

#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/LocalDateTime.h"

using engine::LogType;

namespace {
constexpr float kRefreshPeriod = 0.5f;

const char* ColourTag(LogType type) {
    switch (type) {
        case LogType::Warning:
            return "<color=yellow>";
        case LogType::Log:
            return "<color=white>";
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception:
            return "<color=red>";
    }
    return "";  // a kind outside the known ones gets no colour
}
}  // namespace

void DebugUI::Fields(engine::FieldVisitor& visit) {
    visit("textMesh", textMesh)("maxLines", maxLines);
}

void DebugUI::Awake() {
    StartSequence(ConsoleUpdate());
    // The handler captures this object, so the subscription must end before the object does.
    subscription_ = engine::Log::threadedStream().Subscribe(
        [this](const engine::LogEntry& e) { AddDebugmessage(e.text, e.stackTrace, e.type); });
}

// Subscribed once, at creation: a console switched off stays deaf even when switched back on.
void DebugUI::OnDisable() {
    Unsubscribe();
}
void DebugUI::OnDestroy() {
    Unsubscribe();
}

void DebugUI::Unsubscribe() {
    // Disabling and then destroying gets here twice; the reset makes the second call do nothing.
    if (subscription_) {
        engine::Log::threadedStream().Unsubscribe(*subscription_);
        subscription_.reset();
    }
}

std::string DebugUI::Format(const std::string& logString, const std::string& stackTrace,
                            LogType type, const std::string& dateTime) {
    std::string line = ColourTag(type);
    line += "[";
    line += dateTime;
    line += "] ";
    line += logString;
    // An assert is red like an error but comes without its stack trace. The trace follows the text
    // with no separator.
    if (type == LogType::Error || type == LogType::Exception) line += stackTrace;
    line += "</color>\n";
    return line;
}

void DebugUI::AddDebugmessage(const std::string& logString, const std::string& stackTrace,
                              LogType type) {
    // Format outside the lock; append the whole message under it so messages never interleave.
    const std::string line = Format(logString, stackTrace, type, engine::LocalDateTime::Now());
    std::lock_guard lock(bufferMutex_);
    if (buffer_) {
        *buffer_ += line;
    } else {
        buffer_ = line;
    }
}

std::optional<std::string> DebugUI::pending() const {
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // logging.
    std::lock_guard lock(bufferMutex_);
    return buffer_;
}

std::string DebugUI::Trim(const std::string& widgetText, const std::string& pending,
                          std::int32_t maxLines) {
    // The pieces are views into this string, so it must outlive them.
    const std::string all = widgetText + pending;
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = all.find('\n', start);
        if (end == std::string::npos) {
            pieces.emplace_back(all.data() + start, all.size() - start);
            break;
        }
        // Text that ends in a line feed yields a last, empty piece, and that counts too: with a
        // limit of 3, the lines a, b and c, each ended by a line feed, keep only b, c and the
        // empty piece.
        pieces.emplace_back(all.data() + start, end - start);
        start = end + 1;
    }
    // A limit of zero or less keeps nothing and blanks the widget.
    const std::size_t keep = maxLines > 0 ? static_cast<std::size_t>(maxLines) : 0;
    const std::size_t first = pieces.size() > keep ? pieces.size() - keep : 0;
    std::string out;
    for (std::size_t i = first; i < pieces.size(); ++i) {
        // Line feeds go only between pieces, so a kept empty last piece restores the closing one
        // and the next message starts on its own line.
        if (i > first) out += '\n';
        out += pieces[i];
    }
    return out;
}

engine::Sequence DebugUI::ConsoleUpdate() {
    for (;;) {
        std::optional<std::string> taken;
        engine::Text* widget = nullptr;
        {
            std::lock_guard lock(bufferMutex_);
            if (buffer_) {
                widget = &*textMesh;  // throws while the text stays pending when it is missing
                taken.swap(buffer_);
            }
        }
        // Done after the lock is released: logging threads need not wait for the trimming, and a
        // message logged from here can take the mutex, which is not recursive.
        if (taken) widget->SetText(Trim(widget->text(), *taken, maxLines));
        co_await engine::Wait(kRefreshPeriod);
    }
}

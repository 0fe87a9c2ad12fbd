/*
 * Keeps one tag per thread, so reading or setting it needs no lock and a new thread starts at
 * kNone.
 */
#include "engine/log/LogSource.h"

namespace engine {

namespace {
thread_local LogSource::Tag currentTag = LogSource::kNone;
}  // namespace

LogSource::Tag LogSource::Current() {
    return currentTag;
}

void LogSource::Set(Tag tag) {
    currentTag = tag;
}

LogSource::Scope::Scope(Tag tag) : previous_(currentTag) {
    currentTag = tag;
}

LogSource::Scope::~Scope() {
    currentTag = previous_;
}

}  // namespace engine

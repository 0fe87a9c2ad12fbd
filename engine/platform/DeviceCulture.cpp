#include "engine/platform/DeviceCulture.h"

#include <mutex>
#include <optional>
#include <stdexcept>

namespace engine {

namespace {

std::locale FromEnvironment() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // The environment names a locale this system does not have.
        return std::locale::classic();
    }
}

struct Culture {
    std::mutex mutex;
    std::optional<std::locale> locale;  // made on first use; the environment may change before
};

Culture& Shared() {
    static Culture culture;
    return culture;
}

}  // namespace

std::locale DeviceCulture::Locale() {
    Culture& c = Shared();
    std::lock_guard lock(c.mutex);
    if (!c.locale) c.locale = FromEnvironment();
    return *c.locale;
}

void DeviceCulture::Set(const std::locale& locale) {
    Culture& c = Shared();
    std::lock_guard lock(c.mutex);
    c.locale = locale;
}

void DeviceCulture::Reset() {
    Culture& c = Shared();
    std::lock_guard lock(c.mutex);
    c.locale.reset();
}

}  // namespace engine

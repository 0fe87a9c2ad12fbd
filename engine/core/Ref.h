#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/MissingReferenceError.h"
#include "engine/core/Object.h"

namespace engine {

// A weak reference to a scene object or component. It counts as absent when it is empty or when
// its object has been destroyed; dereferencing an absent Ref throws MissingReferenceError.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = static_cast<const Object*>(object)->life();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }

    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Absent references are all equal, as an empty and a destroyed one both count as absent.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& Deref() const {
        T* p = get();
        if (!p) {
            throw MissingReferenceError(std::string("The reference to ") + typeid(T).name() +
                                        (ptr_ ? " points at a destroyed object" : " is not set"));
        }
        return *p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<detail::ObjectLife> life_;
};

// Checked downcast of a reference; absent when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

// True when `object` is set and not destroyed.
template <class T>
bool IsPresent(const Ref<T>& ref) {
    return ref.get() != nullptr;
}

}  // namespace engine

#pragma once
// Base of the game layer's managers: at most one live instance per manager
// type, reachable from anywhere, found in the loaded scenes or made on demand.
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/scene/Engine.h"

namespace bk {

template <class T> class Singleton : public Component {
public:
    static T* GetInstance() {
        if (quitting()) return nullptr;
        Engine& engine = Engine::current();
        if (!instance) {
            if (T* found = engine.findComponent<T>()) instance = Handle<T>(found);
        }
        if (!instance) {
            SceneObject& o = engine.createObject(shortTypeName());
            T& made = o.template addComponent<T>();
            if (!instance) instance = Handle<T>(&made);
        }
        return instance.get();
    }

    // Destroys the registered component (not its object); the next access searches again.
    static void RemoveInstance() {
        if (T* t = instance.get()) t->engine().destroy(*t);
    }

    void onCreate() override {
        if (!instance) {
            instance = Handle<T>(static_cast<T*>(this));
        } else if (instance.get() != static_cast<T*>(this)) {
            engine().destroy(object());
        }
    }

    void onQuit() override {
        m_applicationIsQuitting = true;
        quitEngine_ = Engine::current().id();
    }

    // The class name alone, such as "GameManager".
    static std::string shortTypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> d(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string n = status == 0 && d ? d.get() : typeid(T).name();
        auto cut = n.rfind("::");
        return cut == std::string::npos ? n : n.substr(cut + 2);
    }

protected:
    static inline Handle<T> instance;
    // Set once the application has begun to quit; never cleared for that run.
    // A later engine in the same process (a new run, as tests make) starts afresh.
    static inline bool m_applicationIsQuitting = false;

private:
    // No manager is found or made once quitting has begun, whether or not one
    // of this type was there to hear it.
    static bool quitting() {
        if (!Engine::hasCurrent()) return true;
        Engine& e = Engine::current();
        return e.quitting() || (m_applicationIsQuitting && quitEngine_ == e.id());
    }
    static inline std::uint64_t quitEngine_ = 0;
};

} // namespace bk

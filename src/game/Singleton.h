#pragma once
// Base of the game layer's managers: at most one live instance per manager
// type and engine, reached through that engine, found in its loaded scenes or
// made on demand.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/scene/Engine.h"

namespace bk {

template <class T> class Singleton : public Component {
public:
    static T* GetInstance(Engine& engine) {
        if (engine.quitting()) return nullptr;
        Handle<T>& instance = slot(engine);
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
    static void RemoveInstance(Engine& engine) {
        if (T* t = slot(engine).get()) engine.destroy(*t);
    }

    void onCreate() override {
        Handle<T>& instance = slot(engine());
        if (!instance) {
            instance = Handle<T>(static_cast<T*>(this));
        } else if (instance.get() != static_cast<T*>(this)) {
            engine().destroy(object());
        }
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

private:
    // Each engine keeps its own registered instance. No manager is found or
    // made once its engine has begun to quit, whether or not one of this type
    // was there to hear it; a later engine (a new run, as tests make) starts afresh.
    struct Slot {
        Handle<T> instance;
    };
    static Handle<T>& slot(Engine& engine) { return engine.state<Slot>().instance; }
};

} // namespace bk

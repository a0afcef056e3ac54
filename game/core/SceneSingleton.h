#pragma once

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

// Base of every manager: one instance per type for the life of the app, found in the scene or
// created on first use through `instance()`.
//
// A derived Init calls SceneSingleton<T>::Init() first and returns at once when that destroyed
// the object (a duplicate): `SceneSingleton<T>::Init(); if (destroyed()) return;`.
template <typename T>
class SceneSingleton : public engine::Component {
  public:
    // The registered instance, found or created on first use; none (after logging) when neither
    // is possible.
    static T* instance() {
        EnsureListeners();
        if (m_Instance)
            return m_Instance;

        engine::Scene* scene = engine::Scene::Current();
        T* found = scene ? scene->FindObjectOfType<T>() : nullptr;
        if (found) {
            Register(found);
            static_cast<SceneSingleton*>(found)->Init();
            if (m_Instance)
                return m_Instance;
        }
        if (!m_Instance && canCreate && !engine::Application::isQuitting() && scene) {
            engine::Object* holder = scene->CreateObject(std::string(engine::TypeName<T>()));
            T* created = holder->AddComponent<T>();  // its creation hook registers it
            if (!created->destroyed() && !m_Instance)
                Register(created);
        }
        // Once the app quits the singletons are gone on purpose: asking for one is no error.
        if (!m_Instance && !engine::Application::isQuitting())
            engine::log::Error("SceneSingleton Instance Init ERROR - {}", engine::TypeName<T>());
        return m_Instance;
    }

    // True when an instance is registered. Never finds or creates one.
    static bool IsInstance() { return m_Instance != nullptr; }

    // Registers this component, or destroys its object when another one is registered.
    virtual void Init() {
        if (m_Instance && m_Instance != this) {
            scene().DestroyImmediate(&object());
            return;
        }
        if (!m_Instance)
            Register(static_cast<T*>(this));
    }

    int InstanceID = 0;

    // Creation hook.
    void Awake() override {
        EnsureListeners();
        Init();
    }
    // Destruction hook.
    void OnDestroy() override {
        if (m_Instance == this)
            m_Instance = nullptr;
    }
    ~SceneSingleton() override {
        if (m_Instance == this)
            m_Instance = nullptr;
    }

  protected:
    engine::Transform* m_transform = nullptr;
    engine::Object* m_object = nullptr;

  private:
    static void Register(T* t) {
        auto* self = static_cast<SceneSingleton*>(t);
        self->m_transform = &self->transform();
        self->m_object = &self->object();
        self->InstanceID = self->GetInstanceID();
        m_Instance = t;
    }

    // Quitting stops creation and clears the registration; a new scene (a fresh run) resets both.
    static void EnsureListeners() {
        static const bool once = [] {
            engine::Application::AddQuitListener([] {
                canCreate = false;
                m_Instance = nullptr;
            });
            engine::Application::AddSceneStartedListener([] {
                canCreate = true;
                m_Instance = nullptr;
            });
            return true;
        }();
        (void)once;
    }

    static inline T* m_Instance = nullptr;
    static inline bool canCreate = true;
};

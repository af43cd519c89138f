#pragma once
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/events/FrameworkModule.h"

namespace engine {

// Makes framework modules on first request, by the interface they implement, and keeps them
// for the life of the engine: GetModule<IEventManager>() returns the same bus every time.
// Update steps every module it made, in the order they were made. One registry lives in each
// engine (as one of its modules), so a new engine starts with a fresh bus.
class ModuleRegistry : public EngineModule {
public:
  ModuleRegistry();
  ~ModuleRegistry() override;

  // The registry of the running engine, added to it on first use; null without an engine.
  static ModuleRegistry* Current();

  // The module implementing interface I (made now on the first request); null (logged) when
  // no factory is known for I.
  template <class I> I* GetModule() {
    FrameworkModule* m = GetOrCreate(std::type_index(typeid(I)));
    return m ? dynamic_cast<I*>(m) : nullptr;
  }
  void Update(float elapsed, float realElapsed);
  // Shuts down and drops every module (they are made again on request).
  void Shutdown();

  // Tells the registry how to make the module behind interface I.
  template <class I> static void RegisterFactory(std::function<std::unique_ptr<FrameworkModule>()> make) {
    RegisterFactory(std::type_index(typeid(I)), std::move(make));
  }
  static void RegisterFactory(std::type_index iface, std::function<std::unique_ptr<FrameworkModule>()> make);

private:
  FrameworkModule* GetOrCreate(std::type_index iface);

  struct Made {
    std::type_index _interface;
    std::unique_ptr<FrameworkModule> _module;
  };
  std::vector<Made> _modules;  // in creation order
};

}  // namespace engine

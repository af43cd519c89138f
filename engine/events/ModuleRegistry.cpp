/*
 * Keeps two levels of state: a process-wide table of factories, guarded by a mutex, and each
 * registry's own list of modules made from it. GetOrCreate looks in the list first and turns to
 * the table only when the interface has no module yet. Update walks the list forwards and Shutdown
 * walks it backwards, so modules made later are shut down before those made earlier.
 */
#include "engine/events/ModuleRegistry.h"

#include <map>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/events/EventManager.h"

namespace engine {

namespace {
using Factory = std::function<std::unique_ptr<FrameworkModule>()>;
struct Factories {
  std::mutex _mutex;
  std::map<std::type_index, Factory> _byInterface;
  Factories() {
    _byInterface.emplace(std::type_index(typeid(IEventManager)), [] { return std::make_unique<EventManager>(); });
  }
};
// The function-local static is built on first call, so a factory may be registered during static
// initialization of another source file.
Factories& TheFactories() {
  static Factories f;
  return f;
}
}  // namespace

ModuleRegistry::ModuleRegistry() = default;
ModuleRegistry::~ModuleRegistry() { Shutdown(); }

ModuleRegistry* ModuleRegistry::Current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* r = e->GetModule<ModuleRegistry>()) return r;
  return e->AddModule(std::make_unique<ModuleRegistry>());
}

// Replaces an earlier factory for the same interface; a module already made from the old one stays
// in use.
void ModuleRegistry::RegisterFactory(std::type_index iface, Factory make) {
  Factories& f = TheFactories();
  std::lock_guard lock(f._mutex);
  f._byInterface[iface] = std::move(make);
}

FrameworkModule* ModuleRegistry::GetOrCreate(std::type_index iface) {
  for (const Made& m : _modules)
    if (m._interface == iface) return m._module.get();
  // The factory is copied out under the lock and called after it is released, because it may
  // itself register factories and the mutex is not recursive.
  Factory make;
  {
    Factories& f = TheFactories();
    std::lock_guard lock(f._mutex);
    auto it = f._byInterface.find(iface);
    if (it != f._byInterface.end()) make = it->second;
  }
  if (!make) {
    Log::Error(std::string("ModuleRegistry: no module is known for interface ") + iface.name());
    return nullptr;
  }
  std::unique_ptr<FrameworkModule> module = make();
  FrameworkModule* raw = module.get();
  _modules.push_back({iface, std::move(module)});
  return raw;
}

void ModuleRegistry::Update(float elapsed, float realElapsed) {
  // Index loop: a module's update may request another module.
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]._module->Update(elapsed, realElapsed);
}

// Clearing the list makes a second call, such as the destructor's after an explicit Shutdown, do
// nothing.
void ModuleRegistry::Shutdown() {
  for (size_t i = _modules.size(); i-- > 0;) _modules[i]._module->Shutdown();
  _modules.clear();
}

}  // namespace engine

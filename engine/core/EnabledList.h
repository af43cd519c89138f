#pragma once
#include <vector>

namespace engine {

// The enabled components of one type, for the module that walks them each frame. Each member
// keeps its slot, so joining and leaving cost O(1); leaving moves the last member into the gap.
template <class T> class EnabledList {
public:
  static const std::vector<T*>& All() { return Items(); }
  static void Add(T* c, int& slot) {
    if (slot >= 0) return;
    slot = int(Items().size());
    Items().push_back(c);
  }
  static void Remove(int& slot) {
    if (slot < 0) return;
    auto& v = Items();
    v[size_t(slot)] = v.back();
    v[size_t(slot)]->_registryIndex = slot;
    v.pop_back();
    slot = -1;
  }

private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace engine

#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class AnimationClip;
class Transform;

// The objects a clip's curves move under one animated object, looked up once by path and kept
// as weak references (a clip is shared; the lookup is per animated object).
class ClipBinding {
public:
  // Poses the bound objects at `time` (s, already wrapped); binds first if needed.
  void Apply(const AnimationClip& clip, Transform* root, float time);

private:
  void Bind(const AnimationClip& clip, Transform* root);

  const AnimationClip* _clip = nullptr;  // clip the targets were resolved for
  int _version = -1;                     // its curve version at that time
  Ref<Transform> _root;                  // animated object they were resolved under
  std::vector<Ref<Transform>> _targets;  // one per curve; empty when the path was not found
};

}  // namespace engine

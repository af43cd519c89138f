/*
 * Poses the objects named by a clip's curves, resolving their paths on first use and again when
 * the clip, its curve version or the root changes.
 */
#include "engine/anim/ClipBinding.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void ClipBinding::Bind(const AnimationClip& clip, Transform* root) {
  _clip = &clip;
  _version = clip.curveVersion();
  _root = Ref<Transform>(root);
  _targets.clear();
  for (const AnimationClip::Curve& c : clip.curves()) {
    // An unresolved path still adds an entry below, so that target i keeps belonging to curve i.
    Transform* t = c._path.empty() ? root : root->Find(c._path);
    if (!t)
      Log::Warning("Animation clip '" + clip.name() + "': no object \"" + c._path + "\" under '" +
                   root->gameObject()->name() + "'; that curve is not played");
    _targets.emplace_back(t);
  }
}

void ClipBinding::Apply(const AnimationClip& clip, Transform* root, float time) {
  if (!root) return;
  if (_clip != &clip || _version != clip.curveVersion() || _root.Get() != root) Bind(clip, root);
  // The weak reference gives null for a missing or destroyed object, whose curve is then skipped.
  for (size_t i = 0; i < _targets.size(); ++i)
    if (Transform* t = _targets[i].Get()) clip.ApplyCurve(i, t, time);
}

}  // namespace engine

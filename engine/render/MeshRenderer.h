#pragma once
#include <memory>
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {


// Draws the mesh of the object's MeshFilter with its materials (each material draws the
// whole mesh). Template fields: "materials" (list of material paths or inline materials),
// "castShadows", "receiveShadows".
class MeshRenderer : public Component {
public:
  static void Reflect(TypeBuilder<MeshRenderer>& t);
  ~MeshRenderer() override;

  // The first material, shared with every other user of it (null when there is none).
  std::shared_ptr<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  // This renderer's own copy of the first material, cloned on first use, so property
  // changes ("_Progress", "_Color") touch this renderer only.
  std::shared_ptr<Material> material();
  // Replaces the first material with this one, as this renderer's own.
  void SetMaterial(std::shared_ptr<Material> m);

  bool castShadows() const { return _castShadows; }
  bool receiveShadows() const { return _receiveShadows; }
  void SetCastShadows(bool on) { _castShadows = on; }
  void SetReceiveShadows(bool on) { _receiveShadows = on; }

  // The mesh drawn: the MeshFilter's (a skinned renderer holds its own).
  virtual Mesh* RenderMesh() const;
  // World-space box around the drawn mesh.
  Bounds bounds() const;

  // Every enabled renderer on an active object, in no particular order.
  static const std::vector<MeshRenderer*>& All();

  void OnEnable() override;
  void OnDisable() override;

private:
  std::vector<std::shared_ptr<Material>> _materials;  // one draw per material
  bool _castShadows = true;
  bool _receiveShadows = true;
  bool _ownsMaterial = false;  // _materials[0] is this renderer's own clone
  template <class> friend class EnabledList;
  int _registryIndex = -1;     // slot in All()
};

}  // namespace engine

#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A perspective camera looking along its object's forward axis (+Z), +Y up.
// Cameras draw in increasing "depth" order; each is on while its object is active.
// Screen coordinates are pixels of the camera's target with the origin at the bottom-left
// corner, x to the right and y up (as pointer positions are); z is the distance in metres
// in front of the camera along its forward axis.
// Template fields: "fieldOfView" (vertical, degrees), "nearClipPlane", "farClipPlane" (m),
// "depth", "clearFlags" ("Skybox" = gradient sky, "SolidColor", "Depth", "Nothing"),
// "backgroundColor", "cullingMask" (layer bits; -1 = all), "targetTexture" (a RenderTexture).
class Camera : public Component {
public:
  static void Reflect(TypeBuilder<Camera>& t);
  ~Camera() override;

  // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  float fieldOfView() const { return _fieldOfView; }
  float nearClipPlane() const { return _nearClipPlane; }
  float farClipPlane() const { return _farClipPlane; }
  float depth() const { return _depth; }
  CameraClearFlags clearFlags() const { return _clearFlags; }
  const Color& backgroundColor() const { return _backgroundColor; }
  int cullingMask() const { return _cullingMask; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return _targetTexture; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  void SetClipPlanes(float nearPlane, float farPlane) { _nearClipPlane = nearPlane; _farClipPlane = farPlane; }
  void SetDepth(float d) { _depth = d; }
  void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
  void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
  void SetCullingMask(int mask) { _cullingMask = mask; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> t) { _targetTexture = std::move(t); }

  // Size of what the camera draws into: its target texture, else the screen (px).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 projectionMatrix() const;

  // A ray from the near plane through a screen point (px, origin bottom-left; z unused).
  Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
  // The world point at screen (x, y) and z metres in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
  // Screen pixels (origin bottom-left) and the distance in front of the camera (z).
  glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
  // Same, with x and y in 0..1 across the view.
  glm::vec3 WorldToViewportPoint(const glm::vec3& worldPoint) const;
  Ray ViewportPointToRay(const glm::vec3& viewportPoint) const;

  void OnEnable() override;
  void OnDisable() override;

private:
  float _fieldOfView = 60.0f;                 // degrees, vertical
  float _nearClipPlane = 0.3f;                // m
  float _farClipPlane = 1000.0f;              // m
  float _depth = 0.0f;                        // draw order, lower first
  CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
  Color _backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int _cullingMask = -1;                      // layer bits drawn
  std::shared_ptr<RenderTexture> _targetTexture;  // null = the screen
  int _registryIndex = -1;                    // slot in allCameras()
};

}  // namespace engine

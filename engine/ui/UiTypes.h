#pragma once

namespace engine {

// Registers the UI component types by name and the Sprite, UiTexture and Font loaders.
void RegisterUiTypes();

}  // namespace engine

/*
 * Makes the UI's component classes available by name and its assets loadable. It runs straight
 * through and keeps no state here: each class goes to the component registry as a template
 * argument beside its string key, then three static loader hooks run. RegisterGameTypes calls it
 * along with the other engine modules.
 */
#include "engine/ui/UiTypes.h"

#include "engine/assets/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIComponentBind.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/WorldText.h"

namespace engine {

void RegisterUiTypes() {
  // The string is a key separate from the class: renaming the C++ type leaves it alone, while
  // editing the string changes the name that templates have to use.
  ComponentRegistry::Register<RectTransform>("RectTransform");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<RawImage>("RawImage");
  // No include above is named after Text; its declaration arrives through one of the other
  // headers.
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<RichText>("RichText");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Toggle>("Toggle");
  ComponentRegistry::Register<Slider>("Slider");
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
  ComponentRegistry::Register<Mask>("Mask");
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  ComponentRegistry::Register<ScrollRect>("ScrollRect");
  ComponentRegistry::Register<WorldText>("WorldText");
  ComponentRegistry::Register<UIComponentBind>("UIComponentBind");
  // Ties the .png extension to UiTexture::LoadPng.
  UiTexture::RegisterLoader();
  Sprite::RegisterLoader();
  Font::RegisterLoader();
}

}  // namespace engine

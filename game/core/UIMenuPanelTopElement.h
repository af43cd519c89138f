#pragma once

// A counter of the top bar; the top bar names it UIMenuPanel::TopElement.
enum class UIMenuPanelTopElement : int {
  Coin = 0,
  Diamond = 1,
  Honor = 2,
};

#pragma once

// Registers the scene components of the game core ("GameController", "GameEntry",
// "PoolManager") so scene files can name them.
void RegisterCoreTypes();

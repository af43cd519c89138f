#pragma once

// Registers every component, record and asset type the game's templates name: the engine
// modules' and the game's own. Safe to call more than once.
void RegisterGameTypes();

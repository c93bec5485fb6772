// Registers the designer's classes by name, its stand-ins under the names of the classes they
// stand for, and its interface files. Called once at start-up after the engine's.
#pragma once

void registerDesignerClasses();

#pragma once
// Every behaviour class of the game, by the name that the layouts use.
namespace engine {
class Registry;
}

void RegisterGameClasses(engine::Registry& registry);

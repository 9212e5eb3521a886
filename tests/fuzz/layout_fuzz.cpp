// Layout files under a fuzzer: any bytes, as a layout file loaded with every class of the game,
// make a scene or fail with a LayoutError or a WiringError (the clear errors that name the file
// and the element). Any other way out, an exception of another kind included, is a fault.
#include <cstdint>
#include <memory>

#include "DrivenApp.h"
#include "FuzzInput.h"
#include "engine/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The behaviours are made inside a running app, as when the app loads a scene.
  static DrivenApp& app = *new DrivenApp({"--seed", "5"}, DrivenApp::Profile::None);  // one app for the whole run
  const auto file = WriteInputFile("layout.json", data, size);
  try {
    std::unique_ptr<engine::Scene> scene = engine::LoadScene(file, "fuzz", 0, app.Classes());
  } catch (const engine::LayoutError&) {
  } catch (const engine::WiringError&) {
  }
  return 0;
}

#include "platform/render/front_end.h"

namespace wick {

std::unique_ptr<FrontEnd> makeWindowFrontEnd(Engine&, const WindowOptions&, std::string* error) {
  if (error) *error = "the window is not available in this build; run with --headless";
  return nullptr;
}

bool renderScreenshot(Engine&, const std::filesystem::path&, std::string* error) {
  if (error) *error = "screenshots are not available in this build";
  return false;
}

}  // namespace wick

/*
 * Keeps one RenderLooks for the whole program; setting assigns in place, so references from
 * renderLooks stay valid.
 */
#include "platform/render/render_looks.h"

#include <utility>

namespace wick {

namespace {

RenderLooks& current() {
  static RenderLooks looks;
  return looks;
}

}  // namespace

void setRenderLooks(RenderLooks looks) {
  current() = std::move(looks);
}

const RenderLooks& renderLooks() {
  return current();
}

}  // namespace wick

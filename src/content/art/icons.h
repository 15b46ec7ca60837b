#pragma once
// Round HUD buttons drawn with strokes rather than pictures: replay, home and the
// social page. They share the tool buttons' look (a cream disc in an ink ring).

#include <string_view>

namespace wick {

// Sprite names of the drawn buttons.
inline constexpr std::string_view kIconReplay = "Icon_Replay";
inline constexpr std::string_view kIconHome = "Icon_Home";
inline constexpr std::string_view kIconSocial = "Icon_Social";

}  // namespace wick

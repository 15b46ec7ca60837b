#pragma once
// How the scene renderer dresses what it draws, as the game declares it: which layers hold
// paper cards, glass panes and pencil strokes, the textures they wear, and which sprites are
// frames cut into nine pieces when stretched.

#include <string>
#include <vector>

namespace wick {

// A frame sprite drawn as nine pieces when stretched, and the border of the picture in its
// own nominal pixels.
struct FrameSprite {
  std::string name;
  float srcBorder = 0.0f;
};

// Names the renderer looks for; an empty list or name matches nothing.
struct RenderLooks {
  // Shapes on these layers are paper cards with a drop shadow and a grain texture.
  std::vector<std::string> cardLayers;
  // Shapes on these layers, or with this tag or texture, are translucent glass.
  std::vector<std::string> glassLayers;
  std::string glassTag;
  // Textures of a card and a pane whose shape names none.
  std::string cardTexture;
  std::string glassTexture;
  // Cards on these layers are machine plates: this texture at full strength whatever their
  // size, and a rivet in each corner.
  std::vector<std::string> machineLayers;
  std::string machineTexture;
  // Lines on these layers are pencil strokes: a slightly uneven edge, a graphite pass along
  // one side and this grain texture over them.
  std::vector<std::string> pencilLayers;
  std::string pencilTexture;
  std::vector<FrameSprite> frames;
  // Sprites a widget draws as painted: its tint neither colours nor fades them.
  std::vector<std::string> ownColours;
  // The sprite a window shows as its icon.
  std::string windowIcon;
};

// Replaces the looks every scene renderer uses. Set at start-up, before drawing.
void setRenderLooks(RenderLooks looks);

// The looks in use (all empty until the game sets them).
const RenderLooks& renderLooks();

}  // namespace wick

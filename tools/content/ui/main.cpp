// Generates the interface pictures: the clock digits (digit archive), the loading-screen logo
// and its transparent corner pictures, the About box emblem and the program icon.
#include <string>
#include <vector>

#include "tools/content/core/font.h"
#include "tools/content/core/image.h"
#include "tools/content/core/sheet.h"
#include "tools/content/core/staging.h"
#include "tools/content/ui/glyphs.h"

namespace skv {

namespace {

using namespace skv::content;

void Generate(Staging& out) {
  Font sans("DejaVuSans-Bold.ttf");
  Font serif("DejaVuSerif-Bold.ttf");
  const struct {
    const char* name;
    const char* text;
  } glyphs[] = {{"digit_0", "0"}, {"digit_1", "1"}, {"digit_2", "2"}, {"digit_3", "3"},   {"digit_4", "4"},
                {"digit_5", "5"}, {"digit_6", "6"}, {"digit_7", "7"}, {"digit_8", "8"},   {"digit_9", "9"},
                {"digit_A", "A"}, {"digit_M", "M"}, {"digit_P", "P"}, {"digit_dot", "."}, {"digit_ddot", ":"}};
  // Keeps the digits alive after encoding, because the preview grid below refers to them by
  // pointer.
  std::vector<Image> pictures;
  for (const auto& g : glyphs) {
    pictures.push_back(ui::DigitGlyph(sans, g.text, 64));
    out.AddEntry("digits", std::string("Digits\\") + g.name + ".jpg", EncodeJpeg(pictures.back(), 95));
  }
  Image logo = ui::Logo(serif, sans);
  out.AddResource("logo.tga", EncodeTga32(logo));
  // A single fully transparent pixel is the whole corner picture.
  Image corner(1, 1, {0, 0, 0, 0});
  out.AddResource("corner.tga", EncodeTga32(corner));
  Image emblem70 = ui::Emblem(70);
  // A 24-bit bitmap has no alpha, so the badge is blended onto an opaque ground first; its
  // transparent surroundings would otherwise be lost.
  Image flat70(70, 70, {0.83f, 0.82f, 0.8f, 1});  // dialog face colour behind the round badge
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 70; ++x) flat70.Blend(x, y, emblem70.At(x, y), 1);
  out.AddResource("dialog_logo.bmp", EncodeBmp24(flat70));
  // Each icon size is drawn by its own Emblem call, so the 16-pixel one is reduced from a 64-pixel
  // drawing and not from the 48-pixel icon.
  out.AddResource("skarnvale.ico", EncodeIco({ui::Emblem(48), ui::Emblem(32), ui::Emblem(16)}));

  std::vector<std::pair<std::string, const Image*>> grid;
  // Pointers into pictures are taken only now that it has stopped growing, since a push_back could
  // move the images. Index i matches in both lists because the loop above adds one picture per
  // table row, in order.
  for (size_t i = 0; i < pictures.size(); ++i) grid.push_back({glyphs[i].name, &pictures[i]});
  grid.push_back({"logo.tga", &logo});
  grid.push_back({"dialog_logo.bmp", &flat70});
  out.AddPreview("interface.png", EncodePng(TextureGrid(grid, 96, 6)));
}

}  // namespace

}  // namespace skv

int main(int argc, char** argv) { return skv::content::RunGenerator("ui", argc, argv, skv::Generate); }

// Build-time tool: decodes a PNG icon (libpng) and writes a C++ source holding
// its pixels, 8-bit red, green, blue and alpha from the top row down, for the
// window to show as its icon.
//
//   icongen OUT.cpp ICON.png
#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icongen OUT.cpp ICON.png\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[2])) {
    std::fprintf(stderr, "icongen: %s: %s\n", argv[2], image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "icongen: %s: %s\n", argv[2], image.message);
    return 1;
  }
  std::ofstream out(argv[1]);
  out << "// Made by tools/icongen.cpp from " << argv[2] << ".\n"
      << "#include \"icon.h\"\n\nnamespace window {\n\n"
      << "extern const int kIconWidth = " << image.width << ", kIconHeight = " << image.height << ";\n"
      << "extern const unsigned char kIconRgba[] = {";
  for (size_t i = 0; i < pixels.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << unsigned(pixels[i]) << ",";
  out << "\n};\n\n}  // namespace window\n";
  return out.good() ? 0 : 1;
}

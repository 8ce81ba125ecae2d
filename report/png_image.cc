#include "png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// libpng reports an error by calling this and expects it not to return: back to the setjmp of
// the function doing the work, with the message kept.
void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The work between libpng's setup and its clean-up, each in a function of its own whose locals
// no jump back can leave in doubt.
bool WriteImage(png_structp png, png_infop info, std::FILE* file, const GreyImage& image) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + PixelIndex(image, 0, y));
  }
  png_write_end(png, nullptr);
  return true;
}

// False on a libpng error; `*grey` false (and nothing read) for an image in colour.
bool ReadImage(png_structp png, png_infop info, std::FILE* file, GreyImage* image, bool* grey) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  const int colour = png_get_color_type(png, info);
  *grey = (colour & (PNG_COLOR_MASK_COLOR | PNG_COLOR_MASK_PALETTE)) == 0;
  if (!*grey) return true;
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->pixels.assign(PixelIndex(*image, 0, image->height), 0);
  for (int y = 0; y < image->height; ++y) {
    png_read_row(png, image->pixels.data() + PixelIndex(*image, 0, y), nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const GreyImage& image, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = "cannot write " + path;
    return false;
  }
  std::string png_error;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &png_error, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr && WriteImage(png, info, file, image);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) *error = path + ": " + (png_error.empty() ? "write error" : png_error);
  return ok;
}

bool ReadPng(const std::string& path, GreyImage* image, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = "cannot read " + path;
    return false;
  }
  std::string png_error;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &png_error, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool grey = false;
  const bool ok = info != nullptr && ReadImage(png, info, file, image, &grey);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!ok) *error = path + ": " + (png_error.empty() ? "not a PNG file" : png_error);
  if (ok && !grey) *error = path + ": not a grey image";
  return ok && grey;
}

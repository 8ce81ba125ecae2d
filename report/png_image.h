// Grey images in PNG files, through libpng: written for docs/, read back to compare.
#ifndef KORRIN_REPORT_PNG_IMAGE_H
#define KORRIN_REPORT_PNG_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row after row, 0 black to 255 white
};

// Where pixel (x, y) lies in `pixels`; (0, height) is the end.
inline std::size_t PixelIndex(const GreyImage& image, int x, int y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
         static_cast<std::size_t>(x);
}

// 8-bit grey, no gamma or time chunk: the same image gives the same file with the same libpng.
bool WritePng(const std::string& path, const GreyImage& image, std::string* error);

// Any PNG libpng reads, turned to 8-bit grey; false for a file that is no PNG, or in colour.
bool ReadPng(const std::string& path, GreyImage* image, std::string* error);

#endif  // KORRIN_REPORT_PNG_IMAGE_H

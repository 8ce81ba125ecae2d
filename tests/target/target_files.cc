/*
 * Finds, reads and loads the scaler file for one kind and layout. The path comes from the
 * environment or from the build; the text's banner is compared with the target before the general
 * loader assembles anything. LoadTargetFile ties these steps together and keeps each outcome, good
 * or bad, for the rest of the process, so a variable changed after the first load of a target has
 * no effect on it.
 */
#include "target_files.h"

#include <cstdlib>

#include "run_tool.h"
#include "scaler_readers.h"

namespace {

// The standard transparent file stays below 20 KB; every other file below the 32 KB that a
// jmp's displacement reaches.
const TargetFile kTargets[2][2] = {
    {{&kOpaqueFile, ScalerLayout::kStandard, "KORRIN_OPAQUE_SCALERS", KORRIN_OPAQUE_SCALERS_FILE,
      32 * 1024, false},
     {&kTransparentFile, ScalerLayout::kStandard, "KORRIN_TRANSPARENT_SCALERS",
      KORRIN_TRANSPARENT_SCALERS_FILE, 20 * 1024, false}},
    {{&kOpaqueFile, ScalerLayout::kFast, "KORRIN_OPAQUE_SCALERS_FAST",
      KORRIN_OPAQUE_SCALERS_FAST_FILE, 32 * 1024, true},
     {&kTransparentFile, ScalerLayout::kFast, "KORRIN_TRANSPARENT_SCALERS_FAST",
      KORRIN_TRANSPARENT_SCALERS_FAST_FILE, 32 * 1024, true}},
};

// These two indices address both kTargets and the cache in LoadTargetFile, layout first and kind
// second. The rows of kTargets must keep this order: the fast transparent file is [1][1].
int LayoutIndex(ScalerLayout layout) { return layout == ScalerLayout::kFast ? 1 : 0; }
int KindIndex(ScalerKind kind) { return kind == ScalerKind::kOpaque ? 0 : 1; }

// "the fast layout's opaque file"
std::string FileName(const TargetFile& target) {
  return std::string("the ") + DescriptionOf(target.layout).name + " layout's " +
         target.file->name + " file";
}

}  // namespace

void PrintTo(ScalerKind kind, std::ostream* out) { *out << DescriptionOf(kind).name; }

void PrintTo(ScalerLayout layout, std::ostream* out) { *out << DescriptionOf(layout).title; }

const TargetFile& TargetFileOf(ScalerKind kind, ScalerLayout layout) {
  return kTargets[LayoutIndex(layout)][KindIndex(kind)];
}

std::string PathOf(const TargetFile& target) {
  const char* path = std::getenv(target.path_variable);
  // A variable set to the empty string counts as unset, and so does the folder below.
  if (path != nullptr && *path != '\0') return path;
  const char* folder = std::getenv("KORRIN_SCALERS_FOLDER");
  if (folder == nullptr || *folder == '\0') return target.default_path;
  const std::string generated = target.default_path;
  // The substring keeps its slash: folder "/tmp/a" and default "/build/x.c" give "/tmp/a/x.c". The
  // default path must therefore contain a slash, or substr throws.
  return folder + generated.substr(generated.rfind('/'));
}

LoadedScalerFile LoadTargetText(const TargetFile& target, const std::string& path,
                                const std::string& text) {
  // The banner names the file's kind and layout; any program of another kind is refused by the
  // loader, with its name and the kind's own.
  const BannerIdentity banner = ReadBanner(text.data(), text.size());
  if (banner.known && (banner.kind != target.file->kind || banner.layout != target.layout)) {
    LoadedScalerFile refused;
    refused.file = target.file;
    refused.layout = target.layout;
    refused.path = path;
    // The target the banner does belong to, looked up so that the message can name the variable to
    // use instead.
    const TargetFile& found = TargetFileOf(banner.kind, banner.layout);
    refused.error = path + ": its banner names " + BannerName(*found.file, found.layout) + " (" +
                    FileName(found) + "), but " + target.path_variable + " names " +
                    FileName(target) + " (" + BannerName(*target.file, target.layout) +
                    "); point " + found.path_variable + " at this file";
    return refused;
  }
  return LoadScalerText(*target.file, path, text);
}

const LoadedScalerFile& LoadTargetFile(ScalerKind kind, ScalerLayout layout) {
  static LoadedScalerFile loaded[2][2];
  static bool done[2][2] = {};
  const int l = LayoutIndex(layout);
  const int k = KindIndex(kind);
  if (!done[l][k]) {
    const TargetFile& target = TargetFileOf(kind, layout);
    const std::string path = PathOf(target);
    std::string text;
    std::string error;
    if (ReadWholeFile(path, &text, &error)) {
      loaded[l][k] = LoadTargetText(target, path, text);
    } else {
      loaded[l][k].file = target.file;
      loaded[l][k].layout = layout;
      loaded[l][k].path = path;
      loaded[l][k].error = path + ": " + error;
    }
    // Set after a failed read too, so later callers get the same error without another attempt.
    done[l][k] = true;
  }
  return loaded[l][k];
}

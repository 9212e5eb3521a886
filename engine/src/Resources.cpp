// Resources by path: pictures and audio clips are files under the roots; fonts go through the
// fonts map to a fontconfig pattern and from there to an installed file.
//
//   MatchFont      fontconfig lookup of one pattern, accepting only the family asked for
//   Resources      file look-ups inside their folders, font resolution with fallback, logging
//                  each miss once
#include "engine/Resources.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>

#include "platform/Json.h"
#include "platform/Log.h"

namespace engine {
namespace {

// Where Debian's fonts-dejavu-core puts the default font, for a machine whose fontconfig
// cannot answer at all.
constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultFontPattern = "DejaVu Sans:style=Book";

bool SameFamily(const FcChar8* a, const FcChar8* b) {
  return FcStrCmpIgnoreCase(a, b) == 0;
}

// The installed file for a fontconfig pattern, or nothing when the pattern's family is not
// installed (fontconfig itself would answer with some other family).
std::optional<std::filesystem::path> MatchFont(const std::string& pattern) {
  if (!FcInit()) return std::nullopt;
  using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
  PatternPtr wanted(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())), &FcPatternDestroy);
  if (!wanted) return std::nullopt;
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  PatternPtr found(FcFontMatch(nullptr, wanted.get(), &result), &FcPatternDestroy);
  if (!found || result != FcResultMatch) return std::nullopt;

  FcChar8* family = nullptr;
  if (FcPatternGetString(wanted.get(), FC_FAMILY, 0, &family) == FcResultMatch) {
    bool installed = false;
    FcChar8* candidate = nullptr;
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &candidate) == FcResultMatch; ++i)
      installed = installed || SameFamily(family, candidate);
    if (!installed) return std::nullopt;
  }
  FcChar8* file = nullptr;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  std::filesystem::path path(reinterpret_cast<const char*>(file));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  return path;
}

std::map<std::string, std::string, std::less<>> ReadFontsMap(const std::filesystem::path& file) {
  std::map<std::string, std::string, std::less<>> patterns;
  std::ifstream in(file);
  if (!in) {
    platform::LogError("fonts map not found: " + file.string());
    return patterns;
  }
  platform::Json map = platform::Json::parse(in, nullptr, false);
  if (!map.is_object()) {
    platform::LogError("fonts map is not a JSON object: " + file.string());
    return patterns;
  }
  for (const auto& [name, pattern] : map.items())
    if (pattern.is_string()) patterns[name] = pattern.get<std::string>();
  return patterns;
}

// Parts of a resource path can come from stored data (a profile's gender and avatar), so it
// must name a file below its folder: relative, and never climbing out.
bool StaysInFolder(std::string_view resourcePath) {
  const std::filesystem::path path(resourcePath);
  if (path.has_root_path()) return false;
  return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

Resources::Resources(std::vector<std::filesystem::path> roots, std::filesystem::path fontsMap)
    : roots(std::move(roots)), fontPatterns(ReadFontsMap(fontsMap)) {}

std::optional<std::filesystem::path> Resources::Picture(std::string_view resourcePath) const {
  auto file = FindFile("pictures", resourcePath, {".png", ".svg"});
  if (!file) ReportOnce("picture not found: " + std::string(resourcePath));
  return file;
}

std::optional<std::filesystem::path> Resources::Audio(std::string_view resourcePath) const {
  auto file = FindFile("", resourcePath, {".ogg", ".wav"});
  if (!file) ReportOnce("audio clip not found: " + std::string(resourcePath));
  return file;
}

std::filesystem::path Resources::Font(std::string_view resourcePath) const {
  if (auto known = fontFiles.find(resourcePath); known != fontFiles.end()) return known->second;
  std::optional<std::filesystem::path> file;
  if (auto pattern = fontPatterns.find(resourcePath); pattern != fontPatterns.end())
    file = MatchFont(pattern->second);
  if (!file && !resourcePath.empty()) ReportOnce("font not available, using the default font: " + std::string(resourcePath));
  if (!file) file = DefaultFont();
  return fontFiles.emplace(std::string(resourcePath), *file).first->second;
}

std::filesystem::path Resources::DefaultFont() const {
  if (!defaultFont) defaultFont = MatchFont(kDefaultFontPattern).value_or(kDefaultFontFile);
  return *defaultFont;
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view folder, std::string_view resourcePath,
                                                         std::initializer_list<std::string_view> extensions) const {
  if (resourcePath.empty() || !StaysInFolder(resourcePath)) return std::nullopt;
  std::error_code error;
  for (const auto& root : roots) {
    const std::filesystem::path base = root / folder / resourcePath;
    for (std::string_view extension : extensions) {
      std::filesystem::path candidate = base;
      candidate += extension;
      if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
  }
  return std::nullopt;
}

void Resources::ReportOnce(std::string message) const {
  if (reported.insert(message).second) platform::LogError(message);
}

}  // namespace engine

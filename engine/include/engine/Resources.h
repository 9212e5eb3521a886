#pragma once
// Resources by path: pictures ("game/kafelek01" -> pictures/game/kafelek01.png or .svg), fonts
// by name through the fonts map to installed font files (found with fontconfig), audio clips
// ("sounds/menu" -> a .wav or .ogg). Missing ones are logged once and answered with nothing;
// a missing font falls back to the default one. A path that is absolute or climbs out of its
// folder ("..") finds nothing.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  // roots: folders searched in order (the source assets, then generated ones in the build).
  // fontsMap: a JSON file mapping font resource paths to fontconfig patterns.
  Resources(std::vector<std::filesystem::path> roots, std::filesystem::path fontsMap);

  std::optional<std::filesystem::path> Picture(std::string_view resourcePath) const;
  // Always a usable file: the mapped font, else the default font.
  std::filesystem::path Font(std::string_view resourcePath) const;
  std::filesystem::path DefaultFont() const;
  std::optional<std::filesystem::path> Audio(std::string_view resourcePath) const;

 private:
  std::optional<std::filesystem::path> FindFile(std::string_view folder, std::string_view resourcePath,
                                                std::initializer_list<std::string_view> extensions) const;
  void ReportOnce(std::string message) const;
  std::vector<std::filesystem::path> roots;
  std::map<std::string, std::string, std::less<>> fontPatterns;
  mutable std::map<std::string, std::filesystem::path, std::less<>> fontFiles;  // resolved once
  mutable std::optional<std::filesystem::path> defaultFont;
  mutable std::set<std::string, std::less<>> reported;  // misses already logged
};

}  // namespace engine

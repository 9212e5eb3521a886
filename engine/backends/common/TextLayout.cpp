// Sections: splitting into words and hard lines; wrapping at one size; the search for the
// largest size that fits; cutting lines that still overflow.
#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

namespace engine::sdl {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// A word and the blanks typed before it.
struct Token {
  std::string gap;
  std::string word;
};

std::vector<Token> Tokens(const std::string& paragraph) {
  std::vector<Token> tokens;
  std::string gap;
  bool first = true;
  for (std::string& word : Split(paragraph, ' ')) {
    if (!first) gap += ' ';
    first = false;
    if (!word.empty()) tokens.push_back({std::exchange(gap, {}), std::move(word)});
  }
  return tokens;
}

// Polish typography: a one-letter word (a, i, o, u, w, z) never ends a line.
bool EndsWithLoneLetter(const std::string& unit) {
  const auto blank = unit.rfind(' ');
  const std::string_view last = blank == std::string::npos ? std::string_view(unit) : std::string_view(unit).substr(blank + 1);
  return last.size() == 1 && std::string_view("aiouwzAIOUWZ").find(last[0]) != std::string_view::npos;
}

// Such a word goes with the one after it, as one unit that wraps whole ("w domu", "i w lesie").
void KeepLoneLettersWithNext(std::vector<Token>& tokens) {
  for (std::size_t i = 0; i + 1 < tokens.size();) {
    if (!EndsWithLoneLetter(tokens[i].word)) {
      ++i;
      continue;
    }
    tokens[i].word += tokens[i + 1].gap + tokens[i + 1].word;
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
}

// Greedy wrapping: as many words on a line as fit; a word wider than the line stands alone.
// The blanks between two words on one line stay as typed ("1.   ALA"); those at a break, at the
// start or at the end of a line go.
void WrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth, TextLines& out) {
  std::vector<Token> tokens = Tokens(paragraph);
  KeepLoneLettersWithNext(tokens);
  std::string line;
  for (const Token& token : tokens) {
    std::string candidate = line.empty() ? token.word : line + token.gap + token.word;
    if (!line.empty() && LineWidth(font, candidate) > maxWidth) {
      out.lines.push_back(line);
      line = token.word;
    } else {
      line = std::move(candidate);
    }
  }
  out.lines.push_back(line);
}

int MaxWidth(const TextBox& box) { return static_cast<int>(std::floor(box.width * box.scale + 0.5f)); }

TextLines LayOutAt(FontCache& fonts, const TextBox& box, int size) {
  TextLines out;
  out.pixelSize = std::max(1, static_cast<int>(std::lround(size * box.scale)));
  TTF_Font* font = fonts.Get(box.font, out.pixelSize);
  if (!font) return out;
  out.lineSkip = TTF_FontLineSkip(font);
  out.lineHeight = TTF_FontHeight(font);
  const int maxWidth = MaxWidth(box);
  for (const std::string& paragraph : Split(box.text, '\n')) {
    if (box.wrap)
      WrapParagraph(font, paragraph, maxWidth, out);
    else
      out.lines.push_back(paragraph);
  }
  int widest = 0;
  for (const auto& line : out.lines) {
    out.widths.push_back(LineWidth(font, line));
    widest = std::max(widest, out.widths.back());
  }
  const int maxHeight = static_cast<int>(std::floor(box.height * box.scale + 0.5f));
  out.fits = widest <= maxWidth && out.Height() <= maxHeight;
  return out;
}

// Drops whole code points from the end of each line too wide until it fits with "…" after it.
void CutToWidth(TTF_Font* font, int maxWidth, TextLines& out) {
  static const std::string kEllipsis = "\u2026";
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    std::string& line = out.lines[i];
    if (out.widths[i] <= maxWidth) continue;
    while (!line.empty() && LineWidth(font, line + kEllipsis) > maxWidth) {
      std::size_t end = line.size() - 1;
      while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;  // a continuation byte
      line.erase(end);
    }
    line += kEllipsis;
    out.widths[i] = LineWidth(font, line);
  }
}

// The largest size between the label's and its smallest at which the lines fit.
TextLines LargestThatFits(FontCache& fonts, const TextBox& box) {
  TextLines best = LayOutAt(fonts, box, box.size);
  if (best.fits || box.minSize >= box.size) return best;
  // Whether the text fits only grows as the size falls, so the largest fitting size is found
  // by halving the range between the smallest size and the one that overflowed.
  int low = std::max(box.minSize, 1), high = box.size - 1;
  TextLines smallest = LayOutAt(fonts, box, low);
  if (!smallest.fits) return smallest;
  best = std::move(smallest);
  while (low < high) {
    int middle = (low + high + 1) / 2;
    TextLines trial = LayOutAt(fonts, box, middle);
    if (trial.fits) {
      best = std::move(trial);
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

}  // namespace

int LineWidth(TTF_Font* font, const std::string& line) {
  int width = 0, height = 0;
  if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &width, &height) != 0) return 0;
  return width;
}

TextLines LayOutText(FontCache& fonts, const TextBox& box) {
  TextLines laid = LargestThatFits(fonts, box);
  if (!laid.fits && box.ellipsis)
    if (TTF_Font* font = fonts.Get(box.font, laid.pixelSize)) CutToWidth(font, MaxWidth(box), laid);
  return laid;
}

}  // namespace engine::sdl

/*
 * Cuts table text into lines and cells, trims it and tests it for ideographs, working on UTF-8
 * bytes throughout. Lines can be cut in two ways: SplitTableLines and its view twin settle on one
 * separator for the whole text, while ReadLines accepts mixed line ends. Nothing is kept between
 * calls. The functions that return views hand back parts of the caller's text, which must outlive
 * them.
 */
#include "game/data/CSVText.h"

#include <algorithm>

namespace {

// There is at least one piece: empty text gives one empty string, and "a,,b," gives "a", "", "b"
// and "".
std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Decodes one UTF-8 sequence at i (advancing i); malformed bytes read as themselves.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits tell how many bytes follow. E4 B8 80 has two: 4 from the lead, then
  // 0x138, then 0x4E00.
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 0;
  char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  // For a sequence cut off by the end of the text only one byte is consumed, so the scan goes on
  // at the very next byte.
  if (extra > 0 && i + size_t(extra) >= s.size()) {
    ++i;
    return c;
  }
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

// Sets len only when it returns true.
bool IsSpaceAt(std::string_view s, size_t i, size_t& len) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) {
    len = 1;
    return true;
  }
  // No-break space, ideographic space and the byte-order mark, which therefore counts as white
  // space too.
  for (std::string_view sp : {std::string_view("\xC2\xA0"), std::string_view("\xE3\x80\x80"),
                              std::string_view("\xEF\xBB\xBF")})
    if (s.substr(i, sp.size()) == sp) {
      len = sp.size();
      return true;
    }
  return false;
}

}  // namespace

std::vector<std::string_view> CSVText::SplitTableLineViews(std::string_view text) {
  auto split = [&](char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
      size_t end = text.find(sep, start);
      out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) return out;
      start = end + 1;
    }
  };
  std::vector<std::string_view> lines = split('\r');
  // One piece means that the text holds no carriage return at all.
  if (lines.size() <= 1) lines = split('\n');
  return lines;
}

void CSVText::SplitCellsInto(std::string_view line, std::vector<std::string>& cells) {
  // The row's capacity survives clearing. The line must not point into a string of this row, since
  // those are destroyed here.
  cells.clear();
  // Sized once: growing a row cell by cell reallocated it three times per table line.
  cells.reserve(size_t(std::count(line.begin(), line.end(), ',')) + 1);
  size_t start = 0;
  while (true) {
    size_t end = line.find(',', start);
    cells.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

std::vector<std::string> CSVText::SplitTableLines(std::string_view text) {
  std::vector<std::string> lines = SplitAt(text, '\r');
  if (lines.size() <= 1) lines = SplitAt(text, '\n');
  return lines;
}

// Empty text gives no line at all, while an empty line in the middle is kept: "a\n\nb" gives
// three.
std::vector<std::string> CSVText::ReadLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is stepped over as a pair, otherwise it would add an empty line.
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> CSVText::SplitCells(std::string_view line) { return SplitAt(line, ','); }

std::string_view CSVText::TrimView(std::string_view text) {
  size_t b = 0, len = 0;
  while (b < text.size() && IsSpaceAt(text, b, len)) b += len;
  size_t e = text.size();
  while (e > b) {
    // Step back over one UTF-8 sequence.
    size_t p = e - 1;
    while (p > b && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) --p;
    // The white space must end exactly at e. A space followed by a stray continuation byte fails
    // this test, so trimming stops there.
    if (!IsSpaceAt(text, p, len) || p + len != e) break;
    e = p;
  }
  return text.substr(b, e - b);
}

bool CSVText::IsId(std::string_view t) {
  // Trimming cannot add or remove an ideograph, so the untrimmed text is scanned.
  for (size_t i = 0; i < t.size();) {
    if (static_cast<unsigned char>(t[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = NextCodePoint(t, i);
    // One ideograph is enough to refuse the text; empty text passes. Malformed bytes come back
    // below 0x100 and cannot fall in this range.
    if (cp >= 0x4E00 && cp <= 0x9FA5) return false;
  }
  return true;
}

std::string_view CSVText::StripByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

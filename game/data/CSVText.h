#pragma once
#include <string>
#include <string_view>
#include <vector>

// The comma-separated text dialect of the game's tables: one record per line, cells split at
// every ",", no quoting, cells untrimmed.
class CSVText {
public:
  // Splits at carriage returns; when that gives at most one piece, at line feeds instead
  // (so with CR LF every line after the first keeps its leading line feed).
  static std::vector<std::string> SplitTableLines(std::string_view text);
  // Lines ended by CR, LF or CR LF; a final line break does not start another line.
  static std::vector<std::string> ReadLines(std::string_view text);
  static std::vector<std::string> SplitCells(std::string_view line);
  // The same splits without copying (views into `text`) or into a reused row.
  static std::vector<std::string_view> SplitTableLineViews(std::string_view text);
  static void SplitCellsInto(std::string_view line, std::vector<std::string>& cells);
  // Surrounding white space removed (ASCII white space, no-break and ideographic spaces).
  static std::string Trim(std::string_view text) { return std::string(TrimView(text)); }
  static std::string_view TrimView(std::string_view text);
  // True when the trimmed text holds no ideograph from U+4E00 to U+9FA5.
  static bool IsId(std::string_view text);
  static std::string_view StripByteOrderMark(std::string_view text);
};

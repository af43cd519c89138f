/*
 * Holds a whole comma-separated file in memory as rows of strings, loading it on construction and
 * writing it back when SaveCSV is called. The numbered accessors address a cell directly, while
 * the named ones first look the name up in row 0 through FindColumn. The public array is the real
 * store; rowCount and colCount are separate tallies that do not follow direct edits of it.
 */
#include "game/data/CSVFileTool.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "game/data/CSVText.h"
#include "game/data/FileTool.h"

namespace {
constexpr const char* kOutOfRange = "out of range";
}

CSVFileTool::CSVFileTool(std::string path) : filePath(std::move(path)) { OpenCSV(); }

void CSVFileTool::OpenCSV() {
  dataArray.clear();
  colCount = 0;
  rowCount = 0;
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    engine::Log::Warning("CSVFileTool: cannot open \"" + filePath + "\"; starting with an empty table");
    return;
  }
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The mark has to go before splitting, or its three bytes would stick to the first header name
  // and FindColumn would miss that column.
  for (const std::string& line : CSVText::ReadLines(CSVText::StripByteOrderMark(text))) {
    dataArray.push_back(CSVText::SplitCells(line));
    // A header of three cells with two lines below it gives colCount 3 and rowCount 2.
    if (dataArray.size() == 1)
      colCount = int(dataArray[0].size());
    else
      ++rowCount;
  }
}

bool CSVFileTool::SaveCSV() {
  std::string out = "\xEF\xBB\xBF";
  // The header decides how many cells of each row are written: under three header cells, a row
  // holding only "a" becomes "a,,".
  size_t width = dataArray.empty() ? 0 : dataArray[0].size();
  for (size_t r = 0; r < dataArray.size(); ++r) {
    if (r > 0) out += '\n';
    const std::vector<std::string>& row = dataArray[r];
    // Short rows are padded with empty cells so every line has the header's width.
    for (size_t c = 0; c < width; ++c) {
      if (c > 0) out += ',';
      if (c < row.size()) out += row[c];
    }
  }
  return FileTool::CreateFile(filePath, std::vector<uint8_t>(out.begin(), out.end()));
}

// Column 1 is cell 0. A cell missing from a short row is refused here, whereas Set would create
// it; the empty string returned looks the same as an empty cell.
std::string CSVFileTool::Get(int row, int col) const {
  if (col < 1 || row < 0 || row >= int(dataArray.size()) || col > colCount ||
      col > int(dataArray[size_t(row)].size())) {
    engine::Log::Error(kOutOfRange);
    return {};
  }
  return dataArray[size_t(row)][size_t(col - 1)];
}

void CSVFileTool::Set(int row, int col, const std::string& value) {
  if (col < 1 || row < 0 || row >= int(dataArray.size()) || col > colCount) {
    engine::Log::Error(kOutOfRange);
    return;
  }
  std::vector<std::string>& cells = dataArray[size_t(row)];
  if (int(cells.size()) < col) cells.resize(size_t(col));  // a short row grows to hold the cell
  cells[size_t(col - 1)] = value;
}

// Names must match exactly, spaces and case included, and the first of two equal names wins.
int CSVFileTool::FindColumn(const std::string& colName) const {
  if (dataArray.empty()) return -1;
  const std::vector<std::string>& header = dataArray[0];
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == colName) return int(i);
  return -1;
}

std::string CSVFileTool::Get(int row, const std::string& colName) const {
  int c = FindColumn(colName);
  if (row < 0 || row >= int(dataArray.size()) || c < 0 || c >= int(dataArray[size_t(row)].size())) {
    engine::Log::Error(kOutOfRange);
    return {};
  }
  return dataArray[size_t(row)][size_t(c)];
}

void CSVFileTool::Set(int row, const std::string& colName, const std::string& value) {
  int c = FindColumn(colName);
  if (row < 0 || row >= int(dataArray.size()) || c < 0) {
    // Only this accessor logs its refusal as information; the other three log an error.
    engine::Log::Info(kOutOfRange);
    return;
  }
  std::vector<std::string>& cells = dataArray[size_t(row)];
  if (int(cells.size()) <= c) cells.resize(size_t(c) + 1);
  cells[size_t(c)] = value;
}

void CSVFileTool::DelectAllDataRow() {
  if (dataArray.size() > 1) dataArray.resize(1);
  rowCount = 0;
}

void CSVFileTool::ClearFile() {
  dataArray.clear();
  rowCount = 0;
}

std::vector<std::string> CSVFileTool::GetRow(int index) const {
  if (index < 1 || index > int(dataArray.size())) {
    engine::Log::Error(kOutOfRange);
    return {};
  }
  return dataArray[size_t(index - 1)];
}

void CSVFileTool::AddNewRow(std::vector<std::string> row) {
  dataArray.push_back(std::move(row));
  ++rowCount;
}

// The index is 0-based, unlike GetRow's: RemoveRow(2) deletes the row that GetRow(3) returns. An
// index out of range is ignored without a log.
void CSVFileTool::RemoveRow(int index) {
  if (index < 0 || index >= int(dataArray.size())) return;
  dataArray.erase(dataArray.begin() + index);
  --rowCount;
}

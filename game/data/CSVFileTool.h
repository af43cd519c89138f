#pragma once
#include <string>
#include <vector>

// Reads and writes a comma-separated file of the device file system (same dialect as the
// resource tables). Rows are 0-based with the header at 0; columns are 1-based.
class CSVFileTool {
public:
  explicit CSVFileTool(std::string filePath);

  void OpenCSV();
  // Writes the table back: UTF-8 with a byte-order mark, header-width rows joined by "\n".
  bool SaveCSV();

  // Cell access; a refused request logs "out of range" (see the .cpp for which log).
  std::string Get(int row, int col) const;
  void Set(int row, int col, const std::string& value);
  std::string Get(int row, const std::string& colName) const;
  void Set(int row, const std::string& colName, const std::string& value);

  void DelectAllDataRow();
  void ClearFile();
  // The row at position index - 1 of all rows (GetRow(1) is the header).
  std::vector<std::string> GetRow(int index) const;
  void AddNewRow(std::vector<std::string> row);
  void RemoveRow(int index);

  std::vector<std::vector<std::string>> dataArray;  // row 0 is the header
  int colCount = 0;                                 // cells in the header
  int rowCount = 0;                                 // data rows
  std::string filePath;                             // full path

private:
  int FindColumn(const std::string& colName) const;  // 0-based cell index, -1 when absent
};

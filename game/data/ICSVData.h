/*
 * Turns CSV text into a lookup table and answers typed queries on its cells. InitData resets the
 * state, reads the resource and passes the text to Build, which splits it into lines and cells,
 * drops rows without a usable id and files the rest by column and id. The typed getters fetch cell
 * text through the virtual GetProperty, trim it and convert it. An empty or absent cell gives zero
 * or false silently, while text that does not convert is logged by BadCell and gives the same
 * default. Loading has to come before lookups.
 */
#pragma once
#include <cctype>
#include <charconv>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/core/SingletonBase.h"
#include "game/data/CSVCellTable.h"
#include "game/data/CSVText.h"

// A read-only table from the text resource "Data/CSV/<name>", built once when the concrete
// table's shared instance is made (its constructor calls InitData). Cells are keyed by
// column name + "_" + row id.
template <class T>
class ICSVData : public SingletonBase<T> {
public:
  static constexpr const char* path = "Data/CSV/";

  virtual int GetDataRow() { return DataRow; }
  virtual const std::vector<std::string>& GetIDList() { return idList; }
  virtual std::string GetProperty(const std::string& name, int id) { return GetProperty(name, std::to_string(id)); }
  // An absent cell and an empty one both come back as an empty string, so callers cannot tell them
  // apart. Column "Hp" with id 3 looks up "Hp_3"; ids are trimmed when stored, so the id passed
  // here must carry no blanks. The key buffer is a member overwritten by each call, so two lookups
  // must not run at once.
  virtual std::string GetProperty(const std::string& name, const std::string& id) {
    keysb.clear();
    keysb.append(name).append("_").append(id);
    std::string_view cell;
    return DataTable.Find(keysb, cell) ? std::string(cell) : std::string();
  }

  int GetPropertyToInt(const std::string& name, const std::string& id) {
    std::string cell = GetProperty(name, id);
    if (cell.empty()) return 0;
    std::string t = CSVText::Trim(cell);
    int v = 0;
    // from_chars stops at the first character it cannot use, so the end test is what rejects "12x"
    // or "3.5". A number too large for int fails through r.ec instead.
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return BadCell(name, id, cell, "an integer"), 0;
    return v;
  }
  int GetPropertyToInt(const std::string& name, int id) { return GetPropertyToInt(name, std::to_string(id)); }
  float GetPropertyToFloat(const std::string& name, const std::string& id) {
    std::string cell = GetProperty(name, id);
    if (cell.empty()) return 0.0f;
    std::string t = CSVText::Trim(cell);
    // from_chars takes a leading minus but no plus, so "+1.5" is cut to "1.5" first.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    float v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return BadCell(name, id, cell, "a number"), 0.0f;
    return v;
  }
  float GetPropertyToFloat(const std::string& name, int id) { return GetPropertyToFloat(name, std::to_string(id)); }
  bool GetPropertyToBool(const std::string& name, const std::string& id) {
    std::string cell = GetProperty(name, id);
    if (cell.empty()) return false;
    std::string t = CSVText::Trim(cell);
    // Lower-casing accepts "TRUE" and "True" alike; the cast is needed because tolower is
    // undefined for negative char values.
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true") return true;
    if (t != "false") BadCell(name, id, cell, "True or False");
    return false;
  }
  bool GetPropertyToBool(const std::string& name, int id) { return GetPropertyToBool(name, std::to_string(id)); }

  // True when the trimmed text holds no Chinese ideograph (a row id, not a description).
  static bool IsId(const std::string& str) { return CSVText::IsId(str); }
  // Forces the table to load.
  void JustInit() {}

  // Loads "Data/CSV/" + fileName and builds the table.
  void InitData(const std::string& fileName) {
    // Everything is emptied before the read, so a failed load cannot leave rows of an earlier
    // table behind.
    DataTable.clear();
    idList.clear();
    levelArray.clear();
    DataRow = 0;
    _fileName = std::string(path) + fileName;
    std::string text;
    if (!engine::Resources::ReadFile(_fileName, {".csv", ".txt", ""}, text)) {
      engine::Log::Error("CSV table \"" + _fileName + "\": no such resource; the table is empty");
      return;
    }
    Build(CSVText::StripByteOrderMark(text));
  }

  CSVCellTable DataTable;                                  // column + "_" + id -> cell
  std::vector<std::vector<std::string>> levelArray;        // split lines, header at 0
  std::vector<std::string> idList;                         // kept row ids in file order
  int DataRow = 0;                                         // data rows kept
  std::string keysb;                                       // reused lookup key buffer

private:
  void Build(std::string_view text) {
    std::vector<std::string_view> lines = CSVText::SplitTableLineViews(text);
    levelArray.resize(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) CSVText::SplitCellsInto(lines[i], levelArray[i]);
    const std::vector<std::string>& header = levelArray[0];
    // Starts as the number of lines below the header and drops by one for each row skipped, ending
    // equal to idList.size(). With 6 lines, one of them without an id and one repeating an id, it
    // goes from 5 to 3.
    DataRow = int(lines.size()) - 1;
    // Names, ids and values are disjoint pieces of the text.
    DataTable.reserve(size_t(DataRow) * header.size(), text.size());
    idList.reserve(size_t(DataRow));
    // Repeated ids of one-column tables (others show as a present first cell key).
    std::unordered_set<std::string_view> seen;  // views into levelArray, which no longer moves
    std::vector<uint32_t> columns(header.size(), 0);
    // Column 0 holds the row ids and is not stored as cells, so it gets no handle and its slot in
    // columns stays unused.
    for (size_t j = 1; j < header.size(); ++j) columns[j] = DataTable.AddColumn(header[j]);
    for (size_t i = 1; i < levelArray.size(); ++i) {
      std::vector<std::string>& row = levelArray[i];
      const std::string& first = row[0];
      // Skips blank rows and description rows, such as a second heading line in Chinese.
      if (first == "\n" || first.empty() || !IsId(first)) {
        --DataRow;
        continue;
      }
      std::string_view idView = CSVText::TrimView(first);
      std::string id(idView);
      bool repeated = false;
      uint32_t idHandle = 0;
      if (header.size() < 2 || row.size() < 2) {
        repeated = !seen.insert(idView).second;
      } else {
        idHandle = DataTable.AddId(id);
        // Storing the first value cell doubles as the test for a repeated id: the insert fails
        // when that column and id are already present.
        repeated = !DataTable.TryEmplace(columns[1], idHandle, row[1]);
      }
      if (repeated) {
        engine::Log::Error("CSV table \"" + _fileName + "\": row id \"" + id + "\" is repeated; the first row is kept");
        --DataRow;
        continue;
      }
      if (row.size() < header.size())
        engine::Log::Error("CSV table \"" + _fileName + "\": row \"" + id + "\" has " + std::to_string(row.size()) +
                           " cells, the header " + std::to_string(header.size()) + "; the missing cells read empty");
      // Starts at 2 because column 1 was stored by the repeat test above. Both bounds matter:
      // short rows end early, and cells beyond the header have no column to go to.
      for (size_t j = 2; j < header.size() && j < row.size(); ++j) DataTable.TryEmplace(columns[j], idHandle, row[j]);
      idList.push_back(std::move(id));
    }
  }
  void BadCell(const std::string& name, const std::string& id, const std::string& cell, const char* expected) {
    engine::Log::Error("CSV table \"" + _fileName + "\": cell " + name + "_" + id + " = \"" + cell + "\" is not " +
                       expected + "; reading the default");
  }

  std::string _fileName;  // resource path, for errors
};

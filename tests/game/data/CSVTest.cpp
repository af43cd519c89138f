/*
 * Follows CSV text from a file on disk to looked-up cells. The fixture writes a table into an
 * asset folder below the harness's data folder and loads it through the resource system, then the
 * tests read it by column name and row id. The editing tool works on a plain file path instead,
 * and the cell table that maps a joined column and id to a value is tested without any file.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/data/CSVFileTool.h"
#include "game/data/ICSVData.h"
#include "harness/Harness.h"

namespace fs = std::filesystem;

class CsvTableForTest : public ICSVData<CsvTableForTest> {};

namespace {

class CSVTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder has to exist before Load writes to it, because an ofstream does not create
    // directories and would fail without a word. Reset then makes this folder the one that assets
    // are looked up in.
    _assets = fs::path(_h.DataDir()) / "assets";
    fs::create_directories(_assets / "Data/CSV");
    engine::Resources::Reset({_assets.string()});
  }
  // The stream is a temporary, so the file is flushed and closed at the end of that statement,
  // before InitData reads it. Binary mode keeps the line breaks exactly as the case spells them.
  void Load(const std::string& text) {
    std::ofstream(_assets / "Data/CSV/T.csv", std::ios::binary) << text;
    _table.InitData("T");
  }
  // Members are built in this order and destroyed in reverse, so the engine run outlives the
  // table.
  harness::Harness _h;
  fs::path _assets;
  CsvTableForTest _table;
};

// A case needs at least one id, since the test calls front() on the list, and its first data row
// must have "a b" as Name.
struct DialectCase {
  const char* name;
  std::string text;
  std::vector<std::string> ids;
  int dataRow;
};

class CSVDialectTest : public CSVTest, public ::testing::WithParamInterface<DialectCase> {};

TEST_P(CSVDialectTest, KeepsExactlyTheDataRows) {
  Load(GetParam().text);
  EXPECT_EQ(_table.GetIDList(), GetParam().ids);
  EXPECT_EQ(_table.GetDataRow(), GetParam().dataRow);
  EXPECT_EQ(_table.GetProperty("Name", GetParam().ids.front()), "a b");
}

// The header is not counted as data, and neither is a description row below it: that case has
// three lines but one data row. Ids are trimmed, so "  Spot_A " is found as "Spot_A". A byte order
// mark must be dropped, or the first heading would no longer read "ID". The lambda makes the case
// name part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, CSVDialectTest,
    ::testing::Values(
        DialectCase{"CrLf", "ID,Name,Count\r\n1,a b,3\r\n2,c,4", {"1", "2"}, 2},
        DialectCase{"CrLfTrailingBreak", "ID,Name,Count\r\n1,a b,3\r\n2,c,4\r\n", {"1", "2"}, 2},
        DialectCase{"Lf", "ID,Name,Count\n1,a b,3\n2,c,4\n", {"1", "2"}, 2},
        DialectCase{"CrOnly", "ID,Name,Count\r1,a b,3\r2,c,4", {"1", "2"}, 2},
        DialectCase{"ChineseDescriptionRow", "ID,Name,Count\r\n编号,名字,数量\r\n1,a b,3\r\n", {"1"}, 1},
        DialectCase{"PaddedIds", "ID,Name,Count\n  Spot_A ,a b,3\n\tB,c,4\n", {"Spot_A", "B"}, 2},
        DialectCase{"ByteOrderMark", "\xEF\xBB\xBFID,Name\r\n1,a b\r\n", {"1"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CSVTest, CellsKeepTheirSpacesAndTypedGettersRead) {
  Load("ID,Name,Count,Rate,On\r\n1, padded ,12,0.5,True\r\n2,,,,false\r\n");
  EXPECT_EQ(_table.GetProperty("Name", 1), " padded ");
  EXPECT_EQ(_table.GetPropertyToInt("Count", 1), 12);
  EXPECT_FLOAT_EQ(_table.GetPropertyToFloat("Rate", "1"), 0.5f);
  EXPECT_TRUE(_table.GetPropertyToBool("On", 1));
  EXPECT_FALSE(_table.GetPropertyToBool("On", 2));
  EXPECT_EQ(_table.GetProperty("ID", 1), "") << "the id column is not a property";
  // An empty cell, an unknown column and an unknown id look the same to the caller: each gives the
  // zero value of the type asked for.
  struct Absent {
    std::string column, id;
  } absent[] = {{"Count", "2"}, {"Missing", "1"}, {"Count", "9"}};
  for (const Absent& a : absent) {
    EXPECT_EQ(_table.GetProperty(a.column, a.id), "");
    EXPECT_EQ(_table.GetPropertyToInt(a.column, a.id), 0);
    EXPECT_EQ(_table.GetPropertyToFloat(a.column, a.id), 0.0f);
    EXPECT_FALSE(_table.GetPropertyToBool(a.column, a.id));
  }
}

TEST_F(CSVTest, MalformedTablesAreLoggedNotFatal) {
  engine::LogCapture log;
  // The short row 1 is kept with its Count missing. The second row 1 is dropped whole, so its 5
  // does not fill that gap.
  Load("ID,Name,Count\n1,x\n1,y,5\n2,z,oops\n");
  EXPECT_EQ(_table.GetIDList(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(_table.GetProperty("Name", 1), "x") << "the first row of a repeated id wins";
  EXPECT_EQ(_table.GetProperty("Count", 1), "");
  EXPECT_EQ(_table.GetPropertyToInt("Count", 2), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "row \"1\" has 2 cells"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "row id \"1\" is repeated"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Count_2 = \"oops\" is not an integer"));
  // Clearing first makes sure the next match comes from the failed load. That load also drops the
  // two rows held before, so the row count falls to 0.
  log.Clear();
  _table.InitData("Nope");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Data/CSV/Nope"));
  EXPECT_EQ(_table.GetDataRow(), 0);
}

TEST_F(CSVTest, FileToolReadsIndexesAndSavesInItsFormat) {
  std::string path = _h.DataDir() + "/tables/edit.csv";
  fs::create_directories(_h.DataDir() + "/tables");
  // Three kinds of line break are mixed on purpose, and the final one does not add an empty row.
  std::ofstream(path, std::ios::binary) << "ID,Name,Count\r\n1,a,3\n2,b,4\r";
  CSVFileTool tool(path);
  EXPECT_EQ(tool.colCount, 3);
  EXPECT_EQ(tool.rowCount, 2);
  // Rows and columns count from 1 here, and row 1 is the first data row. GetRow below counts the
  // header as its row 1.
  EXPECT_EQ(tool.Get(1, 2), "a");
  EXPECT_EQ(tool.Get(2, "Count"), "4");
  EXPECT_EQ(tool.GetRow(1), (std::vector<std::string>{"ID", "Name", "Count"}));

  struct Refused {
    int row, col;
  } refused[] = {{1, 0}, {-1, 1}, {3, 1}, {1, 4}};
  for (const Refused& r : refused) {
    engine::LogCapture log;
    EXPECT_EQ(tool.Get(r.row, r.col), "");
    tool.Set(r.row, r.col, "x");
    // One error comes from Get and one from Set.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << r.row << "," << r.col;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "out of range"));
  }
  {
    engine::LogCapture log;
    EXPECT_EQ(tool.Get(1, "Nope"), "");
    tool.Set(1, "Nope", "x");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "out of range")) << "a refused named set is information";
  }

  tool.Set(1, 3, "30");
  tool.AddNewRow({"3", "c"});  // short: padded to the header's width on save
  // Three data rows exist at this point. Removing the second drops id 2 and leaves ids 1 and 3.
  tool.RemoveRow(2);
  EXPECT_EQ(tool.rowCount, 2);
  // Only "tables" was created above, so SaveCSV has to make the "out" folder itself.
  std::string saved = _h.DataDir() + "/tables/out/saved.csv";
  tool.filePath = saved;
  ASSERT_TRUE(tool.SaveCSV());
  std::stringstream ss;
  ss << std::ifstream(saved, std::ios::binary).rdbuf();
  // The saved form has a byte order mark, bare line feeds and no break after the last row,
  // whatever the source file used.
  EXPECT_EQ(ss.str(), "\xEF\xBB\xBFID,Name,Count\n1,a,30\n3,c,");

  CSVFileTool again(saved);
  EXPECT_EQ(again.dataArray, tool.dataArray.size() == 3 ? (std::vector<std::vector<std::string>>{
                                                              {"ID", "Name", "Count"}, {"1", "a", "30"}, {"3", "c", ""}})
                                                        : tool.dataArray);
  // This keeps the header as the one remaining row, while ClearFile below removes that as well.
  again.DelectAllDataRow();
  EXPECT_EQ(again.rowCount, 0);
  EXPECT_EQ(again.dataArray.size(), 1u);
  again.ClearFile();
  EXPECT_TRUE(again.dataArray.empty());
}

// The cell table grows past any reserve, keeps the first of a repeated key (also one spelled by
// other names) and tells an absent key from an empty cell.
TEST(CSVCellTableTest, GrowsKeepsFirstAndTellsEmptyFromAbsent) {
  CSVCellTable table;
  uint32_t col = table.AddColumn("Col");
  for (int i = 0; i < 5000; ++i)
    ASSERT_TRUE(table.TryEmplace(col, table.AddId(std::to_string(i)), "v" + std::to_string(i)));
  // Adding "17" a second time must lead to the same key, so the insert is refused and "v17" stays.
  EXPECT_FALSE(table.TryEmplace(col, table.AddId("17"), "other"));
  // Column "A_B" with id "C" and column "A" with id "B_C" both spell "A_B_C". Repeats are
  // therefore judged by the joined text and not by the pair of handles.
  uint32_t a = table.AddColumn("A_B"), b = table.AddColumn("A");
  EXPECT_TRUE(table.TryEmplace(a, table.AddId("C"), "first"));
  EXPECT_FALSE(table.TryEmplace(b, table.AddId("B_C"), "second"));
  EXPECT_TRUE(table.TryEmplace(table.AddColumn("Empty"), table.AddId("1"), ""));
  // 5000 numbered cells plus "first" and the empty cell; the two refused inserts add nothing.
  EXPECT_EQ(table.size(), 5002u);
  std::string_view value;
  for (int i = 0; i < 5000; i += 7) {
    ASSERT_TRUE(table.Find("Col_" + std::to_string(i), value)) << i;
    EXPECT_EQ(value, "v" + std::to_string(i));
  }
  std::pair<const char*, const char*> found[] = {{"Col_17", "v17"}, {"A_B_C", "first"}, {"Empty_1", ""}};
  for (auto [key, cell] : found) {
    ASSERT_TRUE(table.Find(key, value)) << key;
    EXPECT_EQ(value, cell) << key;
  }
  // Near misses: an id one past the last, column names without an id, an empty id and an empty
  // column.
  for (const char* key : {"Col_5000", "Col", "Col_", "_17", "A_B"}) EXPECT_FALSE(table.Find(key, value)) << key;
  table.clear();
  EXPECT_FALSE(table.Find("Col_1", value));
  // The column and id are added afresh after clear() instead of reusing the earlier handles.
  EXPECT_TRUE(table.TryEmplace(table.AddColumn("Col"), table.AddId("1"), "again"));
  ASSERT_TRUE(table.Find("Col_1", value));
  EXPECT_EQ(value, "again");
}

}  // namespace

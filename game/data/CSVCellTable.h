#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cells of a text table keyed by "<column>_<row id>": an open-addressing hash table over
// one character block holding each column name and row id once and every value. A 10,000-row
// table holds some 70,000 cells; a node and a key string per cell made parsing it slower than
// reading the file.
class CSVCellTable {
public:
  // Drops every column, id and cell and keeps the memory.
  void clear();
  // Room for `cells` cells and `chars` characters of names, ids and values without regrowing.
  void reserve(size_t cells, size_t chars);
  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

  // Column and row names are stored once; cells refer to them by the returned index.
  uint32_t AddColumn(std::string_view name);
  uint32_t AddId(std::string_view id);
  // Adds the cell `column` + "_" + `id` unless that key is present; false when it was.
  bool TryEmplace(uint32_t column, uint32_t id, std::string_view value);
  // The cell stored under `key`; false when there is none.
  bool Find(std::string_view key, std::string_view& value) const;

private:
  struct Name {
    uint32_t _offset;  // into _chars
    uint32_t _length;  // bytes
    uint32_t _hash;    // of the name, for columns followed by "_"
  };
  struct Entry {
    uint32_t _column;       // index into _columns
    uint32_t _id;           // index into _ids
    uint32_t _valueOffset;  // into _chars
    uint32_t _valueLength;  // bytes
  };
  struct Slot {
    uint32_t _hash;   // of the key
    uint32_t _entry;  // index into _entries + 1; 0 marks an empty slot
  };

  std::string_view Text(const Name& n) const { return std::string_view(_chars).substr(n._offset, n._length); }
  bool KeyIs(const Entry& e, std::string_view key) const;
  uint32_t AddName(std::vector<Name>& names, std::string_view name, uint32_t hash);
  void Rehash(size_t slots);

  std::string _chars;            // names, ids and values, back to back
  std::vector<Name> _columns;    // column names
  std::vector<Name> _ids;        // row ids
  std::vector<Entry> _entries;   // in insertion order
  std::vector<Slot> _slots;      // power-of-two count, at most three quarters full
};

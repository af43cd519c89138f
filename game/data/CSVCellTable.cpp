/*
 * Stores cells in an open-addressing hash table whose text all sits in one character block.
 * AddColumn and AddId append names and hand out indices, TryEmplace turns two indices and a value
 * into a cell, and Find goes from a full key back to the value. Both paths must arrive at the same
 * hash: a column's stored hash already covers its name and the underscore, and is carried on over
 * the id. Names and values are held as offsets, so the block can regrow without breaking them.
 */
#include "game/data/CSVCellTable.h"

namespace {

// FNV-1a, so a key's hash continues its column's; mixed before use because FNV's low bits are
// weak and the low bits pick the slot.
constexpr uint32_t kHashSeed = 2166136261u;
uint32_t HashAppend(uint32_t h, std::string_view s) {
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}
uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  return h ^ (h >> 16);
}

}  // namespace

void CSVCellTable::clear() {
  _chars.clear();
  _columns.clear();
  _ids.clear();
  _entries.clear();
  for (Slot& s : _slots) s = Slot{0, 0};
}

void CSVCellTable::reserve(size_t cells, size_t chars) {
  _chars.reserve(chars);
  _entries.reserve(cells);
  // 100 cells take 256 slots, because 128 slots reach the three-quarter limit at 96.
  size_t slots = 16;
  while (slots * 3 < cells * 4) slots *= 2;
  if (slots > _slots.size()) Rehash(slots);
}

uint32_t CSVCellTable::AddName(std::vector<Name>& names, std::string_view name, uint32_t hash) {
  names.push_back(Name{uint32_t(_chars.size()), uint32_t(name.size()), hash});
  _chars.append(name);
  return uint32_t(names.size() - 1);
}

uint32_t CSVCellTable::AddColumn(std::string_view name) {
  return AddName(_columns, name, HashAppend(HashAppend(kHashSeed, name), "_"));
}

uint32_t CSVCellTable::AddId(std::string_view id) { return AddName(_ids, id, 0); }

// The length test comes first, so that reading the byte at the underscore's place stays inside the
// key.
bool CSVCellTable::KeyIs(const Entry& e, std::string_view key) const {
  const Name& column = _columns[e._column];
  const Name& id = _ids[e._id];
  return key.size() == size_t(column._length) + 1 + id._length && key.substr(0, column._length) == Text(column) &&
         key[column._length] == '_' && key.substr(column._length + 1) == Text(id);
}

// The count must be a power of two for the mask to work. Stored hashes are reused, so no key text
// is read again.
void CSVCellTable::Rehash(size_t slots) {
  std::vector<Slot> old;
  old.swap(_slots);
  _slots.assign(slots, Slot{0, 0});
  size_t mask = slots - 1;
  for (const Slot& s : old) {
    if (s._entry == 0) continue;
    size_t i = s._hash & mask;
    while (_slots[i]._entry != 0) i = (i + 1) & mask;
    _slots[i] = s;
  }
}

bool CSVCellTable::TryEmplace(uint32_t column, uint32_t id, std::string_view value) {
  // With 16 slots the 13th cell doubles the table (13 * 4 > 16 * 3). This also keeps an empty slot
  // in reach, which is what ends the probe loops here and in Find.
  if ((_entries.size() + 1) * 4 > _slots.size() * 3) Rehash(_slots.empty() ? 16 : _slots.size() * 2);
  const Name& c = _columns[column];
  const Name& i = _ids[id];
  uint32_t hash = Mix(HashAppend(c._hash, Text(i)));
  size_t mask = _slots.size() - 1;
  size_t slot = hash & mask;
  for (; _slots[slot]._entry != 0; slot = (slot + 1) & mask) {
    const Entry& e = _entries[_slots[slot]._entry - 1];
    if (_slots[slot]._hash != hash) continue;
    // Same names, or names that spell the same key ("a_b" + "c" against "a" + "b_c").
    if ((e._column == column && e._id == id) || KeyIs(e, std::string(Text(c)) + "_" + std::string(Text(i))))
      return false;
  }
  _entries.push_back(Entry{column, id, uint32_t(_chars.size()), uint32_t(value.size())});
  _chars.append(value);
  _slots[slot] = Slot{hash, uint32_t(_entries.size())};
  return true;
}

bool CSVCellTable::Find(std::string_view key, std::string_view& value) const {
  if (_slots.empty()) return false;
  uint32_t hash = Mix(HashAppend(kHashSeed, key));
  size_t mask = _slots.size() - 1;
  for (size_t slot = hash & mask; _slots[slot]._entry != 0; slot = (slot + 1) & mask) {
    if (_slots[slot]._hash != hash) continue;
    const Entry& e = _entries[_slots[slot]._entry - 1];
    if (!KeyIs(e, key)) continue;
    // The view points into the character block, so it is good only until the table next changes.
    value = std::string_view(_chars).substr(e._valueOffset, e._valueLength);
    return true;
  }
  return false;
}

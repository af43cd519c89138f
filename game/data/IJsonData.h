#pragma once
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/core/SingletonBase.h"
#include "game/data/DesCode.h"
#include "game/data/FileTool.h"

// A service backed by one JSON file in the persistent data folder, optionally DES-encrypted.
// A file that exists but cannot be read back is moved aside (".corrupt") and the record
// starts anew, so a damaged save is never overwritten and never stops the game.
template <class T>
class IJsonData : public SingletonBase<T> {
public:
  static constexpr const char* path = "Data/JSON/";  // declared folder; file names are used without it

  std::string DataFileName;          // relative to FileTool::RootPath()
  bool IsCreateAnotherData = false;  // false: memory only
  bool IsEncryptData = false;        // the file holds DES text
  std::string jsonStr;               // the JSON text last read or created

  // Opens the record's file: its text, or "{}" (written at once) when there is none.
  std::string InitData(const std::string& fileName, bool isCreateAnotherData, bool isEncryptData) {
    DataFileName = fileName;
    IsCreateAnotherData = isCreateAnotherData;
    IsEncryptData = isEncryptData;
    if (!isCreateAnotherData) return jsonStr = "{}";
    FileTool::DeleteStaleTemporaries(fileName);
    if (!FileTool::IsFileExists(fileName)) return StartNew();
    std::optional<std::string> text = FileTool::ReadAllFile(fileName);
    if (!text) return SetAside("cannot be read");
    if (isEncryptData) {
      text = DesCode::DecryptDES(*text, DesCode::PassWord());
      if (!text) return SetAside("cannot be decrypted");
    }
    return jsonStr = *text;
  }
  // Makes the file anew from `json`.
  std::string InitData(const std::string& fileName, const std::string& json, bool isEncryptData) {
    DataFileName = fileName;
    IsEncryptData = isEncryptData;
    IsCreateAnotherData = true;
    jsonStr = json;
    Write(json);
    return jsonStr;
  }
  std::string InitData(const std::string& fileName, const char* json, bool isEncryptData) {
    return InitData(fileName, std::string(json), isEncryptData);
  }
  // Reads the file as plain text, without file backing for later saves.
  std::string InitData(const std::string& fileName) {
    DataFileName = fileName;
    IsCreateAnotherData = false;
    IsEncryptData = false;
    jsonStr = FileTool::ReadAllFile(fileName).value_or("");
    return jsonStr;
  }

  // Writes `json` to the file (encrypted when asked); does nothing for memory-only records.
  virtual bool SaveData(const std::string& json) {
    if (!IsCreateAnotherData) return false;
    return Write(json);
  }

protected:
  // The text read could not be turned into a record: keeps the file aside and starts anew.
  // When the file cannot be moved the record stays memory-only, so it is not overwritten.
  std::string SetAside(const std::string& why) {
    std::string file = FileTool::RootPath() + DataFileName;
    std::string kept = FileTool::MoveAside(DataFileName);
    if (kept.empty()) {
      engine::Log::Error("Save file \"" + file + "\" " + why +
                         "; starting from defaults and leaving it untouched (progress is not saved this run)");
      IsCreateAnotherData = false;
      return jsonStr = "{}";
    }
    engine::Log::Error("Save file \"" + file + "\" " + why + "; kept as \"" + FileTool::RootPath() + kept +
                       "\", starting from defaults");
    return StartNew();
  }

private:
  std::string StartNew() {
    jsonStr = "{}";
    Write(jsonStr);
    return jsonStr;
  }
  bool Write(const std::string& json) {
    if (!IsEncryptData) return FileTool::createORwriteFile(DataFileName, json);
    std::optional<std::string> cipher = DesCode::EncryptDES(json, DesCode::PassWord());
    if (!cipher) {
      engine::Log::Error("Save file \"" + FileTool::RootPath() + DataFileName + "\": encryption failed; not written");
      return false;
    }
    return FileTool::createORwriteFile(DataFileName, *cipher);
  }
};

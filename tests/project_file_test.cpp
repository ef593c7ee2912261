// The project file: its bytes, the checked write with its backup, the version rules
// with the upgrade of older record layouts, and damaged files.
#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/project_tables.h"
#include "data/table_storage.h"
#include "support/data_fixture.h"
#include "support/files.h"
#include "workspace/project_file.h"

namespace takeoff::testing {
namespace {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgCaption;
using platform::MsgIcon;
using workspace::ProjectFile;
using data::ProjectState;

// Reads the four bytes from `at` as a little-endian signed 32-bit value, low byte first: bytes 07
// 00 00 00 give 7 and FC FF FF FF give -4. It does not check bounds, so callers first assert that
// the string is long enough.
std::int32_t Int32At(const std::string& s, std::size_t at) {
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// The inverse of Int32At: appends v as four little-endian bytes, so that -4 becomes FC FF FF FF
// and reads back as -4.
void PutInt32(std::string& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A project file put together field by field, so that cases can get any field wrong.
struct RawProject {
  // The property lines, each already ending in CRLF, written right after the L field.
  std::string Header;
  std::int32_t Length = 0;  // the L field
  std::int32_t Counter = 0;
  // One size field per table, in file order; the constructor derives them from the table bytes.
  std::array<std::int32_t, 5> SizeFields{};
  // A single byte after the size fields; the reader refuses 0, 1, 6 and 255 and upgrades 2 to 4.
  std::uint8_t Version = 5;
  std::array<std::string, 5> Tables;
  std::string After;  // bytes after the last table

  // Built unchanged, the object decodes like a file the writer made: DecodeProjectFile on
  // good.File() returns the same properties and tables.
  RawProject(std::string header, std::array<std::string, 5> tables, std::uint8_t version)
      : Header(std::move(header)), Length(static_cast<std::int32_t>(Header.size())), Version(version),
        Tables(std::move(tables)) {
    for (std::size_t i = 0; i < 5; ++i) SizeFields[i] = static_cast<std::int32_t>(Tables[i].size());
    // The record table's field carries the same addition that WritesTheContainerAndReadsItBack
    // finds in files the writer produces.
    SizeFields[1] += 7570385;
  }

  // Layout: L, header, counter, five sizes, version byte, the tables, then After. The fixed part
  // before the tables is 4 + L + 4 + 20 + 1 = 29 + L bytes.
  std::string Decompressed() const {
    std::string out;
    PutInt32(out, Length);
    out += Header;
    PutInt32(out, Counter);
    for (std::int32_t s : SizeFields) PutInt32(out, s);
    out += static_cast<char>(Version);
    for (const std::string& t : Tables) out += t;
    return out + After;
  }
  std::string File() const { return Deflate(Decompressed()); }
};

// In the same order as TableBytes and the file's tables, so index i pairs working file i with
// table i.
const char* const kWorkingFiles[] = {data::kNodeFile, data::kRecordFile, data::kOpeningFile, data::kPlacementFile,
                                     data::kVariableFile};

// The fixture's project gets one opening "M1", one placement, one variable, six properties and key
// counter 7. Reads that fail must leave all of these untouched.
class ProjectFileTest : public DataFixture {
protected:
  ProjectFileTest() {
    md.DataWindows.Append();
    md.DataWindows.SetAsString(md.DataWindows.FieldNo("Name"), "M1");
    md.DataWindows.SetAsString(md.DataWindows.FieldNo("S"), "2.1");
    md.DataWindows.Post();
    Place("M1", 2, 0);
    AddVariable(G("墙厚"), "0.24");
    state.Properties = {G("一号楼"), G("城南路"), "", G("某建设公司"), G("张 三"), ""};
    state.KeyCounter = 7;
  }

  std::string ProjectPath() const { return (folder.Path / "house.mfz").string(); }
  // The backup sits beside the project under the same stem with the extension ".~mf".
  std::string BackupPath() const { return (folder.Path / "house.~mf").string(); }
  std::filesystem::path Working(const char* name) const { return folder.Path / name; }

  // The five tables in file order: nodes, records, openings, placements, variables.
  std::array<std::string, 5> TableBytes() {
    return {md.CDataSet1.SaveToBytes(), md.dataCDataset.SaveToBytes(), md.DataWindows.SaveToBytes(),
            md.DataSetWin.SaveToBytes(), md.DataSetVal.SaveToBytes()};
  }

  // Marks every working file so that a test can tell whether a read replaced it.
  void MarkWorkingFiles() {
    // Writes "kept " plus the file's name into each working file, so any replacement by a read
    // shows.
    for (const char* f : kWorkingFiles) WriteAll(Working(f), std::string("kept ") + f);
  }
  void ExpectWorkingFilesKept() {
    for (const char* f : kWorkingFiles) EXPECT_EQ(ReadAll(Working(f)), std::string("kept ") + f) << f;
  }
  // Nothing half-written is left beside the project or the working files.
  void ExpectNoLeftovers() {
    // Names holding ".~wr" or ".~rd" would be temporary files that a write or a read left behind.
    for (const auto& e : std::filesystem::directory_iterator(folder.Path)) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(name.find(".~wr"), std::string::npos) << name;
      EXPECT_EQ(name.find(".~rd"), std::string::npos) << name;
    }
  }

  // Declared before `file`, which holds it by reference, so it is constructed first.
  ProjectState state;
  ProjectFile file{md, state};
};

// ---------------------------------------------------------------------------
// Writing and reading back

TEST_F(ProjectFileTest, WritesTheContainerAndReadsItBack) {
  // A fresh project has only a name and five empty lines; both it and the full fixture properties
  // go through the same write-and-read round.
  const std::array<std::string, 6> fresh = {G("新建工程"), "", "", "", "", ""};
  for (const auto& properties : {fresh, state.Properties}) {
    SCOPED_TRACE(properties[0]);
    state.Properties = properties;
    // Both flags are set so that a successful write is seen to clear both.
    state.Modified = app.Modified = true;
    ASSERT_TRUE(file.Write(ProjectPath()));
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_FALSE(state.Modified);
    EXPECT_FALSE(app.Modified);
    // After each good write the backup is byte-for-byte the project file.
    EXPECT_EQ(ReadAll(BackupPath()), ReadAll(ProjectPath()));

    const std::string packed = ReadAll(ProjectPath());
    ASSERT_GE(packed.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // a zlib stream
    // 0x78 0x01 is the zlib header for the lowest compression level.
    EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x01);  // at the fastest level
    const std::string raw = Inflate(packed);
    std::string header;
    for (const std::string& line : properties) header += line + "\r\n";
    // For the fresh case the header is the name, CRLF, then five bare CRLFs; L is its byte count.
    const std::size_t L = header.size();
    // 29 bytes of fixed fields: length 4, counter 4, five sizes 20, version 1.
    ASSERT_GE(raw.size(), L + 29);
    EXPECT_EQ(Int32At(raw, 0), static_cast<std::int32_t>(L));
    EXPECT_EQ(raw.substr(4, L), header);
    // The counter sits right after the header, the sizes start at 8 + L, and the version byte is
    // at 28 + L.
    EXPECT_EQ(Int32At(raw, 4 + L), 7);
    EXPECT_EQ(static_cast<unsigned char>(raw[28 + L]), 5);

    const std::array<std::string, 5> tables = TableBytes();
    std::size_t at = 29 + L;
    for (std::size_t i = 0; i < 5; ++i) {
      const std::int32_t field = Int32At(raw, 8 + L + 4 * i);
      // Only the record table's field (i == 1) carries the 7570385 addition; the others hold the
      // plain byte count.
      EXPECT_EQ(field, static_cast<std::int32_t>(tables[i].size() + (i == 1 ? 7570385 : 0))) << i;
      EXPECT_EQ(raw.substr(at, tables[i].size()), tables[i]) << i;
      at += tables[i].size();
    }
    // Nothing may follow the last table.
    EXPECT_EQ(raw.size(), at);

    // Read back into a fresh state over other working files.
    MarkWorkingFiles();
    ProjectState back;
    // Starting from 0 shows that Read sets the version from the file.
    back.Version = 0;
    ProjectFile(md, back).Read(ProjectPath());
    EXPECT_EQ(back.Properties, properties);
    EXPECT_EQ(back.KeyCounter, 7);
    EXPECT_EQ(back.Version, 5);
    struct stat st {};
    ASSERT_EQ(stat(std::filesystem::path(ProjectPath()).c_str(), &st), 0);
    // LastModified comes from the project file's modification time, not the time of reading.
    EXPECT_EQ(back.LastModified, st.st_mtime);
    // Reading replaces each marked working file with exactly the table bytes from the file.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(ReadAll(Working(kWorkingFiles[i])), tables[i]) << i;
    ExpectNoLeftovers();
  }

  // The last read left the fixture's records (R1 to R5) in the record working file, with AbsId
  // filled.
  Table records;
  records.LoadFromFile(Working(data::kRecordFile).string());
  ASSERT_EQ(records.RecordCount(), 5);
  records.Last();
  EXPECT_EQ(records.AsString(records.FieldNo("Name")), "R5");
  EXPECT_EQ(records.AsInteger(records.FieldNo("AbsId")), 5);
}

// A record left in Edit is posted before saving: the table is back in Browse and the file holds
// the typed "42".
TEST_F(ProjectFileTest, PendingRowIsPostedBeforeSaving) {
  md.dataCDataset.Last();
  md.dataCDataset.Edit();
  md.dataCDataset.SetAsString(R("BDS"), "42");
  ASSERT_TRUE(file.Write(ProjectPath()));
  EXPECT_EQ(md.dataCDataset.State(), TableState::Browse);
  const data::TableImage img = data::DecodeTable(ReadAll(Working(data::kRecordFile)));
  const int bds = md.dataCDataset.FieldNo("BDS");
  EXPECT_EQ(data::CellText(img.Rows.back()[static_cast<std::size_t>(bds)]), "42");
}

// When the record table is bound to another file, Write returns false with no message and creates
// no project file.
TEST_F(ProjectFileTest, RecordsBoundElsewhereAreNotWritten) {
  md.dataCDataset.SetFileName((folder.Path / "other.tmp").string());
  EXPECT_FALSE(file.Write(ProjectPath()));
  EXPECT_TRUE(host.Messages.empty());
  EXPECT_FALSE(std::filesystem::exists(ProjectPath()));
}

// A failed write leaves the last good file and its backup as they were.
TEST_F(ProjectFileTest, FailedWriteKeepsFileAndBackup) {
  struct Case {
    const char* What;
    std::function<void()> Break;
  };
  // FailWriteAfter makes the write fail after that many bytes; 0 fails before the first byte.
  const Case cases[] = {
      {"disk full at once", [this] { file.FailWriteAfter = 0; }},
      {"disk full after a few bytes", [this] { file.FailWriteAfter = 20; }},
      {"a closed table without its working file",
       [this] {
         // A closed table whose working file is gone cannot supply its bytes to the write.
         md.DataSetVal.Close();
         std::filesystem::remove(Working(data::kVariableFile));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Undoes the previous case's breakage so that the good write succeeds: no failure point, and
    // the variable table reopened.
    file.FailWriteAfter.reset();
    if (!md.DataSetVal.Active()) md.DataSetVal.LoadFromFile();
    ASSERT_TRUE(file.Write(ProjectPath()));
    const std::string good = ReadAll(ProjectPath());
    ASSERT_EQ(ReadAll(BackupPath()), good);

    // Typing a formula marks the application modified, as the next assertion requires.
    TypeFormula("9");  // a change not yet written
    state.Modified = true;
    ASSERT_TRUE(app.Modified);
    host.Messages.clear();
    c.Break();
    // A failed write shows one warning and keeps both modified flags. It leaves the writing flag
    // off and calculation enabled, and changes neither the file nor its backup.
    EXPECT_FALSE(file.Write(ProjectPath()));
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text, G("文件存盘错误，请重试或用备份文件恢复！"));
    EXPECT_EQ(host.Messages[0].Caption, MsgCaption::Tip);
    EXPECT_EQ(host.Messages[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(host.Messages[0].Buttons, MsgButtons::Ok);
    EXPECT_TRUE(state.Modified);
    EXPECT_TRUE(app.Modified);
    EXPECT_FALSE(file.Writing());
    EXPECT_TRUE(md.CalcEnabled);
    EXPECT_EQ(ReadAll(ProjectPath()), good);
    EXPECT_EQ(ReadAll(BackupPath()), good);
    ExpectNoLeftovers();
    host.Messages.clear();
  }
}

// ---------------------------------------------------------------------------
// Versions

TEST_F(ProjectFileTest, VersionsThisProgramCannotReadAreRefused) {
  // Versions 0 and 1 get the "older" message and versions 6 and 255 the "newer" one.
  const std::string older = G("该文件为2.0以前早期版本，请用相应早期版本打开！");
  const std::string newer = G("该文件为新版本，请将软件升级后使用！");
  const struct {
    std::uint8_t Version;
    const std::string& Message;
  } cases[] = {{0, older}, {1, older}, {6, newer}, {255, newer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Version));
    // Another name and counter 99, so that any part of the refused file applied to the state would
    // show.
    RawProject raw(G("别的工程\r\n\r\n\r\n\r\n\r\n\r\n"), TableBytes(), c.Version);
    raw.Counter = 99;
    WriteAll(ProjectPath(), raw.File());
    MarkWorkingFiles();
    host.Messages.clear();
    // Refusal shows the message and then throws Abort. State and working files stay as the fixture
    // left them.
    EXPECT_THROW(file.Read(ProjectPath()), data::Abort);
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text, c.Message);
    EXPECT_EQ(host.Messages[0].Caption, MsgCaption::Tip);
    EXPECT_EQ(host.Messages[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(host.Messages[0].Buttons, MsgButtons::Ok);
    EXPECT_EQ(state.Properties[0], G("一号楼"));
    EXPECT_EQ(state.KeyCounter, 7);
    EXPECT_EQ(state.Version, 5);
    ExpectWorkingFilesKept();
    ExpectNoLeftovers();
  }
}

// Builds files of versions 2 to 4 whose record table lacks TU, TH and AbsId.
class OlderFileTest : public ProjectFileTest {
protected:
  // The record table as files before TU, TH and AbsId kept it, with two records.
  std::string OldRecords(const std::vector<data::FieldDef>& extra = {}) {
    // Keeps every stored field of the current record layout except TU, TH and AbsId; calculated
    // fields are not stored, so they are left out.
    std::vector<data::FieldDef> defs;
    for (const data::FieldDef& f : data::RecordFields())
      if (!f.Calculated && f.Name != "TU" && f.Name != "TH" && f.Name != "AbsId") defs.push_back(f);
    defs.insert(defs.end(), extra.begin(), extra.end());
    Table old;
    old.SetFieldDefs(defs);
    old.CreateDataSet();
    // Each row gives Id, Name, BDS and DW; Parent is set to 1 for both.
    const std::vector<std::array<std::string, 4>> rows = {{"1", "R1", "2*3", "m2"}, {"2", G("墙"), "1.5", ""}};
    for (const auto& r : rows) {
      old.Append();
      old.SetAsString(old.FieldNo("Parent"), "1");
      old.SetAsString(old.FieldNo("Id"), r[0]);
      old.SetAsString(old.FieldNo("Name"), r[1]);
      old.SetAsString(old.FieldNo("BDS"), r[2]);
      old.SetAsString(old.FieldNo("DW"), r[3]);
      old.Post();
    }
    return old.SaveToBytes();
  }

  // Puts the old records in table slot 1 and sets counter 3, so the read's result is told apart
  // from the fixture's 7.
  std::string OlderFile(std::uint8_t version, const std::string& records) {
    std::array<std::string, 5> tables = TableBytes();
    tables[1] = records;
    RawProject raw(G("旧工程\r\n\r\n\r\n\r\n\r\n\r\n"), tables, version);
    raw.Counter = 3;
    return raw.File();
  }

  std::string UpgradeQuestion() {
    return G("    该文件为早期版本格式，编辑保存后将转换为新版本格式，部分功能将在该文件中无法使用，\r\r且转换后只能用2.14版以上的软件打开，是否确定转换为新版格式？");
  }
};

// Each version, answered Yes, is read into the state with its own version number kept. The record
// working file is rewritten in the current stored layout: TU stays null and AbsId gets 1 and 2.
TEST_F(OlderFileTest, AgreedUpgradeRewritesRecordsInTheCurrentLayout) {
  const struct {
    std::uint8_t Version;
    bool OpeningsFromFile;
  } cases[] = {{4, true}, {3, false}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Version));
    WriteAll(ProjectPath(), OlderFile(c.Version, OldRecords()));
    MarkWorkingFiles();
    host.Messages.clear();
    host.Answer(MsgAnswer::Yes);
    file.Read(ProjectPath());
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text, UpgradeQuestion());
    EXPECT_EQ(host.Messages[0].Caption, MsgCaption::Warning);
    EXPECT_EQ(host.Messages[0].Icon, MsgIcon::Question);
    EXPECT_EQ(host.Messages[0].Buttons, MsgButtons::YesNo);
    EXPECT_EQ(state.Version, c.Version);
    EXPECT_EQ(state.Properties[0], G("旧工程"));
    EXPECT_EQ(state.KeyCounter, 3);

    Table current;
    current.SetFieldDefs(data::RecordFields());
    Table records;
    records.LoadFromFile(Working(data::kRecordFile).string());
    EXPECT_EQ(records.StoredFieldDefs(), current.StoredFieldDefs());
    ASSERT_EQ(records.RecordCount(), 2);
    records.First();
    EXPECT_EQ(records.AsString(records.FieldNo("Name")), "R1");
    EXPECT_EQ(records.AsString(records.FieldNo("BDS")), "2*3");
    EXPECT_EQ(records.AsString(records.FieldNo("DW")), "m2");
    EXPECT_TRUE(records.IsNull(records.FieldNo("TU")));
    EXPECT_EQ(records.AsInteger(records.FieldNo("AbsId")), 1);
    records.Next();
    EXPECT_EQ(records.AsString(records.FieldNo("Name")), G("墙"));
    EXPECT_EQ(records.AsInteger(records.FieldNo("Id")), 2);
    EXPECT_EQ(records.AsInteger(records.FieldNo("AbsId")), 2);

    // Version 4 takes openings and placements from the file (the fixture's one row each); versions
    // 3 and 2 get empty tables that still have fields.
    for (const char* f : {data::kOpeningFile, data::kPlacementFile}) {
      const data::TableImage img = data::DecodeTable(ReadAll(Working(f)));
      EXPECT_EQ(img.Rows.size(), c.OpeningsFromFile ? 1u : 0u) << f;
      EXPECT_FALSE(img.Fields.empty()) << f;
    }
    // The variable table comes from the file in every version: the fixture's one variable.
    EXPECT_EQ(data::DecodeTable(ReadAll(Working(data::kVariableFile))).Rows.size(), 1u);
    ExpectNoLeftovers();
  }
}

// Answering No throws Abort after the one question. It leaves the file, the working files and the
// state exactly as they were.
TEST_F(OlderFileTest, DeclinedUpgradeChangesNothing) {
  const std::string bytes = OlderFile(4, OldRecords());
  WriteAll(ProjectPath(), bytes);
  MarkWorkingFiles();
  host.Answer(MsgAnswer::No);
  EXPECT_THROW(file.Read(ProjectPath()), data::Abort);
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].Text, UpgradeQuestion());
  EXPECT_EQ(ReadAll(ProjectPath()), bytes);
  ExpectWorkingFilesKept();
  EXPECT_EQ(state.Properties[0], G("一号楼"));
  EXPECT_EQ(state.Version, 5);
  ExpectNoLeftovers();
}

// An old field that the current layout does not know makes the upgrade throw TableError before any
// working file or the state changes.
TEST_F(OlderFileTest, OldFieldUnknownToTheCurrentLayoutStopsTheUpgrade) {
  data::FieldDef extra;
  extra.Name = "Gone";
  extra.Type = data::FieldType::Int32;
  WriteAll(ProjectPath(), OlderFile(4, OldRecords({extra})));
  MarkWorkingFiles();
  host.Answer(MsgAnswer::Yes);
  EXPECT_THROW(file.Read(ProjectPath()), data::TableError);
  ExpectWorkingFilesKept();
  EXPECT_EQ(state.Version, 5);
  ExpectNoLeftovers();
}

// ---------------------------------------------------------------------------
// Damaged files

TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndReplaceNothing) {
  // A file built from the fixture's own properties and tables; each case below differs from it in
  // one way.
  const RawProject good(workspace::HeaderText(state.Properties), TableBytes(), 5);
  const std::string packed = good.File();
  // Copies `good`, applies one change and deflates the result, so each case breaks a single field
  // of an otherwise valid file.
  auto changed = [&good](const std::function<void(RawProject&)>& change) {
    RawProject r = good;
    change(r);
    return r.File();
  };
  const struct {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"empty", ""},
      {"not zlib", "this is no project file"},
      {"deflate data broken", [&] {
         std::string b = packed;
         // Flips eight bytes a third of the way into the compressed stream.
         for (std::size_t i = b.size() / 3; i < b.size() / 3 + 8; ++i) b[i] = static_cast<char>(b[i] ^ 0x5A);
         return b;
       }()},
      {"checksum wrong", [&] {
         std::string b = packed;
         // The last byte belongs to zlib's Adler-32 trailer; flipping one bit breaks only the
         // checksum.
         b.back() = static_cast<char>(b.back() ^ 1);
         return b;
       }()},
      {"truncated", packed.substr(0, packed.size() / 2)},
      {"trailer missing", packed.substr(0, packed.size() - 2)},
      {"garbage after the stream", packed + "zz"},
      {"last size past the data", changed([](RawProject& r) { r.SizeFields[4] += 100; })},
      {"record size past the data", changed([](RawProject& r) { r.SizeFields[1] = 0x7FFFFFFF; })},
      {"record size below the offset", changed([](RawProject& r) { r.SizeFields[1] = 100; })},
      {"negative size", changed([](RawProject& r) { r.SizeFields[2] = -1; })},
      {"negative header length", changed([](RawProject& r) { r.Length = -4; })},
      {"huge header length", changed([](RawProject& r) { r.Length = 0x7FFFFFF0; })},
      {"header length past the data", changed([](RawProject& r) { r.Length += 1000; })},
      {"bytes after the last table", changed([](RawProject& r) { r.After = "xy"; })},
      {"cut inside the fixed part", Deflate(good.Decompressed().substr(0, good.Header.size() + 10))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    WriteAll(ProjectPath(), c.Bytes);
    MarkWorkingFiles();
    try {
      file.Read(ProjectPath());
      ADD_FAILURE() << "read a damaged file";
    } catch (const data::TableError& e) {
      // The error text must start with the fixed damaged-file prefix; rfind at position 0 tests
      // for that prefix.
      EXPECT_EQ(std::string(e.what()).rfind(G("工程文件已损坏："), 0), 0u) << text::Cp936ToUtf8(e.what());
    }
    // A damaged file throws instead of showing a message, and replaces nothing.
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_EQ(state.Version, 5);
    EXPECT_EQ(state.KeyCounter, 7);
    ExpectWorkingFilesKept();
    ExpectNoLeftovers();
  }

  // The same checks hold for a file read from memory.
  EXPECT_THROW(workspace::DecodeProjectFile(packed.substr(0, packed.size() / 2)), data::TableError);
  // The intact bytes decode to the fixture's properties and its five tables unchanged.
  const workspace::ProjectFileImage image = workspace::DecodeProjectFile(packed);
  EXPECT_EQ(image.Head.Properties, state.Properties);
  EXPECT_EQ(image.Tables, TableBytes());
}

TEST_F(ProjectFileTest, MissingFileIsAnError) {
  // A file that does not exist throws TableError and shows no message box.
  EXPECT_THROW(file.Read((folder.Path / "none.mfz").string()), data::TableError);
}

}  // namespace
}  // namespace takeoff::testing

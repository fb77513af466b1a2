/*
 * Checks how the filter manager finds format modules in the current folder, picks the one that
 * understands a file, and reports failures. Each test copies built test filters into a scratch
 * folder under names that fix the search order, runs the discovery, and then identifies files or
 * opens the dialog. Discovery must come first, because it fills the module list and the pattern
 * that the later calls use. The modal script stands in for the user: it answers file dialogs and
 * records the boxes shown.
 */
#include "engine/FilterManager.h"
#include "platform/os/DebugLog.h"
#include "tests/platform/os/debug_log_text.h"
#include "platform/base/IObjectWindow.h"
#include "platform/base/ModalScript.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// Both texts are compared in full, so a change of wording in the manager has to be made here too.
const char* const message112 = "There are no audio format filters available -- Check installation";
const char* const message113 = "This file does not exist or is not understood by Orvella";

// The handle that a loaded module has, without loading it a second time.
void* loadedHandle(const std::string& path) {
  // RTLD_NOLOAD returns the handle of a module that is already loaded and null otherwise. A
  // successful call still adds a reference, which dlclose gives back; the handle stays good for
  // comparison as long as the manager keeps the module loaded.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle;
}

// A folder of filter modules under chosen names (the search takes them in
// name order), made current; no application object, so the script records
// every box and dialog.
class FilterManagerTest : public ::testing::Test {
 protected:
  void install(const std::vector<std::pair<std::string, std::string>>& filters) {
    for (const auto& [module, name] : filters) folder.copyModule(module, name);
  }

  // Members are destroyed in reverse order, so the manager goes first, while the script, the owner
  // window and the folder with the module files still exist.
  testsupport::ScratchFolder folder;
  IObjectWindow owner;
  uitest::ModalScript script;
  FilterManager manager;
};

// Each filter is a pair of the built module and the name it gets in the folder. The name alone
// decides its place in the search.
struct DiscoveryCase {
  const char* title;
  std::vector<std::pair<std::string, std::string>> filters;
  std::string pattern;
  std::vector<std::string> accepted;  // names of the modules kept, in order
  std::string firstLoaded;            // the current module before any open; empty for none
};

void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.title; }

class DiscoveryTest : public FilterManagerTest, public ::testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryTest, KeepsModulesThatListFormatsAndBuildsThePattern) {
  const DiscoveryCase& c = GetParam();
  install(c.filters);
  // This file has the right extension but cannot be loaded. It is present in every case, so even
  // the case without filters finds a candidate, and therefore no message box is expected below.
  folder.write("broken.fil", "not a module\n");
  manager.discoverFilters(&owner);

  EXPECT_TRUE(script.messageBoxes().empty());
  EXPECT_EQ(manager.openPattern, c.pattern);
  std::vector<void*> expected;
  // Comparing handles in order checks both which modules were kept and where they stand in the
  // list.
  for (const std::string& name : c.accepted) expected.push_back(loadedHandle(folder / name));
  EXPECT_EQ(manager.modules, expected);
  EXPECT_EQ(manager.currentModule, c.firstLoaded.empty() ? nullptr : loadedHandle(folder / c.firstLoaded));
  EXPECT_TRUE(manager.currentFile.empty());
}

// The first case installs b_voc.fil before a_wavsnd.fil, yet the pattern begins with *.wav;*.snd,
// since the search goes by name. A bare module has no list query to call, so it adds nothing to
// the pattern.
INSTANTIATE_TEST_SUITE_P(
    Folders, DiscoveryTest,
    ::testing::Values(
        DiscoveryCase{"formats_of_every_accepted_filter_in_search_order",
                      {{ENGINE_TF_VOC, "b_voc.fil"},
                       {ENGINE_TF_WAVSND, "a_wavsnd.fil"},
                       {ENGINE_TF_BARE, "c_bare.fil"},
                       {ENGINE_TF_REFUSES, "d_refuses.fil"}},
                      "*.wav;*.snd;*.voc",
                      {"a_wavsnd.fil", "b_voc.fil"},
                      "a_wavsnd.fil"},
        // The first module loaded is the current one even when it is then
        // rejected; a file that does not load is not a module at all.
        DiscoveryCase{"first_loaded_module_is_current_even_when_rejected",
                      {{ENGINE_TF_BARE, "c_bare.fil"}, {ENGINE_TF_VOC, "d_voc.fil"}},
                      "*.voc",
                      {"d_voc.fil"},
                      "c_bare.fil"},
        DiscoveryCase{"modules_without_formats_give_no_pattern",
                      {{ENGINE_TF_BARE, "c_bare.fil"}, {ENGINE_TF_REFUSES, "d_refuses.fil"}},
                      "",
                      {},
                      "c_bare.fil"},
        DiscoveryCase{"no_module_loads", {}, "", {}, ""}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(FilterManagerTest, NoFilterFileShowsMessage112WithoutTitle) {
  // The folder is not empty, but nothing in it has the filter extension; that is what brings up
  // the message, unlike a filter file that fails to load.
  folder.write("readme.txt", "no filters here\n");
  manager.discoverFilters(&owner);
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  const uitest::ShownMessageBox& box = script.messageBoxes()[0];
  EXPECT_EQ(box.owner, owner.handle());
  EXPECT_EQ(box.title, "");
  EXPECT_EQ(box.text, message112);
  EXPECT_EQ(box.icon, IMessageBox::Icon::error);
  EXPECT_EQ(box.buttons, IMessageBox::Buttons::ok);
  EXPECT_EQ(manager.currentModule, nullptr);
  EXPECT_TRUE(manager.modules.empty());
  EXPECT_TRUE(manager.openPattern.empty());
}

// A module that crashes when first called leaves its name as the log's
// last line, written before the call.
TEST_F(FilterManagerTest, TheLogNamesEachModuleBeforeItIsFirstCalled) {
  // The crashing module sits in the middle, so the log must show the one before it and nothing of
  // c.fil.
  install({{ENGINE_TF_WAVSND, "a.fil"}, {ENGINE_TF_CRASHES, "b_crashes.fil"}, {ENGINE_TF_VOC, "c.fil"}});
  // Opened here, so that the crashing child appends to this process's log.
  ASSERT_EQ(debugLog().log("before the filters"), 0);
  // The crash happens in a child process, so this process and its manager are untouched. The empty
  // pattern accepts whatever the child prints.
  EXPECT_DEATH(manager.discoverFilters(&owner), "");
  const std::string log = debugLogText();
  // The last occurrence is taken, because the log may already hold entries from before this test.
  const std::size_t start = log.rfind("before the filters");
  ASSERT_NE(start, std::string::npos) << log;
  const std::string entries = log.substr(start);
  const std::string first = "  loading filter module " + (folder / "a.fil") + "\n";
  const std::string culprit = "  loading filter module " + (folder / "b_crashes.fil") + "\n";
  EXPECT_NE(entries.find(first), std::string::npos) << entries;
  EXPECT_LT(entries.find(first), entries.find(culprit)) << entries;
  // The distance from the culprit's line to the end equals the length of that line only when
  // nothing was logged after it.
  EXPECT_EQ(entries.size() - entries.rfind(culprit), culprit.size()) << "the culprit is last:\n" << entries;
}

TEST_F(FilterManagerTest, AListCountBeyondTheRecordsPassedReadsNoFurther) {
  install({{ENGINE_TF_LIAR, "liar.fil"}});
  manager.discoverFilters(&owner);
  ASSERT_EQ(manager.modules.size(), 1u);
  // Fifty entries are joined by 49 semicolons, which matches the 50 records that the manager
  // passes to a list query, whatever count the module claims.
  EXPECT_EQ(std::count(manager.openPattern.begin(), manager.openPattern.end(), ';'), 49);
  EXPECT_EQ(manager.openPattern.substr(0, 14), "*.wav;*.snd;*.");
}

TEST_F(FilterManagerTest, TheFirstModuleThatUnderstandsAFileWins) {
  // Two copies of one filter understand the same files; a third reads others.
  install({{ENGINE_TF_WAVSND, "a.fil"}, {ENGINE_TF_WAVSND, "b.fil"}, {ENGINE_TF_VOC, "c.fil"}});
  manager.discoverFilters(&owner);
  ASSERT_EQ(manager.modules.size(), 3u);
  const std::string wav = folder.write("song.wav", "TFIL 44100 16 2 4096 1000\n");
  const std::string voc = folder.write("speech.voc", "VOCF 8000 8 1 1024 1000\n");

  // Both copies of the first filter are asked and say no before c.fil accepts.
  EXPECT_EQ(manager.identifyFile(&owner, voc), 0);
  EXPECT_EQ(manager.currentFile, voc);
  EXPECT_EQ(manager.currentModule, manager.modules[2]);
  EXPECT_EQ(manager.identifyFile(&owner, wav), 0);
  EXPECT_EQ(manager.currentFile, wav);
  // The search starts again at the first module, not at the current one, and stops there, so the
  // equal copy in b.fil is not chosen.
  EXPECT_EQ(manager.currentModule, manager.modules[0]);
  EXPECT_TRUE(script.messageBoxes().empty());
}

// An identification that answers anything but 1 is no yes, even when it
// is not 0: the next filter is asked, and with none left the file is refused.
TEST_F(FilterManagerTest, OnlyTheAnswer1CountsAsUnderstood) {
  // The module with the odd answer is named to be asked first; otherwise the second filter would
  // accept the file before the answer mattered.
  install({{ENGINE_TF_YES2, "a_yes2.fil"}, {ENGINE_TF_WAVSND, "b_wavsnd.fil"}});
  manager.discoverFilters(&owner);
  ASSERT_EQ(manager.modules.size(), 2u);
  const std::string wav = folder.write("song.wav", "TFIL 44100 16 2 4096 1000\n");
  EXPECT_EQ(manager.identifyFile(&owner, wav), 0);
  EXPECT_EQ(manager.currentModule, manager.modules[1]);

  FilterManager alone;
  // Removed before the second manager searches, so that it finds the odd filter alone. The first
  // manager has done its search and is not used again.
  std::filesystem::remove(folder / "b_wavsnd.fil");
  alone.discoverFilters(&owner);
  ASSERT_EQ(alone.modules.size(), 1u);
  EXPECT_EQ(alone.identifyFile(&owner, wav), -1);
  EXPECT_TRUE(alone.currentFile.empty());
  // A single box, from the refusal: the earlier success showed none.
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  EXPECT_EQ(script.messageBoxes()[0].text, message113);
}

TEST_F(FilterManagerTest, AFileNoFilterUnderstandsShowsMessage113AndChangesNothing) {
  install({{ENGINE_TF_WAVSND, "a.fil"}, {ENGINE_TF_BARE, "b.fil"}});
  manager.discoverFilters(&owner);
  const std::string wav = folder.write("song.wav", "TFIL 44100 16 2 4096 1000\n");
  // A success first, so that there is a current file and module for the failures to leave alone.
  ASSERT_EQ(manager.identifyFile(&owner, wav), 0);

  // One file exists but begins with other bytes than the filter looks for, so its .wav extension
  // does not help; the other is just a path, with no file behind it.
  const std::vector<std::string> names = {folder.write("noise.wav", "RIFF....WAVE"), folder / "missing.wav"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(manager.identifyFile(&owner, name), -1);
    EXPECT_EQ(manager.currentFile, wav);
    EXPECT_EQ(manager.currentModule, manager.modules[0]);
  }
  ASSERT_EQ(script.messageBoxes().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const uitest::ShownMessageBox& box = script.messageBoxes()[i];
    EXPECT_EQ(box.owner, owner.handle());
    // The title carries the name as it was passed in, here with its full path.
    EXPECT_EQ(box.title, "Orvella - " + names[i]);
    EXPECT_EQ(box.text, message113);
    EXPECT_EQ(box.icon, IMessageBox::Icon::error);
    EXPECT_EQ(box.buttons, IMessageBox::Buttons::ok);
  }
}

TEST_F(FilterManagerTest, WithoutFiltersEveryFileGivesMessage113) {
  manager.discoverFilters(&owner);
  EXPECT_EQ(manager.identifyFile(&owner, folder.write("song.wav", "TFIL 44100 16 2 4096 1000\n")), -1);
  // Discovery gives the first box and identification the second: an empty module list ends in the
  // same refusal as a list in which no filter says yes.
  ASSERT_EQ(script.messageBoxes().size(), 2u);
  EXPECT_EQ(script.messageBoxes()[0].text, message112);
  EXPECT_EQ(script.messageBoxes()[1].text, message113);
}

TEST_F(FilterManagerTest, OpenDialogStartsInTheCurrentFilesFolderWithThePattern) {
  install({{ENGINE_TF_WAVSND, "a.fil"}, {ENGINE_TF_VOC, "b.fil"}});
  manager.discoverFilters(&owner);
  std::filesystem::create_directory(folder / "music");
  // The folder must exist before the file is written into it, and it differs from the current
  // directory, so the second dialog can show which of the two it starts in.
  const std::string first = folder.write(folder / "music/a.wav", "TFIL 44100 16 2 4096 1000\n");
  const std::string second = folder.write("b.voc", "VOCF 8000 8 1 1024 1000\n");

  // No current file: the pattern alone, so the dialog starts in the current directory.
  script.answerFileDialog(first);
  EXPECT_EQ(manager.openAudioFileDialog(&owner), 0);
  EXPECT_EQ(manager.currentFile, first);
  // Now the dialog starts in music/; a name typed there is taken from there.
  script.answerFileDialog("../b.voc");
  EXPECT_EQ(manager.openAudioFileDialog(&owner), 0);
  EXPECT_EQ(manager.currentModule, manager.modules[1]);
  // A cancelled dialog returns -1 like a refused file, but it shows no message and leaves the
  // current file as it was.
  script.cancelFileDialog();
  EXPECT_EQ(manager.openAudioFileDialog(&owner), -1);

  ASSERT_EQ(script.fileDialogs().size(), 3u);
  // The third dialog starts in the scratch folder again, because the file opened second, ../b.voc
  // seen from music, lies there.
  const std::vector<std::string> folders = {folder.path(), folder / "music", folder.path()};
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const uitest::ShownFileDialog& dialog = script.fileDialogs()[i];
    EXPECT_EQ(dialog.owner, owner.handle());
    EXPECT_EQ(dialog.title, "Open an audio file");
    EXPECT_EQ(dialog.folder, folders[i]);
    // The pattern *.wav;*.snd;*.voc reaches the dialog as one filter, with spaces in place of the
    // semicolons.
    EXPECT_EQ(dialog.nameFilters, std::vector<std::string>{"*.wav *.snd *.voc"});
  }
  // Both sides are made canonical, because the path of the current file may still contain the
  // typed "..".
  EXPECT_EQ(std::filesystem::canonical(manager.currentFile), std::filesystem::canonical(second));
  EXPECT_TRUE(script.messageBoxes().empty());
}

TEST_F(FilterManagerTest, AChosenFileNoFilterUnderstandsGivesMessage113) {
  install({{ENGINE_TF_WAVSND, "a.fil"}});
  manager.discoverFilters(&owner);
  script.answerFileDialog("nothing.wav");
  EXPECT_EQ(manager.openAudioFileDialog(&owner), -1);
  ASSERT_EQ(script.messageBoxes().size(), 1u);
  // The bare name is completed with the dialog's folder before it is identified, so the title
  // shows the full path. No such file exists, and the current file stays empty.
  EXPECT_EQ(script.messageBoxes()[0].title, "Orvella - " + (folder / "nothing.wav"));
  EXPECT_TRUE(manager.currentFile.empty());
}

}  // namespace

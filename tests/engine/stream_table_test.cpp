/*
 * Tests StreamTable, a single shared table of 32 file slots and 32 source slots. Opening a file
 * takes a file slot; binding takes a source slot and sets up that source's resampler from the
 * settings in sharedProfile. Transport codes reach a source through its file, directly, or through
 * all bound sources at once. The fixture writes synthetic files, loads a test filter module to
 * read them, and deletes the table after each test, so every test starts with free slots and no
 * profile.
 */
#include "engine/SharedProfile.h"
#include "engine/StreamTable.h"
#include "platform/os/CriticalSection.h"
#include "platform/base/IProfile.h"
#include "tests/engine/source_fixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

namespace {

class StreamTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSource::setOutputRate(44100);
    // Against the output rate of 44,100 Hz this file converts at factor 2, which the expected
    // resampler offsets in the settings tests rely on. The last two files below are the ones that
    // cannot be bound: one has rate 0, the other is refused by the filter.
    syntheticFile(folder, "a.wav", 22050, 2, 100000);
    syntheticFile(folder, "b.wav", 44100, 1, 100000);
    syntheticFile(folder, "norate.wav", 0, 2, 100000);
    syntheticFile(folder, "refused.wav", 44100, 2, 100000, "refuse");
    table = StreamTable::instance();
  }
  void TearDown() override {
    // The profiles are locals of the test bodies and are gone by now, so the pointer is cleared
    // before the table is deleted. The table is fetched through instance() because a test may have
    // deleted the one it began with.
    sharedProfile = nullptr;
    delete StreamTable::instance();
  }

  int open(const std::string& name, int withSource = 0) { return table->openFile(name, filter.handle, withSource); }

  // The order matters: filter is built from folder, so folder must come first, and it is destroyed
  // after filter. TearDown runs before either goes, so the table closes its files while the module
  // is still there.
  testsupport::ScratchFolder folder;
  TestFilter filter{folder, ENGINE_TF_WAVSND, "wavsnd.fil"};
  StreamTable* table = nullptr;
};

TEST_F(StreamTableTest, TheTableIsMadeOnFirstUseWithEverySlotFree) {
  EXPECT_EQ(StreamTable::instance(), table);
  std::set<const void*> distinct;
  for (int i = 0; i < StreamTable::kSlots; ++i) {
    ASSERT_NE(table->fileAt(i), nullptr);
    ASSERT_NE(table->sources()[i], nullptr);
    EXPECT_EQ(table->sourceAt(i), table->sources()[i]);
    EXPECT_EQ(table->files()[i], table->fileAt(i));
    EXPECT_EQ(table->indexOf(table->fileAt(i)), i);
    EXPECT_EQ(table->sources()[i]->file(), nullptr);
    distinct.insert(table->fileAt(i));
    distinct.insert(table->sources()[i]);
  }
  // 32 files and 32 sources, with no object serving two slots.
  EXPECT_EQ(distinct.size(), 64u);
  // 32 is the first index past the end. Slots out of range give null, and a file that is not in
  // the table, or a null one, gives index -1.
  for (int slot : {-1, 32, 1000}) {
    EXPECT_EQ(table->fileAt(slot), nullptr);
    EXPECT_EQ(table->sourceAt(slot), nullptr);
  }
  AudioFile stranger;
  EXPECT_EQ(table->indexOf(&stranger), -1);
  EXPECT_EQ(table->indexOf(nullptr), -1);
}

TEST_F(StreamTableTest, The33rdOpenFails) {
  for (int i = 0; i < StreamTable::kSlots; ++i) ASSERT_EQ(open("b.wav"), i);
  EXPECT_EQ(open("b.wav"), -1);
  EXPECT_EQ(table->takeFreeFile(), nullptr);
  ASSERT_EQ(table->releaseFile(7), 0);
  // takeFreeFile both finds the slot and marks it taken, which is why the next open fails again
  // although nothing was opened in slot 7.
  EXPECT_EQ(table->takeFreeFile(), table->fileAt(7));
  EXPECT_EQ(open("b.wav"), -1);
}

TEST_F(StreamTableTest, OpenFileOpensThroughTheModuleAndBindsOnRequest) {
  const int plain = open("a.wav");
  const int played = open("b.wav", 1);
  ASSERT_EQ(plain, 0);
  ASSERT_EQ(played, 1);
  EXPECT_EQ(table->fileAt(plain)->sampleRate(), 22050);
  EXPECT_EQ(table->fileAt(plain)->module(), filter.handle);
  EXPECT_EQ(table->hasSourceFor(table->fileAt(plain)), 0);
  EXPECT_EQ(table->hasSourceFor(table->fileAt(played)), 1);
  // File and source slots are numbered independently: the file in slot 1 gets source 0, as the
  // file in slot 0 was opened without one.
  EXPECT_EQ(table->sourceFor(table->fileAt(played)), table->sources()[0]);
  EXPECT_EQ(table->fileOf(table->sources()[0]), table->fileAt(played));
  // A file the filter refuses still takes its slot; it has no source.
  const int refused = open("refused.wav", 1);
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(table->hasSourceFor(table->fileAt(refused)), 0);
}

TEST_F(StreamTableTest, ControlPlayOnAFileWithoutASourceBindsTheFirstFreeOneAndPlaysIt) {
  AudioFile* a = table->fileAt(open("a.wav"));
  AudioFile* b = table->fileAt(open("b.wav", 1));
  ASSERT_EQ(table->control(TransportCode::Play, a), 0);
  AudioSource* source = table->sourceFor(a);
  ASSERT_EQ(source, table->sources()[1]);
  EXPECT_EQ(source->isActive(), 1);
  // Samples must be waiting in the ring as soon as the Play call returns.
  EXPECT_GT(source->ring()->count, 0);
  // A second control uses the same source.
  ASSERT_EQ(table->control(TransportCode::Stop, a), 0);
  EXPECT_EQ(table->sourceFor(a), source);
  EXPECT_EQ(source->isStopped(), 1);
  EXPECT_EQ(table->sourceFor(b), table->sources()[0]);
}

TEST_F(StreamTableTest, AFileThatCannotBeBoundEndsAtOnceAndTakesNoSource) {
  for (const char* name : {"norate.wav", "refused.wav"}) {
    SCOPED_TRACE(name);
    AudioFile* file = table->fileAt(open(name));
    EXPECT_EQ(table->allocSource(file), nullptr);
    // Play on a file that cannot be bound reports success, as if it had ended at once, while
    // Record fails. Callers can't take the 0 as proof that a source exists.
    EXPECT_EQ(table->control(TransportCode::Play, file), 0);
    EXPECT_EQ(table->control(TransportCode::Record, file), -1);
    EXPECT_EQ(table->hasSourceFor(file), 0);
  }
  // Every source slot is still free.
  AudioFile* good = table->fileAt(open("b.wav"));
  // Each call binds one more source to the same file, in slot order. Getting all 32 in turn proves
  // that the failed attempts above kept none.
  for (int i = 0; i < StreamTable::kSlots; ++i) ASSERT_EQ(table->allocSource(good), table->sources()[i]);
  EXPECT_EQ(table->allocSource(good), nullptr);
  // With no source slot left, Play fails with -1, unlike the 0 for a file that cannot be bound.
  EXPECT_EQ(table->control(TransportCode::Play, table->fileAt(open("a.wav"))), -1);
}

TEST_F(StreamTableTest, ReleaseFileFreesTheSourceSlotForTheNextBind) {
  // Counted before anything is opened, so the later comparison covers the file's own handle as
  // well as the one its source uses.
  const int handles = filter.liveHandles();
  const int slot = open("a.wav", 1);
  AudioFile* file = table->fileAt(slot);
  AudioSource* source = table->sourceFor(file);
  ASSERT_EQ(source, table->sources()[0]);
  table->control(TransportCode::Play, file);
  ASSERT_EQ(table->releaseFile(slot), 0);
  // The pointer can still be used: releasing unbinds and stops the source, but the object stays in
  // its slot for the next bind.
  EXPECT_EQ(source->file(), nullptr);
  EXPECT_EQ(source->isStopped(), 1);
  EXPECT_EQ(filter.liveHandles(), handles);  // the clone and the file are closed
  EXPECT_EQ(table->releaseSourceFor(file), -1);

  AudioFile* next = table->fileAt(open("b.wav"));
  EXPECT_EQ(next, file);  // the slot and its object are reused
  // Slot 0 is free again and is the first one tried, so the new file gets the very source that
  // served the old one.
  EXPECT_EQ(table->allocSource(next), source);
  EXPECT_EQ(table->releaseSourceFor(next), 0);
  EXPECT_EQ(table->releaseSourceFor(next), -1);
  for (int slot : {-1, 32}) EXPECT_EQ(table->releaseFile(slot), -1);
}

TEST_F(StreamTableTest, ReleaseFileReleasesEverySourceOnTheFile) {
  const int slot = open("b.wav");
  AudioFile* file = table->fileAt(slot);
  AudioSource* first = table->allocSource(file);
  // allocSource does not look for a source already on the file, so a second call binds another.
  // Releasing the file must find them all, or one would be left on a closed file.
  AudioSource* second = table->allocSource(file);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  ASSERT_EQ(table->releaseFile(slot), 0);
  EXPECT_EQ(first->file(), nullptr);
  EXPECT_EQ(second->file(), nullptr);
  // The new file goes into file slot 0, which was just released. Its two binds then get the two
  // old sources back in slot order.
  EXPECT_EQ(table->allocSource(table->fileAt(open("a.wav"))), first);
  EXPECT_EQ(table->allocSource(table->fileAt(0)), second);
}

struct CodeCase {
  TransportCode code;
  int result;
  int stopped;  // after play, then the code
  int pauseRequested;
  int loop;
};

// GoogleTest uses this to print the parameter; without it, the listing would show the raw bytes of
// the struct.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << "code_" << static_cast<int>(c.code); }

class SourceControlTest : public StreamTableTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(SourceControlTest, ATransportCodeActsOnTheSource) {
  const CodeCase& c = GetParam();
  AudioFile* file = table->fileAt(open("b.wav", 1));
  AudioSource* source = table->sourceFor(file);
  ASSERT_EQ(table->sourceControl(TransportCode::Play, source), 0);
  {
    int end = 0;
    os::CritSecGuard guard;
    // Draws 1000 samples so that the ring is no longer as Play left it; a code that wrongly
    // refilled or emptied it would then change the count. The guard is held for this block alone
    // and is released before the next control call.
    for (int i = 0; i < 1000; ++i) source->nextSample(end);
  }
  const int before = source->ring()->count;
  // Play clears only "stopped"; the pause request set at reset stays.
  ASSERT_EQ(source->isPauseRequested(), 1);
  // An arbitrary mark: Rewind must reset the limit to kNoLimit, and the other codes must leave it
  // at 5. A second Play is left out of both the ring and the limit check.
  source->setPlayLimit(5);
  EXPECT_EQ(table->sourceControl(c.code, source), c.result);
  EXPECT_EQ(source->isStopped(), c.stopped);
  EXPECT_EQ(source->isPauseRequested(), c.pauseRequested);
  EXPECT_EQ(source->loop(), c.loop);
  if (c.code == TransportCode::Rewind) {
    EXPECT_EQ(source->ring()->count, 0);
    EXPECT_EQ(source->playLimit(), AudioSource::kNoLimit);
  } else if (c.code != TransportCode::Play) {
    EXPECT_EQ(source->ring()->count, before);
    EXPECT_EQ(source->playLimit(), 5u);
  }
}

// Record, Cut and a value outside the enum are refused with -1 and change nothing. FastForward is
// accepted with 0, yet changes none of the state checked here. Rewind also leaves the source
// stopped.
INSTANTIATE_TEST_SUITE_P(Codes, SourceControlTest,
                         ::testing::Values(CodeCase{TransportCode::Stop, 0, 1, 1, 0},
                                           CodeCase{TransportCode::Play, 0, 0, 1, 0},
                                           CodeCase{TransportCode::Pause, 0, 0, 1, 0},
                                           CodeCase{TransportCode::Rewind, 0, 1, 1, 0},
                                           CodeCase{TransportCode::FastForward, 0, 0, 1, 0},
                                           CodeCase{TransportCode::LoopToggle, 0, 0, 1, 1},
                                           CodeCase{TransportCode::Record, -1, 0, 1, 0},
                                           CodeCase{TransportCode::Cut, -1, 0, 1, 0},
                                           CodeCase{static_cast<TransportCode>(-1), -1, 0, 1, 0}));

TEST_F(StreamTableTest, TheOfferedSlotOperations) {
  AudioFile* a = table->fileAt(open("a.wav"));
  AudioFile* b = table->fileAt(open("b.wav"));
  // Source slot 0 is free, so it takes file slot 0.
  AudioSource* first = table->allocSourceForSameSlot();
  ASSERT_EQ(first, table->sources()[0]);
  EXPECT_EQ(first->file(), a);
  // The second call takes source slot 1 and with it file slot 1, so the files pair up by index and
  // not by which was opened last.
  EXPECT_EQ(table->allocSourceForSameSlot()->file(), b);
  EXPECT_EQ(table->isBound(first), 1);
  EXPECT_EQ(table->isBound(table->sources()[2]), 0);
  EXPECT_EQ(table->fileOf(table->sources()[2]), nullptr);

  table->controlAll(TransportCode::Play);
  // The sum is 2 only if both bound sources are active. controlAll must pass over the unbound
  // ones, so source 2 stays stopped.
  EXPECT_EQ(table->sources()[0]->isActive() + table->sources()[1]->isActive(), 2);
  EXPECT_EQ(table->sources()[2]->isStopped(), 1);
  table->controlAll(TransportCode::Stop);
  EXPECT_EQ(table->sources()[0]->isActive() + table->sources()[1]->isActive(), 0);

  EXPECT_EQ(table->releaseSourceAt(1), 0);
  EXPECT_EQ(table->hasSourceFor(b), 0);
  // Releasing a slot that is already free fails, just like releasing one out of range.
  EXPECT_EQ(table->releaseSourceAt(1), -1);
  EXPECT_EQ(table->releaseSourceAt(40), -1);
}

// A profile value: absent, an integer, or text.
using Value = std::variant<std::monostate, long, std::string>;

// One pair of profile values, with the flags and the offset that a bind must end up with. A Value
// left as {} stands for a key that is absent from the profile.
struct SettingsCase {
  const char* name;
  Value filter;
  Value interp;
  int linearOnly;
  int largeFilter;
  int interpolate;
  int inputOffset;  // the converter's reach at factor 2: 10 linear, 17 small, 43 large
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class ResamplerSettingsTest : public StreamTableTest, public ::testing::WithParamInterface<SettingsCase> {};

// Writes nothing for an absent value, so the key stays missing. The type is kept, as the table
// must accept a letter's code and a text alike: 76 is the ASCII code of L and has the same effect
// as "Low".
void put(IProfile& profile, const std::string& key, const Value& value) {
  if (const long* number = std::get_if<long>(&value))
    profile.addOrReplaceElementWithKey(key, *number, "AudioSettings");
  else if (const std::string* text = std::get_if<std::string>(&value))
    profile.addOrReplaceElementWithKey(key, *text, "AudioSettings");
}

TEST_P(ResamplerSettingsTest, EveryBindReadsTheSettingsFromTheProfile) {
  const SettingsCase& c = GetParam();
  AudioFile* file = table->fileAt(open("a.wav"));
  // Start from the high-quality filter with interpolation, so that values
  // which leave the flags alone show.
  IProfile before{folder / "before.ini"};
  before.addOrReplaceElementWithKey("Filter", 72L, "AudioSettings");
  before.addOrReplaceElementWithKey("FilterInterp", 1L, "AudioSettings");
  sharedProfile = &before;
  // This bind exists only to load the starting flags into the table. The source is released at
  // once, so that the bind under test sets up a resampler anew.
  ASSERT_NE(table->allocSource(file), nullptr);
  ASSERT_EQ(table->releaseSourceFor(file), 0);

  IProfile profile{folder / "orvmain.ini"};
  // The expected results follow Filter and FilterInterp although UseDefaults is 1, so this key
  // must not override them.
  profile.addOrReplaceElementWithKey("UseDefaults", 1L, "AudioSettings");
  put(profile, "Filter", c.filter);
  put(profile, "FilterInterp", c.interp);
  sharedProfile = &profile;
  AudioSource* source = table->allocSource(file);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->resampler()->inputOffset(), c.inputOffset);
  EXPECT_EQ(table->converterMethod().linearOnly, c.linearOnly);
  EXPECT_EQ(table->converterMethod().largeFilter, c.largeFilter);
  EXPECT_EQ(table->converterMethod().interpolate, c.interpolate);
}

// Two kinds of result stand out against the starting flags. With 73 the large filter flag stays at
// 1, but linear wins and the offset is 10; 88 changes neither flag and keeps the large filter at
// 43. A missing Filter, in contrast, resets everything to linear and ignores FilterInterp.
// Interpolation never alters the offset: the small filter has 17 with it and without it.
INSTANTIATE_TEST_SUITE_P(
    Values, ResamplerSettingsTest,
    ::testing::Values(SettingsCase{"absent", {}, 1L, 1, 0, 0, 10},
                      SettingsCase{"interpolate", 73L, 0L, 1, 1, 0, 10},
                      SettingsCase{"low", 76L, 1L, 0, 0, 1, 17},
                      SettingsCase{"high", 72L, 0L, 0, 1, 0, 43},
                      SettingsCase{"text_low", std::string("Low"), 0L, 0, 0, 0, 17},
                      SettingsCase{"other_letter", 88L, 0L, 0, 1, 0, 43},
                      SettingsCase{"empty_text", std::string(), 1L, 0, 1, 1, 43},
                      SettingsCase{"interp_absent", 76L, {}, 0, 0, 0, 17}),
    [](const auto& info) { return std::string(info.param.name); });

// A null sharedProfile must give the same result as a profile without a Filter value: linear, with
// both other flags at 0.
TEST_F(StreamTableTest, WithoutAProfileTheDefaultsApply) {
  AudioFile* file = table->fileAt(open("a.wav"));
  AudioSource* source = table->allocSource(file);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->resampler()->inputOffset(), 10);
  EXPECT_EQ(table->converterMethod().linearOnly, 1);
  EXPECT_EQ(table->converterMethod().largeFilter, 0);
  EXPECT_EQ(table->converterMethod().interpolate, 0);
}

TEST_F(StreamTableTest, ChangingFilterToHighAppliesToTheNextBind) {
  IProfile profile{folder / "orvmain.ini"};
  profile.addOrReplaceElementWithKey("Filter", 73L, "AudioSettings");
  profile.addOrReplaceElementWithKey("FilterInterp", 0L, "AudioSettings");
  sharedProfile = &profile;
  AudioFile* file = table->fileAt(open("a.wav", 1));
  AudioSource* bound = table->sourceFor(file);
  EXPECT_EQ(bound->resampler()->inputOffset(), 10);
  profile.addOrReplaceElementWithKey("Filter", 72L, "AudioSettings");
  EXPECT_EQ(bound->resampler()->inputOffset(), 10);  // a bound source keeps its method
  // The file already has a source, so this binds a second one beside it. The two then convert the
  // same file with different methods, offset 10 for the old and 43 for the new.
  AudioSource* next = table->allocSource(file);
  EXPECT_EQ(next->resampler()->inputOffset(), 43);
}

TEST_F(StreamTableTest, DeletingTheTableClosesEveryFileAndUnbindsTheSources) {
  const int handles = filter.liveHandles();
  open("a.wav", 1);
  open("b.wav", 1);
  AudioSource* source = table->sources()[0];
  table->control(TransportCode::Play, table->fileAt(0));
  EXPECT_GT(filter.liveHandles(), handles);
  delete table;
  EXPECT_EQ(filter.liveHandles(), handles);
  // Read after the table is gone: the sources must outlive it, unbound and stopped, for anyone who
  // still holds a pointer to one.
  EXPECT_EQ(source->file(), nullptr);
  EXPECT_EQ(source->isActive(), 0);
  // The old pointer is dead after the delete, so it has to be fetched again. The new table brings
  // its own sources, and slot 0 must not hand out the one from before.
  table = StreamTable::instance();
  EXPECT_NE(table->sources()[0], source);
  for (int i = 0; i < StreamTable::kSlots; ++i) EXPECT_EQ(table->sources()[i]->file(), nullptr);
}

}  // namespace
